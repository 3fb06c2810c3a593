// Connecting with its dialogs, launching, the readiness of the live screen,
// the time-outs and disconnecting, on the control's window thread.
#include "ScanControl.h"

#include "ScanText.h"
#include "VciErrorText.h"

#include "scancontrol/ScanMessages.h"

#include "kvatlwin/Module.h"
#include "kvcom/TextConversion.h"

#include <cstdio>

namespace scan {

namespace {

constexpr HRESULT kProtocolSocket = static_cast<HRESULT>(0x80040000u | 785);

HRESULT win32(DWORD code) {
    return HRESULT_FROM_WIN32(code);
}

HCURSOR waitCursor() {
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));
}

// Serves the messages of one window (sent messages of every window still
// arrive) until done says so.
template <class Done> void serveWindow(HWND window, Done done) {
    while (!done()) {
        MSG msg;
        if (::PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            continue;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

struct MessageDialog {
    std::wstring text;
    int textId = IDC_MESSAGE_TEXT;
};

INT_PTR CALLBACK messageDialogProc(HWND dialog, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_INITDIALOG:
        // The text is shown as it is, never read as a format.
        ::SetDlgItemTextW(dialog, reinterpret_cast<const MessageDialog*>(l)->textId,
                          reinterpret_cast<const MessageDialog*>(l)->text.c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
            ::EndDialog(dialog, LOWORD(w));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

struct ConnectingDialog {
    std::atomic<HWND>* slot;
    const bool* resultArrived;
};

INT_PTR CALLBACK connectingDialogProc(HWND dialog, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* self = reinterpret_cast<const ConnectingDialog*>(l);
        self->slot->store(dialog);
        if (*self->resultArrived)
            ::EndDialog(dialog, IDOK);
        return TRUE;
    }
    case kMsgConnectResult:
        ::EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

std::wstring CScanControl::ConnectFailureText(HRESULT hr) const {
    UINT id = IDS_ERR_COMMUNICATION;
    if (hr == kProtocolSocket || hr == win32(10054))
        id = IDS_ERR_BROKEN;
    else if (hr == win32(8) || hr == win32(10024) || hr == win32(10055) || hr == win32(10067))
        id = IDS_ERR_RESOURCES;
    else if (hr == win32(10038))
        id = IDS_ERR_NOT_SOCKET;
    else if (hr == win32(10047))
        id = IDS_ERR_FAMILY;
    else if (hr == win32(10050))
        id = IDS_ERR_DEAD_NETWORK;
    else if (hr == win32(10051) || hr == win32(10065) || hr == win32(WSAHOST_NOT_FOUND))
        id = IDS_ERR_UNREACHABLE;
    else if (hr == win32(10053))
        id = IDS_ERR_ABORTED;
    else if (hr == win32(10056))
        id = IDS_ERR_ALREADY_CONNECTED;
    else if (hr == win32(10060))
        id = Connected() ? IDS_ERR_LOST : IDS_ERR_NO_RESPONSE;
    else if (hr == win32(10061))
        id = IDS_ERR_REFUSED;
    else if (hr == win32(10092))
        id = IDS_ERR_WINSOCK_VERSION;
    else if (hr == win32(WSATRY_AGAIN))
        id = IDS_ERR_TRY_AGAIN;
    else if (hr == win32(WSANO_DATA))
        id = IDS_ERR_NO_DATA;
    wchar_t code[24];
    std::swprintf(code, 24, L" (%8X)", static_cast<unsigned>(hr));
    return LoadText(id) + code;
}

void CScanControl::ShowMessageDialog(UINT dialogId, const std::wstring& text) {
    MessageDialog dialog{DialogLines(text),
                         dialogId == IDD_VCI_ERROR ? IDC_VCI_ERROR_TEXT : IDC_MESSAGE_TEXT};
    ::DialogBoxParamW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(dialogId), m_hWnd,
                      &messageDialogProc, reinterpret_cast<LPARAM>(&dialog));
}

void CScanControl::Connect() {
    if (!m_hWnd)
        return;
    {
        std::lock_guard<CVciScreenStore> guard(m_shared->screen);
        m_shared->screen.clear();
        m_shared->screen.emptyErrorText();
    }
    if (!m_thread) {
        ScanLinkSetup setup;
        setup.shared = m_shared;
        setup.control = m_hWnd;
        setup.screenView = m_view ? m_view->Window() : nullptr;
        setup.connectingDialog = m_connectingDialog;
        m_thread = StartIoThread(setup, m_hWnd);
        if (!m_thread)
            return;
    }
    while (true) {
        m_vciInfo = m_applicationsComplete = m_firstScreen = false;
        m_launchAccepted = m_applicationStarted = m_liveShown = false;
        m_suspended = true;
        m_state = KarstS2_STATE_CONNECTING;
        const HRESULT hr = WaitForConnectResult();
        if (m_state != KarstS2_STATE_CONNECTING)
            break; // cancelled
        if (SUCCEEDED(hr)) {
            m_state = KarstS2_STATE_CONNECTED;
            break;
        }
        m_state = KarstS2_STATE_NOT_CONNECTED;
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
        if (hr == E_ABORT)
            break;
        MessageDialog dialog{ConnectFailureText(hr)};
        const INT_PTR answer =
            ::DialogBoxParamW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDD_COMM_ERROR), m_hWnd,
                              &messageDialogProc, reinterpret_cast<LPARAM>(&dialog));
        if (answer != IDOK)
            break; // Reconnect is the dialog's OK
    }
    UpdateToolbar();
    if (!Connected())
        ReleaseApplicationButtons();
    if (Connected()) {
        ::PostMessageW(m_thread->LinkWindow(), kMsgSendTime, 0, 0);
        ::SetTimer(m_hWnd, kWatchTimer, kWatchMs, nullptr);
        m_requestStart = ::GetTickCount();
        if (m_requestStart == 0)
            m_requestStart = 1;
    }
}

HRESULT CScanControl::WaitForConnectResult() {
    m_connectResultArrived = false;
    m_connectResult = E_FAIL;
    ::PostMessageW(m_thread->LinkWindow(), kMsgConnect, 0, static_cast<LPARAM>(m_addressValue));
    ::SetCursor(waitCursor());
    bool timedOut = false;
    ::SetTimer(m_hWnd, kConnectTimer, kConnectWaitMs, nullptr);
    while (!m_connectResultArrived && !timedOut) {
        MSG msg;
        if (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.wParam == kConnectTimer)
                timedOut = true;
            else {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            continue;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ::KillTimer(m_hWnd, kConnectTimer);
    if (!m_connectResultArrived) {
        ConnectingDialog state{m_connectingDialog.get(), &m_connectResultArrived};
        const INT_PTR answer =
            ::DialogBoxParamW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDD_CONNECTING), m_hWnd,
                              &connectingDialogProc, reinterpret_cast<LPARAM>(&state));
        m_connectingDialog->store(nullptr);
        if (answer == IDCANCEL && !m_connectResultArrived) {
            ::PostMessageW(m_thread->LinkWindow(), kMsgDisconnect, 0, 0);
            m_state = KarstS2_STATE_NOT_CONNECTED;
            return E_ABORT;
        }
        // The result reached the dialog first: take it from the control's queue.
        serveWindow(m_hWnd, [&] { return m_connectResultArrived; });
    }
    return m_connectResult;
}

void CScanControl::Launch(int number) {
    if (m_pendingLaunch)
        return;
    ReleaseApplicationButtons();
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->SetButtonDown(ID_LAUNCH_FIRST + number - 1, TRUE);
    m_pendingLaunch = number;
    if (m_state != KarstS2_STATE_NOT_CONNECTED) {
        if (m_applicationsComplete)
            SendLaunch();
        return;
    }
    if (!m_addressValid) {
        Fire(ZZEV_OnInvalidConfiguration);
        m_pendingLaunch = 0;
        return;
    }
    Connect();
    if (!Connected())
        m_pendingLaunch = 0;
}

void CScanControl::SendLaunch() {
    if (!m_pendingLaunch || !m_thread)
        return;
    m_suspended = false;
    m_applicationStarted = false;
    m_launchAccepted = true;
    ::SetCursor(waitCursor());
    ::PostMessageW(m_thread->LinkWindow(), kMsgLaunchApplication, 0, m_pendingLaunch);
    CheckReadiness();
}

void CScanControl::CheckReadiness() {
    if (m_busy || m_liveShown || !m_vciInfo || !m_applicationsComplete)
        return;
    m_requestStart = 0;
    if (!m_launchAccepted || !m_applicationStarted || !m_firstScreen)
        return;
    Layout();
    if (m_view) {
        m_view->SetLive();
        m_view->SetConnected(true);
        m_view->ShowLiveLayout(true);
        ::PostMessageW(m_view->Window(), WM_SIZE, 0, 0);
    }
    m_liveShown = true;
    EnableToolbarButton(ID_GRAPHICAL, true);
    EnableToolbarButton(ID_HOT_KEYS, true);
    if (m_subApplicationWaiting) {
        m_subApplicationWaiting = false;
        OnSubApplication(m_subApplicationId);
    }
    m_watching = true;
    m_shared->lastActivity.store(::GetTickCount());
    m_pendingLaunch = 0;
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

void CScanControl::Refresh() {
    if (!m_view || m_busy)
        return;
    int first = -1, last = -1;
    bool changed = false;
    {
        std::lock_guard<CVciScreenStore> guard(m_shared->screen);
        changed = m_shared->screen.takeChangedLines(first, last);
    }
    if (changed) {
        if (!m_firstScreen && m_vciInfo && m_applicationsComplete) {
            m_firstScreen = true;
            CheckReadiness();
        } else if (!m_launchAccepted || m_liveShown) {
            m_firstScreen = true;
        } else {
            CheckReadiness();
        }
    }
    if (!m_suspended) {
        m_view->InvalidateIfShown();
        m_view->RefreshClock();
    }
}

void CScanControl::OnWatchTimer() {
    const DWORD now = ::GetTickCount();
    if (m_requestStart) {
        if (now - m_requestStart > kRequestTimeoutMs) {
            Disconnect();
            ShowMessageDialog(IDD_COMM_FAILURE, LoadText(IDS_CONFIG_FAILED));
        }
        return;
    }
    if (!m_watching)
        return;
    Refresh();
    if (Connected() && !m_busy && now - m_shared->lastActivity.load() > kResponseTimeoutMs) {
        Disconnect();
        ::MessageBoxW(m_hWnd, LoadText(IDS_RESPONSE_TIMEOUT).c_str(),
                      LoadText(IDS_ERROR_CAPTION).c_str(), MB_OK);
    }
}

void CScanControl::Disconnect() {
    if (m_busy)
        return;
    m_busy = true;
    m_watching = false;
    if (m_hWnd)
        ::KillTimer(m_hWnd, kWatchTimer);
    if (m_state != KarstS2_STATE_NOT_CONNECTED || m_thread) {
        ReleaseApplicationButtons();
        if (m_view) {
            m_view->ResetKeyState();
            m_view->ShowLiveLayout(false);
            if (m_view->Window())
                ::PostMessageW(m_view->Window(), WM_SIZE, 0, 0);
        }
        m_suspended = true;
        {
            std::lock_guard<CVciScreenStore> guard(m_shared->screen);
            m_shared->screen.clear();
        }
        CloseLink();
    }
    m_busy = false;
}

// The wait for the link's close is bounded: a dead I/O thread never hangs
// the host; past the bound the thread is abandoned and the control cleans up.
void CScanControl::CloseLink() {
    if (m_thread) {
        m_linkClosed = false;
        if (HWND link = m_thread->LinkWindow())
            ::PostMessageW(link, kMsgDisconnect, 0, 0);
        const DWORD start = ::GetTickCount();
        while (!m_linkClosed && m_thread->IsRunning() && ::GetTickCount() - start < kCloseBoundMs) {
            MSG msg;
            if (::PeekMessageW(&msg, m_hWnd, kMsgLinkClosed, kMsgLinkClosed, PM_REMOVE)) {
                m_linkClosed = true;
                break;
            }
            if (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                continue;
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        StopIoThread(m_thread, kCloseBoundMs);
    }
    m_state = KarstS2_STATE_NOT_CONNECTED;
    m_pendingLaunch = 0;
    m_launchAccepted = m_applicationStarted = m_liveShown = false;
    m_watching = false;
    m_requestStart = 0;
    if (m_hWnd)
        ::KillTimer(m_hWnd, kWatchTimer);
    m_shared->info.clearVciInformation();
    UpdateToolbar();
    ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
}

void CScanControl::UpdateToolbar() {
    const bool connected = Connected();
    if (m_toolbarUpdated && connected == m_toolbarConnected)
        return;
    m_toolbarUpdated = true;
    m_toolbarConnected = connected;
    EnableToolbarButton(ID_CONNECT, !connected);
    EnableToolbarButton(ID_VCI_SETUP, !connected);
    EnableToolbarButton(ID_DISCONNECT, connected);
    if (!connected) {
        EnableToolbarButton(ID_GRAPHICAL, false);
        EnableToolbarButton(ID_HOT_KEYS, false);
        if (m_view)
            m_view->SetConnected(false);
        // The hot-key pane and its splitter go with the connection.
        Layout();
        Fire(ZZEV_OnDisconnected);
    }
}

} // namespace scan
