// Fixture of the Current Data chain tests: a snaplist run of the hosted
// control on the real chain (J2534 simulator with the typical CAN car,
// QM8800Comm, Vehilink), the windows of its Current Data subview, its
// context menus and its export through the control's own interface.
#pragma once

#include "ChainFixture.h"

#include "kvcom/Variant.h"

#include <string>
#include <vector>

namespace obdtest {
namespace currentdata {

inline constexpr UINT kRunSnaplist = 1130;
inline constexpr UINT kItemMenu = 1168;
inline constexpr UINT kMenuClosed = 1170;
inline constexpr WORD kBarChart = 123;
inline constexpr int kStartPane = 213;
inline constexpr int kDataPane = 230;
inline constexpr int kWidth = 900, kHeight = 720;

inline std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The texts drawn into an enhanced metafile, in order, one line each.
inline int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    if (rec->iType == EMR_EXTTEXTOUTW) {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(rec) +
                                                             t->emrtext.offString);
        auto& out = *reinterpret_cast<std::wstring*>(data);
        out.append(chars, t->emrtext.nChars);
        out += L"\n";
    }
    return 1;
}
inline std::wstring TextsOf(HENHMETAFILE emf) {
    std::wstring out;
    ::EnumEnhMetaFile(nullptr, emf, CollectTexts, &out, nullptr);
    return out;
}

inline std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

inline std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        out.push_back(w);
    return out;
}

