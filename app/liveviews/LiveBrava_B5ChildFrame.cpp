#include "LiveBrava_B5ChildFrame.h"

#include "OutsideTesterCommand.h"
#include "areas/kelvarin_ids.h"

#include <vector>

CLiveBrava_B5ChildFrame::CLiveBrava_B5ChildFrame() : CLiveDeviceChildFrame(IDC_LIVE_BRAVA_VIEW) {
    MapMessage(WM_KV_BRAVA_WINDOW_FOUND, &CLiveBrava_B5ChildFrame::OnOutsideWindowFound);
}

CLiveBrava_B5ChildFrame::~CLiveBrava_B5ChildFrame() {
    StopOutsideTester();
}

int CLiveBrava_B5ChildFrame::ReadOutsideTesterCommand() {
    m_command.Empty();
    char folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    CString path(folder);
    if (path.Right(1) != "\\")
        path += "\\";
    path += kBravaIniName;
    return ReadOutsideTesterCommandFile(path, m_command);
}

int CLiveBrava_B5ChildFrame::LaunchOutsideTester() {
    if (ReadOutsideTesterCommand() != 0) {
        Warn(IDS_BRAVA_NOT_INSTALLED);
        return 1;
    }
    if (StartProgram()) {
        auto watcher =
            std::make_unique<CBravaWatcher>(m_process.get(), m_processId, m_threadId, m_hWnd);
        if (watcher->Start(THREAD_PRIORITY_NORMAL)) {
            m_watcher = std::move(watcher);
            return 0;
        }
        kvthreads::CWorkerThread::Dispose(std::move(watcher), kWatcherCloseMs);
        StopOutsideTester();
    }
    Warn(IDS_BRAVA_NOT_STARTED);
    return 1;
}

bool CLiveBrava_B5ChildFrame::StartProgram() {
    COutsideTesterCommand command;
    if (!SplitOutsideTesterCommand(m_command, command))
        return false;
    const CString line = OutsideTesterCommandLine(command);
    std::vector<char> buffer(line.GetString(), line.GetString() + line.GetLength() + 1);
    const CRect place = ClientRectOnScreen();
    STARTUPINFOA start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE;
    start.dwX = static_cast<DWORD>(place.left);
    start.dwY = static_cast<DWORD>(place.top);
    start.dwXSize = static_cast<DWORD>(place.Width());
    start.dwYSize = static_cast<DWORD>(place.Height());
    PROCESS_INFORMATION info{};
    // No handle of ours (open event files among them) goes to the program.
    if (!::CreateProcessA(command.program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &start, &info))
        return false;
    m_process.reset(info.hProcess);
    m_thread.reset(info.hThread);
    m_processId = info.dwProcessId;
    m_threadId = info.dwThreadId;
    return true;
}

int CLiveBrava_B5ChildFrame::FindOutsideWindow() {
    if (m_programWindow && ::IsWindow(m_programWindow)) {
        DWORD processId = 0;
        if (::GetWindowThreadProcessId(m_programWindow, &processId) == m_threadId &&
            processId == m_processId)
            return 0;
    }
    m_programWindow = CBravaWatcher::FindProgramWindow(m_processId, m_threadId);
    return m_programWindow ? 0 : 1;
}

void CLiveBrava_B5ChildFrame::ShowOutsideWindow() {
    if (FindOutsideWindow() != 0)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(m_programWindow, &placement))
        return;
    placement.showCmd = SW_SHOW;
    ::SetWindowPlacement(m_programWindow, &placement);
}

void CLiveBrava_B5ChildFrame::FitOutsideWindow() {
    if (!m_hWnd || FindOutsideWindow() != 0)
        return;
    const CRect place = ClientRectOnScreen();
    ::SetWindowPos(m_programWindow, HWND_TOP, place.left, place.top, place.Width(), place.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CLiveBrava_B5ChildFrame::StopOutsideTester() {
    // The watcher first: it must not report the end that closing causes.
    if (m_watcher)
        kvthreads::CWorkerThread::Dispose(std::move(m_watcher), kWatcherCloseMs);
    if (!m_process)
        return;
    if (::WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        // Asked as a user would ask, so the program ends its own way; a
        // program that will not end is left running, never killed.
        if (FindOutsideWindow() == 0)
            ::PostMessageA(m_programWindow, WM_CLOSE, 0, 0);
        else
            ::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        ::WaitForSingleObject(m_process.get(), kProgramCloseMs);
    }
    m_process.reset();
    m_thread.reset();
    m_processId = m_threadId = 0;
    m_programWindow = nullptr;
}

void CLiveBrava_B5ChildFrame::Activate() {
    // Maximised as every device frame is shown; the program follows the size.
    ActivateFrame(SW_SHOWMAXIMIZED);
    if (CLiveView* view = GetLiveView())
        if (view->m_hWnd)
            view->ShowWindow(SW_SHOW);
    ShowOutsideWindow();
}

int CLiveBrava_B5ChildFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CLiveDeviceChildFrame::OnCreate(cs) == -1)
        return -1;
    LaunchOutsideTester();
    FitOutsideWindow();
    return 0;
}

void CLiveBrava_B5ChildFrame::OnDestroy() {
    CLiveDeviceChildFrame::OnDestroy();
    StopOutsideTester();
}

void CLiveBrava_B5ChildFrame::OnSize(UINT type, int cx, int cy) {
    CLiveDeviceChildFrame::OnSize(type, cx, cy);
    if (m_process && type != SIZE_MINIMIZED)
        FitOutsideWindow();
}

LRESULT CLiveBrava_B5ChildFrame::OnOutsideWindowFound(WPARAM, LPARAM) {
    FitOutsideWindow();
    // At first sight the program is what the user works with.
    if (m_programWindow)
        ::SetForegroundWindow(m_programWindow);
    return 0;
}

void CLiveBrava_B5ChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CLiveDeviceChildFrame::OnMDIActivate(activate, activated, deactivated);
    // Back over the main window whenever its frame comes to the front.
    if (activate && m_process)
        FitOutsideWindow();
}

CRect CLiveBrava_B5ChildFrame::ClientRectOnScreen() const {
    CRect client(0, 0, 0, 0);
    if (!m_hWnd)
        return client;
    ::GetClientRect(m_hWnd, &client);
    POINT corner{client.left, client.top};
    ::ClientToScreen(m_hWnd, &corner);
    client.OffsetRect(corner.x - client.left, corner.y - client.top);
    return client;
}

void CLiveBrava_B5ChildFrame::Warn(UINT textId) {
    AfxMessageBox(textId, MB_ICONWARNING | MB_OK);
}
