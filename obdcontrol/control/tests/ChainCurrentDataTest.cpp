// The Current Data subview of a running snaplist on the real chain (J2534
// simulator with the typical CAN car, QM8800Comm, Vehilink): its list shows
// values that change as frames arrive, a row moved to the Bar Chart by the
// context menu's command becomes a bar window above the list.
#include "ChainFixture.h"

#include "kvcom/Variant.h"

#include <string>

using namespace obdtest;

namespace {

constexpr UINT kRunSnaplist = 1130;
constexpr UINT kItemMenu = 1168;
constexpr UINT kMenuClosed = 1170;
constexpr WORD kBarChart = 123;
constexpr int kStartPane = 213;
constexpr int kDataPane = 230;
constexpr int kWidth = 900, kHeight = 720;

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        out.push_back(w);
    return out;
}

RECT RectIn(HWND parent, HWND child) {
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
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    if (::FindWindowW(L"#32768", nullptr)) {
        ::KillTimer(nullptr, id);
        ::EndMenu();
    }
}

// The pixels of a window as the screen shows them.
std::vector<COLORREF> PixelsOf(HWND w) {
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
    static HWND ListOf(HWND subview) {
        for (HWND w : Children(subview))
            if (ClassOf(w) == L"ReportCtrl")
                return w;
        return nullptr;
    }
    static std::vector<HWND> FormatWindowsOf(HWND subview) {
        std::vector<HWND> out;
        for (HWND w : Children(subview))
            if (ClassOf(w) != L"ReportCtrl")
                out.push_back(w);
        return out;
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

TEST_F(ChainCurrentData, ValuesArriveAndARowBecomesABar) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(FormatWindowsOf(sv).empty()) << "a new snaplist shows the Standard List only";

    // The list repaints its values as the simulator's frames arrive (the
    // engine speed sweeps).
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> first = PixelsOf(list);
    std::vector<COLORREF> later;
    ASSERT_TRUE(PumpUntil(
        [&] {
            later = PixelsOf(list);
            return later != first;
        },
        30000));
    // The row whose value moved.
    RECT lr{};
    ::GetWindowRect(list, &lr);
    const int samplesPerLine = (lr.right - lr.left + 1) / 2;
    size_t moved = 0;
    while (moved < first.size() && first[moved] == later[moved])
        ++moved;
    const int movedY = static_cast<int>(moved) / samplesPerLine * 2;

    // Select that row, open its context menu, choose Bar Chart.
    const LPARAM row = MAKELPARAM(40, movedY);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    ::SendMessageW(list, WM_LBUTTONUP, 0, row);
    PostedMessages posted;
    ::SetTimer(nullptr, 0, 100, CloseMenu);
    ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, row);
    ::SendMessageW(list, WM_RBUTTONUP, 0, row);
    ASSERT_TRUE(PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000));
    EXPECT_TRUE(posted.Has(ControlWindow(), kItemMenu));
    Command(kBarChart);
    ASSERT_TRUE(PumpUntil(
        [&] {
            sv = CurrentDataSubview();
            return sv && FormatWindowsOf(sv).size() == 1;
        },
        20000));
    Pump();
    sv = CurrentDataSubview();
    list = ListOf(sv);
    const std::vector<HWND> bars = FormatWindowsOf(sv);
    ASSERT_EQ(bars.size(), 1u);
    RECT client{};
    ::GetClientRect(sv, &client);
    // One bar: a full-width row at the top, the list below it.
    const RECT bar = RectIn(sv, bars[0]);
    const RECT rest = RectIn(sv, list);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_GE(bar.bottom - bar.top, 325);
    EXPECT_EQ(rest.top, bar.bottom);
    EXPECT_EQ(rest.bottom, client.bottom);
    EXPECT_EQ(::GetDlgCtrlID(bars[0]), 0) << "format windows carry no control id";
    // The bar shows the moving value too.
    const std::vector<COLORREF> barFirst = PixelsOf(bars[0]);
    EXPECT_TRUE(PumpUntil([&] { return PixelsOf(bars[0]) != barFirst; }, 30000));
}

} // namespace
