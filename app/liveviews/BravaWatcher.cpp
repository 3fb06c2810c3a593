#include "BravaWatcher.h"

#include <cstring>

namespace {

struct WindowSearch {
    DWORD processId;
    DWORD threadId;
    HWND found = nullptr;
};

// Windows of the input-method machinery that a thread owns without making
// them; a program's real window never has these classes.
bool IsSystemWindowClass(HWND wnd) {
    char name[64] = {};
    if (!::GetClassNameA(wnd, name, sizeof(name)))
        return true;
    return _stricmp(name, "IME") == 0 || _stricmp(name, "MSCTFIME UI") == 0 ||
           _stricmp(name, "Default IME") == 0;
}

BOOL CALLBACK LookAtWindow(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD processId = 0;
    const DWORD threadId = ::GetWindowThreadProcessId(wnd, &processId);
    if (threadId != search->threadId || processId != search->processId)
        return TRUE;
    // Owned pop-ups and tool windows are the program's own business.
    if (IsSystemWindowClass(wnd) || ::GetWindow(wnd, GW_OWNER) ||
        (::GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        return TRUE;
    search->found = wnd;
    return FALSE;
}

} // namespace

CBravaWatcher::CBravaWatcher(HANDLE process, DWORD processId, DWORD threadId, HWND frame)
    : m_processId(processId), m_threadId(threadId), m_frame(frame) {
    HANDLE copy = nullptr;
    if (process && ::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &copy,
                                     0, FALSE, DUPLICATE_SAME_ACCESS))
        m_process.reset(copy);
}

CBravaWatcher::~CBravaWatcher() {
    // The thread uses the members below; it has ended or is ended here.
    Close(1000);
}

HWND CBravaWatcher::FindProgramWindow(DWORD processId, DWORD threadId) {
    if (!processId || !threadId)
        return nullptr;
    WindowSearch search{processId, threadId};
    ::EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CBravaWatcher::WaitForInput() {
    for (;;) {
        // Bounded, so a close request is seen between two waits.
        const DWORD idle = ::WaitForInputIdle(m_process.get(), kPollMs);
        if (idle != WAIT_TIMEOUT)
            return true; // ready, or a program without a message queue
        const DWORD ended = WaitFor(m_process.get(), 0);
        if (ended == WAIT_ABANDONED)
            return false;
        if (ended == WAIT_OBJECT_0)
            return true;
    }
}

void CBravaWatcher::Run() {
    if (!WaitForInput())
        return;
    for (;;) {
        ++m_looks;
        if (FindProgramWindow(m_processId, m_threadId) && !IsClosing()) {
            ::PostMessageA(m_frame, WM_KV_BRAVA_WINDOW_FOUND, 0, 0);
            break;
        }
        const DWORD ended = WaitFor(m_process.get(), kPollMs);
        if (ended == WAIT_ABANDONED)
            return;
        if (ended == WAIT_OBJECT_0)
            break;
    }
    // An end that closing the frame caused is not reported back to it.
    if (WaitFor(m_process.get(), INFINITE) == WAIT_OBJECT_0 && !IsClosing())
        ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
}
