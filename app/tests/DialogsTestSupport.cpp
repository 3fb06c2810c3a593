#include "DialogsTestSupport.h"

#include "kvui/CWnd.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace kvtest {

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

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    if (g_steps.empty())
        return;
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    if (!g_steps.empty())
        g_timer = ::SetTimer(nullptr, 0, 50, RunStep);
    step();
}
} // namespace

void WhenIdle(std::function<void()> step) {
    g_steps.push_back(std::move(step));
    if (!g_timer)
        g_timer = ::SetTimer(nullptr, 0, 50, RunStep);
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
