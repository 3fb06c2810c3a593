// The control's window: toolbar, context menu, layout and the connection
// flow with its I/O thread.
#include "CommCtrl.h"
#include "ConnectDialogs.h"

#include "AnalyzerIds.h"
#include "AnalyzerMessages.h"
#include "ErrorMessage.h"
#include "ReportWait.h"
#include "core/CommCtrlLayout.h"

#include "kvcom/ErrorInfo.h"
#include "kvwidgets/VerticalToolbar.h"

namespace kvanalyzer {
namespace {

constexpr DISPID kToolbarStateChanged = 1;

std::wstring Text(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

// Loaded without LR_SHARED, so each call yields a bitmap of its own, even for the same id.
HBITMAP Picture(UINT id) {
    return static_cast<HBITMAP>(
        ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
}

RECT ToRect(const LayoutRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

void CCommCtrl::OnInitDialog() {
    m_targets.control = m_hWnd;
    Layout();
}

// The client area left to the screen view under the current toolbar state. Without a window it
// returns false and leaves rect untouched.
bool CCommCtrl::ScreenRect(RECT& rect) const {
    if (!m_hWnd)
        return false;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    rect = ToRect(ViewRect({client.left, client.top, client.right, client.bottom}, m_toolbarState));
    return true;
}

// Runs on every WM_SIZE, also before the toolbar or the view exists, so each is tested by itself.
// A hidden toolbar keeps its window and is merely not shown.
void CCommCtrl::Layout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_toolbar && m_toolbar->m_hWnd) {
        const RECT bar = ToRect(
            ToolbarRect({client.left, client.top, client.right, client.bottom}, m_toolbarState));
        ::MoveWindow(m_toolbar->m_hWnd, bar.left, bar.top, bar.right - bar.left,
                     bar.bottom - bar.top, TRUE);
        ::ShowWindow(m_toolbar->m_hWnd, m_toolbarState == kToolbarHidden ? SW_HIDE : SW_SHOWNA);
    }
    RECT view{};
    if (m_view && m_view->m_hWnd && ScreenRect(view))
        ::MoveWindow(m_view->m_hWnd, view.left, view.top, view.right - view.left,
                     view.bottom - view.top, TRUE);
}

void CCommCtrl::BuildToolbar() {
    if (!m_hWnd)
        return;
    // The old window is destroyed before the assignment below deletes its object. Passing this as
    // the message map brings the new toolbar's messages to ProcessWindowMessage under map 1.
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->DestroyWindow();
    m_toolbar =
        std::make_unique<kvwidgets::CVerticalToolbar>(static_cast<kvatl::CMessageMap*>(this));
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT bar =
        ToRect(ToolbarRect({client.left, client.top, client.right, client.bottom}, m_toolbarState));
    m_toolbar->Create(m_hWnd, bar, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                      WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    // Outside live mode the toolbar is created all the same, but without buttons.
    if (m_state.LiveMode()) {
        struct Button {
            UINT size, normal, pressed, command, caption, tip;
        };
        static const Button kButtons[] = {
            {IDB_CONNECT_SIZE, IDB_CONNECT_NORMAL, IDB_CONNECT_PRESSED, ID_TOOLBAR_CONNECT,
             IDS_CONNECT, IDS_CONNECT_TIP},
            {IDB_DISCONNECT_SIZE, IDB_DISCONNECT_NORMAL, IDB_DISCONNECT_NORMAL,
             ID_TOOLBAR_DISCONNECT, IDS_DISCONNECT, IDS_DISCONNECT_TIP},
            {IDB_UPLOAD_SIZE, IDB_UPLOAD_NORMAL, IDB_UPLOAD_NORMAL, ID_TOOLBAR_UPLOAD, IDS_UPLOAD,
             IDS_UPLOAD_TIP}};
        for (const Button& b : kButtons)
            m_toolbar->AddButton(kvatl::ModuleInstance(), Picture(b.size), Picture(b.normal),
                                 Picture(b.pressed), b.command, b.caption, b.tip,
                                 kvwidgets::CVerticalToolbar::kButton);
    }
    Layout();
}

// Setting the current state again does nothing. The view is told before Layout moves it, so its
// state already matches its new size.
void CCommCtrl::ApplyToolbarState(long state) {
    if (state == m_toolbarState)
        return;
    m_toolbarState = state;
    if (m_view)
        m_view->SetToolbarState(state);
    Layout();
}

void CCommCtrl::UpdateConnectionDisplay() {
    const bool connected = m_state.Connected();
    m_shownConnected = connected;
    if (m_toolbar && m_toolbar->m_hWnd) {
        m_toolbar->EnableButton(ID_TOOLBAR_CONNECT, connected ? FALSE : TRUE);
        m_toolbar->EnableButton(ID_TOOLBAR_DISCONNECT, connected ? TRUE : FALSE);
        m_toolbar->EnableButton(ID_TOOLBAR_UPLOAD, connected ? TRUE : FALSE);
    }
    if (m_view)
        m_view->SetConnected(connected);
    // Fired last, when buttons and view already show the new state, and on each call, even if the
    // state has not changed since the last one.
    FireConnection(connected);
}

void CCommCtrl::FireConnection(bool connected) {
    AddRef(); // a sink may release its host
    point(0).fire(connected ? EAEV_OnConnected : EAEV_OnDisconnected);
    Release();
}

// The event carries the new state as its single argument. A VT_I4 owns no memory, so nothing has
// to be cleared afterwards.
void CCommCtrl::FireToolbarState(long state) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = state;
    AddRef();
    point(1).fire(kToolbarStateChanged, &arg, 1);
    Release();
}

void CCommCtrl::ShowContextMenu() {
    HMENU menu = ::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_COMMCTRL_MENU));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    const bool connected = m_state.Connected();
    // The entry for the present toolbar state is greyed by its distance from ID_MENU_HIDE: state 2
    // gives 32777 + 2 = 32779, ID_MENU_MAXIMIZE. The choice comes back to m_hWnd as WM_COMMAND and
    // ends in OnCommand. Destroying the menu frees its popup as well.
    const UINT on = MF_BYCOMMAND | MF_ENABLED, off = MF_BYCOMMAND | MF_GRAYED;
    ::EnableMenuItem(popup, ID_MENU_CONNECT, connected ? off : on);
    ::EnableMenuItem(popup, ID_MENU_DISCONNECT, connected ? on : off);
    ::EnableMenuItem(popup, ID_MENU_UPLOAD, connected ? on : off);
    ::EnableMenuItem(popup, ID_MENU_HIDE + static_cast<UINT>(m_toolbarState), off);
    POINT at{};
    ::GetCursorPos(&at);
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

// Menu and toolbar commands share their handling. TRUE means the id belongs to the control, even
// if the command did nothing in the present state, so it is not passed on.
BOOL CCommCtrl::OnCommand(WORD id) {
    switch (id) {
    case ID_MENU_CONNECT:
    case ID_TOOLBAR_CONNECT:
        if (m_state.State() == kNotConnected && m_state.CanOpen() == CallResult::Ok)
            RunConnectionFlow();
        return TRUE;
    case ID_MENU_DISCONNECT:
    case ID_TOOLBAR_DISCONNECT:
        if (m_state.Connected())
            Disconnect();
        return TRUE;
    case ID_MENU_UPLOAD:
    case ID_TOOLBAR_UPLOAD:
        UploadBitmaps();
        return TRUE;
    case ID_MENU_HIDE:
    case ID_MENU_MINIMIZE:
    case ID_MENU_MAXIMIZE: {
        // The reverse of the menu's mapping: 32778 - 32777 = 1, the state for ID_MENU_MINIMIZE.
        const long state = static_cast<long>(id - ID_MENU_HIDE);
        if (state != m_toolbarState) {
            SetState(state);
            FireToolbarState(state);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- the connection flow ----

bool CCommCtrl::StartIoThread() {
    if (m_thread && m_thread->IsRunning() && IoWindow())
        return true;
    StopIoThread();
    m_targets.control = m_hWnd;
    auto thread = std::make_unique<CAnalyzerIoThread>(m_targets);
    if (!thread->Start()) {
        thread->Close(kThreadBoundMs);
        return false;
    }
    // Its window, awaited in up to 50 rounds of 100 ms.
    for (int round = 0; round < 50 && !IoWindow(); ++round)
        ::Sleep(100);
    // Kept even if no window appeared within those 5 seconds, so that the next StartIoThread or
    // StopIoThread can end it.
    m_thread = std::move(thread);
    return IoWindow() != nullptr;
}

void CCommCtrl::StopIoThread() {
    if (!m_thread)
        return;
    // A thread that does not end within the bound is abandoned, not waited
    // for: the host's window thread must not hang on it.
    if (!m_thread->Close(kThreadBoundMs))
        (void)m_thread.release();
    // After an abandoned thread the pointer is already null and this does nothing. Otherwise it
    // deletes the object of the ended thread.
    m_thread.reset();
    m_targets.ioWindow.store(nullptr);
}

// Makes one attempt: posts the address, then runs its own message loop so that the window keeps
// working while it waits. The loop ends with the report or with the 2-second timer; in the latter
// case the Connecting dialog continues the wait and supplies the result.
HRESULT CCommCtrl::ConnectOnce(bool& cancelled) {
    cancelled = false;
    m_state.SetState(kConnecting);
    m_connectResult = E_FAIL;
    ::PostMessageW(IoWindow(), LM_CONNECT, 0, static_cast<LPARAM>(m_state.Address()));
    m_busy = true;
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    ::SetTimer(m_hWnd, IDT_CONNECT_WAIT, kConnectWaitMs, nullptr);
    bool answered = false, slow = false;
    MSG msg;
    while (!answered && !slow && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The timer message is consumed here and not dispatched; it just ends the first stage of
        // the wait.
        if (msg.hwnd == m_hWnd && msg.message == WM_TIMER && msg.wParam == IDT_CONNECT_WAIT) {
            slow = true;
            continue;
        }
        // The report is still dispatched after this, so OnConnectResult has filled m_connectResult
        // by the time the loop condition is tested.
        if (msg.hwnd == m_hWnd && msg.message == CM_CONNECT_RESULT)
            answered = true;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg); // the result is stored by its handler
    }
    ::KillTimer(m_hWnd, IDT_CONNECT_WAIT);
    ::SetCursor(previous);
    m_busy = false;
    if (slow) {
        CConnectingDialog connecting(m_targets);
        // On a cancel the thread is asked to close but not waited for. Its CM_CLOSED arrives later
        // and is handled by OnClosed.
        if (connecting.DoModal(m_hWnd) != IDOK) {
            ::PostMessageW(IoWindow(), LM_CLOSE, 0, 0);
            m_state.SetState(kNotConnected);
            cancelled = true;
            return E_ABORT;
        }
        m_connectResult = connecting.Result();
    }
    return m_connectResult;
}

// Repeats the attempt until it succeeds, is cancelled or aborted, or the user leaves the error
// dialog by anything but Reconnect. If the thread cannot be started, the state and the display
// stay as they were.
void CCommCtrl::RunConnectionFlow() {
    if (!StartIoThread()) {
        ShowErrorMessage(m_hWnd, IDS_NO_IO_THREAD, IDS_ERROR_CAPTION, 0);
        return;
    }
    for (;;) {
        bool cancelled = false;
        const HRESULT hr = ConnectOnce(cancelled);
        if (cancelled)
            break;
        if (hr == S_OK) {
            m_state.SetState(kConnected);
            m_imageReceived = false;
            break;
        }
        // Read before the next line overwrites the state, as the choice of error text depends on
        // it.
        const bool wasConnected = m_state.Connected();
        m_state.SetState(kNotConnected);
        if (hr == E_ABORT)
            break;
        const std::wstring text =
            WithResultCode(Text(static_cast<UINT>(
                               ConnectResultTextId(static_cast<std::uint32_t>(hr), wasConnected))),
                           static_cast<std::uint32_t>(hr));
        CCommErrorDialog error(text);
        if (error.DoModal(m_hWnd) != IDC_COMM_ERROR_RECONNECT)
            break;
    }
    // Reached however the loop ended, so a failed or cancelled attempt also fires the disconnected
    // event.
    UpdateConnectionDisplay();
    // The live screen starts.
    if (LiveAndConnected() && IoWindow())
        ::PostMessageW(IoWindow(), LM_LIVE_ON, 0, 0);
}

// CloseConnection sets the state but neither refreshes the buttons nor fires the event, so both
// are added here. The state has to be set first, as the display is derived from it.
void CCommCtrl::Disconnect() {
    CloseConnection();
    UpdateConnectionDisplay();
}

// Once the Connecting dialog is open it does the waiting, so the result is passed on to it as
// well. It is posted, so this handler does not run the dialog's code itself.
void CCommCtrl::OnConnectResult(LPARAM result) {
    if (HWND dialog = m_targets.connectDialog.load())
        ::PostMessageW(dialog, CM_CONNECT_RESULT, 0, result);
    m_connectResult = static_cast<HRESULT>(result);
}

// Handles a close report that no CloseConnection is waiting for, as after a cancelled connect. The
// stores are emptied so that nothing from the old connection is taken for new data. A non-zero
// code changes nothing.
void CCommCtrl::OnClosed(LPARAM code) {
    if (code != 0)
        return;
    m_state.SetState(kNotConnected);
    m_bitmap.Reset();
    m_testerInfo.Clear();
    m_fileList.Clear();
    UpdateConnectionDisplay();
}

// The error reports disconnect first and show their message afterwards. The box pumps messages,
// and with the link still open further reports could stack more boxes.
void CCommCtrl::OnScreenReport(WPARAM code, LPARAM report) {
    switch (report) {
    case kScreenImage: {
        if (!m_view)
            return;
        m_view->ShowLive();
        int first = -1, last = -1;
        bool changed = false;
        {
            // The I/O thread writes the same store, so the changed rows are read under its lock.
            // The lock is given up before the view is asked to repaint.
            MutexLock lock(m_bitmap.Mutex());
            changed = m_bitmap.GetChangedRows(&first, &last);
        }
        if (changed) {
            m_imageReceived = true;
            m_view->InvalidateRows(first, last);
            m_view->RefreshClock();
        }
        return;
    }
    case kScreenShort:
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, IDS_RESPONSE_CAPTION, 0);
        return;
    case kScreenBad:
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_BITMAP_INVALID, IDS_RESPONSE_CAPTION, 0);
        return;
    case kScreenAnalyzerError:
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_TESTER_ERROR_CODE, IDS_RESPONSE_CAPTION,
                         static_cast<std::uint32_t>(code));
        return;
    case kScreenNoReply: {
        // A link that falls silent after showing a picture is closed without a message; the box
        // appears when no picture ever came. The flag is read before Disconnect, whose event lets
        // a host connect again and so clear it.
        const bool silent = m_imageReceived;
        Disconnect();
        if (!silent)
            ShowErrorMessage(m_hWnd, IDS_NO_RESPONSE, IDS_RESPONSE_CAPTION, 0);
        return;
    }
    default:
        return;
    }
}

// Handles the toolbar's messages (map 1) and the control's own (map 0), including the I/O thread's
// CM_ reports, which are thereby processed on the window's thread. Messages that fall through,
// among them WM_SIZE after its layout, go on to the base class.
BOOL CCommCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lResult, DWORD mapId) {
    try {
        if (mapId == 1) {
            // From the toolbar.
            if (msg == WM_COMMAND && OnCommand(LOWORD(wParam))) {
                lResult = 0;
                return TRUE;
            }
            if (msg == WM_RBUTTONUP) {
                ShowContextMenu();
                lResult = 0;
                return TRUE;
            }
            return FALSE;
        }
        if (mapId == 0) {
            switch (msg) {
            case WM_INITDIALOG:
                OnInitDialog();
                lResult = TRUE;
                return TRUE;
            case WM_SIZE:
                Layout();
                break;
            case WM_ERASEBKGND:
                // Tells Windows that the background is done, so it is not filled before each
                // repaint.
                lResult = 1;
                return TRUE;
            case WM_SETCURSOR:
                // Windows asks for the cursor at each mouse move. Without this answer the wait
                // cursor set at the start of a wait would be lost at the first one.
                if (m_busy) {
                    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
                    lResult = TRUE;
                    return TRUE;
                }
                break;
            case WM_RBUTTONUP:
                ShowContextMenu();
                lResult = 0;
                return TRUE;
            case WM_COMMAND:
                if (OnCommand(LOWORD(wParam))) {
                    lResult = 0;
                    return TRUE;
                }
                break;
            case CM_CONNECT_RESULT:
                OnConnectResult(lParam);
                lResult = 0;
                return TRUE;
            case CM_CLOSED:
                OnClosed(lParam);
                lResult = 0;
                return TRUE;
            case CM_SCREEN:
                OnScreenReport(wParam, lParam);
                lResult = 0;
                return TRUE;
            case CM_TESTER_INFO:
                OnTesterInfo(wParam, lParam);
                lResult = 0;
                return TRUE;
            case CM_FILE_LIST:
                OnFileList(wParam, lParam);
                lResult = 0;
                return TRUE;
            default:
                break;
            }
        }
    } catch (...) {
        // No exception leaves a window procedure: the message counts as handled.
        lResult = 0;
        return TRUE;
    }
    return CComCompositeControl<CCommCtrl>::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                                 mapId);
}

} // namespace kvanalyzer