inline RECT RectIn(HWND parent, HWND child) {
    RECT rc{};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Messages posted on this thread to the private range.
struct PostedMessages {
    static std::vector<MSG>& Seen() {
        static std::vector<MSG> seen;
        return seen;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code >= 0 && wParam == PM_REMOVE) {
            const MSG& m = *reinterpret_cast<const MSG*>(lParam);
            if (m.message >= WM_USER + 100 && m.message <= WM_USER + 182)
                Seen().push_back(m);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    PostedMessages() {
        Seen().clear();
        hook = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PostedMessages() {
        if (hook)
            ::UnhookWindowsHookEx(hook);
    }
    bool Has(HWND to, UINT msg) const {
        for (const MSG& m : Seen())
            if (m.hwnd == to && m.message == msg)
                return true;
        return false;
    }
    HHOOK hook = nullptr;
};

// Closes the control's context menu as soon as it is open.
inline void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    if (::FindWindowW(L"#32768", nullptr)) {
        ::KillTimer(nullptr, id);
        ::EndMenu();
    }
}

// The pixels of a window as the screen shows them.
inline std::vector<COLORREF> PixelsOf(HWND w) {
    RECT rc{};
    ::GetWindowRect(w, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    std::vector<COLORREF> px;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            px.push_back(::GetPixel(mem, x, y));
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return px;
}

// What the open context menu of the control held: the "Data Format"
// submenu at position 6 (command -> grayed) and "Change Units" at 7.
struct OpenMenu {
    bool opened = false;
    std::vector<std::pair<UINT, bool>> formats;
    std::vector<std::wstring> units;
    static OpenMenu& Current() {
        static OpenMenu seen;
        return seen;
    }
    static std::wstring Text(HMENU menu, int position) {
        wchar_t text[80] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(position), text, 80, MF_BYPOSITION);
        return text;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup)
            return;
        ::KillTimer(nullptr, id);
        OpenMenu& m = Current();
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        m.opened = menu != nullptr;
        if (menu && Text(menu, 6) == L"Data Format")
            if (HMENU f = ::GetSubMenu(menu, 6))
                for (int i = 0; i < ::GetMenuItemCount(f); ++i)
                    m.formats.emplace_back(
                        ::GetMenuItemID(f, i),
                        (::GetMenuState(f, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
        if (menu && Text(menu, 7) == L"Change Units")
            if (HMENU u = ::GetSubMenu(menu, 7))
                for (int i = 0; i < ::GetMenuItemCount(u); ++i)
                    m.units.push_back(Text(u, i));
        ::EndMenu();
    }
    bool Grayed(UINT command) const {
        for (const auto& [id, grayed] : formats)
            if (id == command)
                return grayed;
        return true;
    }
};

class ChainCurrentData : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        if (HasFatalFailure())
            return;
        RECT outer{0, 0, kWidth, kHeight};
        ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongW(frame, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongW(frame, GWL_EXSTYLE)));
        ::SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(host, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    HWND DataPane() const {
        for (HWND w : Children(ControlWindow()))
            if (::GetDlgCtrlID(w) == kDataPane && ::IsWindowVisible(w))
                return w;
        return nullptr;
    }
    bool Shows(int id) const {
        for (HWND w : Children(ControlWindow()))
            if (::IsWindowVisible(w))
                return ::GetDlgCtrlID(w) == id;
        return false;
    }
    // The subview that holds a report list, inside the visible data pane.
    HWND CurrentDataSubview() const {
        HWND data = DataPane();
        if (!data)
            return nullptr;
        for (HWND pane : Children(data)) {
            if (ClassOf(pane) != L"KvSubviewPane")
                continue;
            for (HWND sv : Children(pane))
                if (ClassOf(sv) == L"KvSubview" && ListOf(sv))
                    return sv;
        }
        return nullptr;
    }
    // The Standard List: the subview's child window that holds the report.
    static HWND ListWindowOf(HWND subview) {
        for (HWND w : Children(subview))
            for (HWND inner : Children(w))
                if (ClassOf(inner) == L"ReportCtrl")
                    return w;
        return nullptr;
    }
    static HWND ListOf(HWND subview) {
        if (HWND w = ListWindowOf(subview))
            for (HWND inner : Children(w))
                if (ClassOf(inner) == L"ReportCtrl")
                    return inner;
        return nullptr;
    }
    static std::vector<HWND> FormatWindowsOf(HWND subview) {
        std::vector<HWND> out;
        const HWND list = ListWindowOf(subview);
        for (HWND w : Children(subview))
            if (w != list)
                out.push_back(w);
        return out;
    }
    // Right-clicks a point of a window of the subview and reads the menu the
    // control opens; true once the control closed it again.
    bool RightClick(HWND w, LPARAM at) {
        OpenMenu::Current() = OpenMenu{};
        PostedMessages posted;
        ::SetTimer(nullptr, 0, 100, OpenMenu::Tick);
        ::SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::SendMessageW(w, WM_RBUTTONUP, 0, at);
        return PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000) &&
               posted.Has(ControlWindow(), kItemMenu);
    }
    // The shown view's text export (3: tab-separated, as shown).
    std::wstring ExportText() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        if (FAILED(control.query(exporter)))
            return L"";
        kvcom::unique_variant text;
        if (FAILED(exporter->Export(3, text.put())) || text.get()->vt != VT_BSTR)
            return L"";
        return std::wstring(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
    }
    // The export's line that names a parameter, without its line end.
    std::wstring LineOf(const std::wstring& text, const std::wstring& name) {
        const size_t at = text.find(name);
        if (at == std::wstring::npos)
            return L"";
        const size_t begin = text.rfind(L"\n", at);
        const size_t start = begin == std::wstring::npos ? 0 : begin + 1;
        const size_t end = text.find(L"\r\n", at);
        return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    }
    // The y of a list row whose value changes with the frames.
    bool MovingRow(HWND list, int* y) {
        ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const std::vector<COLORREF> first = PixelsOf(list);
        std::vector<COLORREF> later;
        if (!PumpUntil(
                [&] {
                    later = PixelsOf(list);
                    return later != first;
                },
                30000))
            return false;
        RECT lr{};
        ::GetWindowRect(list, &lr);
        const int samplesPerLine = (lr.right - lr.left + 1) / 2;
        // Only the part its parents show: below it the screen holds the
        // next subview.
        RECT shown = lr;
        for (HWND p = ::GetParent(list); p && p != ::GetParent(ControlWindow());
             p = ::GetParent(p)) {
            RECT pr{};
            ::GetWindowRect(p, &pr);
            ::IntersectRect(&shown, &shown, &pr);
        }
        const size_t end = std::min(
            first.size(), static_cast<size_t>((shown.bottom - lr.top) / 2 * samplesPerLine));
        size_t moved = 0;
        while (moved < end && first[moved] == later[moved])
            ++moved;
        if (moved == end)
            return false;
        *y = static_cast<int>(moved) / samplesPerLine * 2;
        return true;
    }
    // Saves the running snaplist as a record and loads it back, until its
    // Current Data subview shows again.
    void SaveAndLoadBack() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        kvcom::com_ptr<IStream> record;
        ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
        StreamBytes(record.get()); // back to its start
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
        ASSERT_TRUE(PumpUntil([&] { return CurrentDataSubview() != nullptr; }, kLong));
        Pump();
    }
    void RunSnaplist() {
        Connect();
        ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
        events.Clear();
        ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Shows(kDataPane) && CurrentDataSubview() && events.Has(1) &&
                       events.Events().back().id == 1 && events.Events().back().value == 1;
            },
            kLong))
            << SeenSummary();
    }
};

} // namespace currentdata
} // namespace obdtest
