#include "DialogsTestSupport.h"

#include "kvui/CWnd.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace kvtest {

namespace {
// The loop went idle since the last step (see WhenIdle): a modal loop's
// WM_KICKIDLE (sent once it has shown its dialog and served every queued
// message), a menu's or message box's WM_ENTERIDLE, or PumpUntil's empty
// queue.
bool g_idleSeen = false;
} // namespace

std::vector<std::string> DialogTest::messages;
std::deque<int> DialogTest::answers;

int DialogTest::CaptureMessage(LPCSTR text, UINT) {
    messages.emplace_back(text);
    if (answers.empty())
        return IDOK;
    int a = answers.front();
    answers.pop_front();
    return a;
}

void DialogTest::SetUp() {
    m_userRoot = std::make_unique<KeySnapshot>(kUserRoot.substr(0, kUserRoot.size() - 1));
    m_productKey = std::make_unique<KeySnapshot>(kProductKey.substr(0, kProductKey.size() - 1));
    DeleteTree(kUserRoot.substr(0, kUserRoot.size() - 1));
    DeleteTree(kProductKey.substr(0, kProductKey.size() - 1));
    m_dbFolder = MakeTempFolder("kvdlg");
    WriteString(kProductKey + "Settings", "Vehicle Database", m_dbFolder);
    messages.clear();
    answers.clear();
    settings = GetAppSettings();
    settings->SetMessageHandler(CaptureMessage);
    settings->Load();
}

void DialogTest::TearDown() {
    settings->SetMessageHandler(nullptr);
    RemoveFolderTree(m_dbFolder);
    m_productKey.reset();
    m_userRoot.reset();
}

std::string DialogTest::ReadDbFile(const std::string& name) const {
    return ReadFileBytes(m_dbFolder + name);
}

void DialogTest::WriteDbFile(const std::string& name, const std::string& text) const {
    WriteFileBytes(m_dbFolder + name, text);
}

bool DialogTest::DbFileExists(const std::string& name) const {
    return ::GetFileAttributesA((m_dbFolder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PumpUntil(const std::function<bool()>& done, int boundMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            bool taken = false;
            if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
                for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
                    if (CWnd* w = CWnd::FromHandlePermanent(h))
                        taken = w->PreTranslateMessage(&m) != FALSE;
            if (!taken)
                ::DispatchMessage(&m);
        }
        g_idleSeen = true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; }, ms + 1000);
}

namespace {
std::deque<std::function<void()>> g_steps;
UINT_PTR g_timer = 0;
HHOOK g_idleHook = nullptr;
DWORD g_waitSince = 0;
constexpr UINT kStepMs = 50;
constexpr UINT kRetryMs = 10;
// A loop that never says it is idle still gets its steps, late.
constexpr DWORD kIdleBoundMs = 5000;

LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_KICKIDLE || sent->message == WM_ENTERIDLE)
            g_idleSeen = true;
    }
    return ::CallNextHookEx(g_idleHook, code, wParam, lParam);
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    if (g_steps.empty())
        return;
    // Under load a step's timer can come before the loop has shown its
    // dialog or updated its controls from the last step: wait for that.
    if (!g_idleSeen && ::GetTickCount() - g_waitSince < kIdleBoundMs) {
        g_timer = ::SetTimer(nullptr, 0, kRetryMs, RunStep);
        return;
    }
    g_idleSeen = false;
    g_waitSince = ::GetTickCount();
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    // Armed before the step runs: the next step may be meant for a modal
    // loop this one opens.
    if (!g_steps.empty())
        g_timer = ::SetTimer(nullptr, 0, kStepMs, RunStep);
    step();
    // What the step pumped itself is no idle time of the loop.
    g_idleSeen = false;
}
} // namespace

void WhenIdle(std::function<void()> step) {
    if (!g_idleHook)
        g_idleHook = ::SetWindowsHookEx(WH_CALLWNDPROC, WatchIdle, nullptr, ::GetCurrentThreadId());
    if (g_steps.empty()) {
        // Idle moments of loops before these steps count for none of them.
        g_idleSeen = false;
        g_waitSince = ::GetTickCount();
    }
    g_steps.push_back(std::move(step));
    if (!g_timer)
        g_timer = ::SetTimer(nullptr, 0, kStepMs, RunStep);
}

HWND FindVisibleWindow(LPCSTR caption) {
    HWND h = ::FindWindowA(nullptr, caption);
    return (h && ::IsWindowVisible(h)) ? h : nullptr;
}

COLORREF ClientPixel(HWND wnd, int x, int y) {
    ::RedrawWindow(wnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(100);
    POINT p{x, y};
    ::ClientToScreen(wnd, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

void ClickButton(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

} // namespace kvtest
