/*
 * Helpers that let tests drive real windows on one thread. The pump functions dispatch that
 * thread's queue until a condition holds or time runs out. While a PostedMessages object lives, a
 * message hook copies what the pump removes into a static log, which its Count methods search. A
 * posted message therefore shows up in a count only after it has been pumped.
 */
#include "ViewsTestSupport.h"

#include <windows.h>

namespace viewstest {

namespace {

// Static because a hook procedure gets no context argument through which it could reach an object.
// All recorders share this log and the one hook handle, so use one recorder at a time.
std::vector<MSG>& PostedLog() {
    static std::vector<MSG> log;
    return log;
}
HHOOK& PostedHook() {
    static HHOOK hook = nullptr;
    return hook;
}

LRESULT CALLBACK RecordPosted(int code, WPARAM wParam, LPARAM lParam) {
    // A message looked at with PM_NOREMOVE stays queued and reaches the hook again, so only the
    // removing call is logged; otherwise one post could count twice.
    if (code >= 0 && wParam == PM_REMOVE) {
        const MSG& m = *reinterpret_cast<const MSG*>(lParam);
        // System messages below WM_USER are dropped, so counting WM_COMMAND, for example, gives 0.
        if (m.message >= WM_USER)
            PostedLog().push_back(m);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Tested after the queue is drained and before the clock, so even a limit of 0 handles
        // what is waiting and asks once.
        if (done())
            return true;
        // The unsigned difference stays right when the tick count wraps to 0 between the two
        // readings.
        if (static_cast<int>(::GetTickCount() - start) >= milliseconds)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void Pump(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

std::wstring TextOf(HWND w) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(w, text, 1024);
    return text;
}

// The rectangle is converted from screen coordinates as two points, its top-left and bottom-right
// corners.
RECT PlaceOf(HWND w) {
    RECT rc{};
    ::GetWindowRect(w, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

HostWindow::HostWindow(int width, int height) {
    // Registered once per process, since a second registration of the same class name fails; later
    // windows reuse the atom.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = L"KvViewsTestHost";
        return ::RegisterClassW(&wc);
    }();
    // Grows the wanted client size by the frame and caption, so the width and height passed on are
    // those of the outer window.
    RECT rc{0, 0, width, height};
    ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    m_hwnd = ::CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)),
                               L"Views test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                               rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(m_hwnd, SW_SHOW);
    ::UpdateWindow(m_hwnd);
}

HostWindow::~HostWindow() {
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
}

int OwnerRecorder::Count(UINT msg, DWORD mapId) const {
    int n = 0;
    for (const Seen& s : seen)
        n += s.msg == msg && s.mapId == mapId;
    return n;
}

int OwnerRecorder::Count(UINT msg, WPARAM wParam, DWORD mapId) const {
    int n = 0;
    for (const Seen& s : seen)
        n += s.msg == msg && s.wParam == wParam && s.mapId == mapId;
    return n;
}

PostedMessages::PostedMessages() {
    PostedLog().clear();
    PostedHook() =
        ::SetWindowsHookExW(WH_GETMESSAGE, RecordPosted, nullptr, ::GetCurrentThreadId());
}

PostedMessages::~PostedMessages() {
    if (PostedHook())
        ::UnhookWindowsHookEx(PostedHook());
    PostedHook() = nullptr;
}

int PostedMessages::Count(HWND to, UINT msg) const {
    int n = 0;
    for (const MSG& m : PostedLog())
        n += m.hwnd == to && m.message == msg;
    return n;
}

int PostedMessages::Count(HWND to, UINT msg, WPARAM wParam) const {
    int n = 0;
    for (const MSG& m : PostedLog())
        n += m.hwnd == to && m.message == msg && m.wParam == wParam;
    return n;
}

void PostedMessages::Clear() {
    PostedLog().clear();
}

} // namespace viewstest
