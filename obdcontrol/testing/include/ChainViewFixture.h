// What the view pane tests on the chain share: the control hosted at
// 640 x 400 on the real chain, its panes found by their ids, the places of
// their children, the messages posted on the test thread and screenshots
// kept in the build's artifacts folder.
#pragma once

#include "ChainFixture.h"
#include "kvtesting/Artifacts.h"

#include <string>

namespace obdtest {

inline constexpr int kStartPane = 213;
inline constexpr int kSelectionPane = 211;
inline constexpr int kTitleBar = 302;
inline constexpr int kVinStrip = 358;
inline constexpr int kNoConnectionBar = 374;
inline constexpr int kDataView = 230;
inline constexpr int kHealthStrip = 303;
inline constexpr int kTitlePicture = 332;
// This number, like 1186 and 1185 below, lies inside the range 1124 to 1206 that PostedMessages
// records (WM_USER is 1024). A message constant outside that range would never show up in Has.
inline constexpr UINT kNavigate = 1189;
inline constexpr UINT kVinRightClick = 1186;
inline constexpr UINT kMainMenuPopup = 1185;
inline constexpr int kWidth = 640, kHeight = 400;

// The buffer starts zeroed, so a failed call gives an empty string; a class name longer than 63
// characters comes back cut off.
inline std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

// Gives at most 255 characters, and empty text for a window that doesn't exist. ConnectProbe
// relies on this when a dialog item is missing.
inline std::wstring TextOf(HWND w) {
    wchar_t text[256] = {};
    ::GetWindowTextW(w, text, 256);
    return text;
}

// A child's rectangle in its parent's client coordinates.
inline RECT PlaceOf(HWND w) {
    // Mapping from a null window means from screen coordinates, and the count of 2 treats the
    // rectangle as its two corner points.
    RECT rc{};
    ::GetWindowRect(w, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Looks at direct children only, in z-order from the top, and compares class names exactly,
// including case.
inline std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls) {
    std::vector<HWND> out;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (ClassOf(w) == cls)
            out.push_back(w);
    return out;
}

// Messages posted on this thread, recorded by a message hook.
struct PostedMessages {
    // Static because the hook callback gets no object pointer. The list is therefore shared by all
    // instances, and constructing a new one empties it.
    static std::vector<MSG>& Seen() {
        static std::vector<MSG> seen;
        return seen;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // Counting only removals keeps a message that is first peeked at and later taken from
        // being recorded twice.
        if (code >= 0 && wParam == PM_REMOVE) {
            const MSG& m = *reinterpret_cast<const MSG*>(lParam);
            if (m.message >= WM_USER + 100 && m.message <= WM_USER + 182)
                Seen().push_back(m);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    PostedMessages() {
        Seen().clear();
        // The hook sees a message only when this thread takes it from its queue, so a test has to
        // pump before it asks Has. Messages that are sent rather than posted don't pass here.
        hook = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PostedMessages() {
        if (hook)
            ::UnhookWindowsHookEx(hook);
    }
    // The lParam isn't compared, so messages that differ only there count as the same.
    bool Has(HWND to, UINT msg, WPARAM wParam) const {
        for (const MSG& m : Seen())
            if (m.hwnd == to && m.message == msg && m.wParam == wParam)
                return true;
        return false;
    }
    HHOOK hook = nullptr;
};

// Saves the control's window as a bitmap in the build's artifacts folder.
inline void SaveScreenshot(HWND window, const std::string& name) {
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The display server shows the last paints a moment later.
    PumpUntil([] { return false; }, 300);
    RECT rc{};
    ::GetWindowRect(window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The pixels come from the screen, not from the window, so anything that covers the control at
    // that moment is in the picture too.
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height makes a bottom-up bitmap, the row order in which a BMP file is usually
    // stored, so the bits can be written out unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old bitmap is kept because the new one must be deselected before it can be deleted.
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    // Rows are padded to a multiple of four bytes: a width of 641 gives 1923, rounded up to 1924,
    // while 640 gives 1920 as it is.
    const DWORD bytes = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    const std::string path = kvtest::ArtifactPath(name + ".bmp");
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        // The pixels follow the two headers directly, as 24-bit bitmaps need no colour table: 14 +
        // 40 = 54 bytes.
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + bytes;
        DWORD n = 0;
        ::WriteFile(f, &fh, sizeof fh, &n, nullptr);
        ::WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr);
        ::WriteFile(f, bits, bytes, &n, nullptr);
        ::CloseHandle(f);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

// A timer callback for a test that is blocked in a menu: the menu's own message loop still
// dispatches timers. The timer is killed first because it would otherwise fire again, and it must
// have been set without a window for this KillTimer to find it.
inline void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::EndMenu();
}

// Reads the connect dialog's device and status lines while it is open.
struct ConnectProbe {
    // Owned by the test. Tick does nothing while this is null, so device has to be set whenever
    // lines is, and both targets must live as long as ticks can come.
    std::vector<std::wstring>* lines = nullptr;
    std::wstring* device = nullptr;
    static ConnectProbe& Current() {
        static ConnectProbe probe;
        return probe;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ConnectProbe& p = Current();
        HWND d = ::FindWindowW(nullptr, L"Ruveru DUD AZ - Establishing Communication with Vehicle");
        if (!d || !p.lines)
            return;
        *p.device = TextOf(::GetDlgItem(d, 248));
        // Reads controls 249 to 255 and keeps each distinct text once, in the order first seen. A
        // line that goes from A to B and back to A gives A, B; a text that is replaced between two
        // ticks isn't seen.
        for (int i = 0; i < 7; ++i) {
            const std::wstring line = TextOf(::GetDlgItem(d, 249 + i));
            if (!line.empty() &&
                std::find(p.lines->begin(), p.lines->end(), line) == p.lines->end())
                p.lines->push_back(line);
        }
    }
};

class ChainViewPanes : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        // A failed ASSERT in Chain::SetUp only returns from that function, so the failure has to
        // be checked here before the control is used.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(toolbar)});
        ::SetWindowPos(host, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    void TearDown() override {
        // The control goes with the host, before COM does.
        toolbar.reset();
        Chain::TearDown();
    }
    // Only a visible pane counts; one that exists but is hidden gives null, just like a missing
    // one.
    HWND Pane(int id) const {
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::GetDlgCtrlID(w) == id && ::IsWindowVisible(w))
                return w;
        return nullptr;
    }
    void SetToolBarState(long state) {
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->SetState(state)});
        Pump();
    }
    // Null means either no tool bar or more than one, so a duplicate also fails a test that
    // expects a window.
    static HWND ToolBarOf(HWND pane) {
        std::vector<HWND> bars = ChildrenOfClass(pane, L"KvObdViewToolBar");
        return bars.size() == 1 ? bars[0] : nullptr;
    }
    void ConnectToStartView() {
        Connect();
        // The connection runs through messages on this thread, so the wait pumps them until the
        // start pane is visible.
        ASSERT_TRUE(PumpUntil([&] { return Pane(kStartPane) != nullptr; }, kLong));
        Pump();
    }

    kvcom::com_ptr<IVerticalToolbar> toolbar;
};

struct Layout {
    long state;
    int width;
};
inline constexpr Layout kLayouts[] = {{0, 0}, {1, 68}, {2, 150}};

// The ASSERT leaves only this helper, and the calling test goes on. The four EXPECT checks all
// run, so one wrong edge doesn't hide the others.
inline void ExpectPlace(HWND w, int x, int y, int cx, int cy, const char* what, long state) {
    ASSERT_NE(w, nullptr) << what;
    const RECT rc = PlaceOf(w);
    EXPECT_EQ(rc.left, x) << what << " state " << state;
    EXPECT_EQ(rc.top, y) << what << " state " << state;
    EXPECT_EQ(rc.right - rc.left, cx) << what << " state " << state;
    EXPECT_EQ(rc.bottom - rc.top, cy) << what << " state " << state;
}

} // namespace obdtest
