/*
 * Runs the modal dialog shown while a connection is made. It does not connect itself: it posts
 * requests to the control window and is told the outcome through Complete, ShowFailure, ShowResult
 * or End. Status lines go into a queue under a lock and are written when a posted message or an
 * outcome flushes them. The flags for open, connecting, cancelled and completing decide which
 * calls still have an effect and what Cancel does.
 */
#include "ConnectDialog.h"

#include "ControlMessages.h"
#include "ViewIds.h"

#include "kvatlwin/Module.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

namespace {

constexpr UINT kConnectTemplate = 212;
constexpr int kCancel = IDCANCEL;
constexpr int kUpperText = 363;
constexpr int kDeviceName = 248;
// Line i is the control with id 249 + i, so the template has to number the line controls
// consecutively.
constexpr int kFirstLine = 249;
constexpr int kStatusLabel = 351;
constexpr int kIcon = 354;
constexpr int kAnimation = 355;
constexpr UINT kErrorIcon = 378;
// Queued status lines are waiting.
constexpr UINT kLinesQueued = WM_USER + 142;
constexpr UINT_PTR kCompleteTimer = 1;
constexpr UINT_PTR kFailureTimer = 2;
constexpr UINT kClose = 111;
// String ids in the order of the lines they fill, so the order here is the order on screen.
constexpr UINT kTroubleshooting[CConnectDialog::kLineCount] = {598, 653, 599, 600, 601, 602, 603};

} // namespace

CConnectDialog::CConnectDialog() : kvatl::CDialogImpl(kConnectTemplate) {}

INT_PTR CConnectDialog::Run(HWND owner, HWND control) {
    m_control = control;
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        // Lines left over from an earlier run must not show up in this one.
        m_pendingLines.clear();
    }
    const INT_PTR result = DoModal(owner);
    m_open = false;
    // The dialog's window, whose static showed it, is gone.
    m_errorIcon.reset();
    return result;
}

// Lines that arrive while the dialog is not open are dropped. The others are queued and announced
// with a posted message, so the caller does not wait for the window to draw them.
void CConnectDialog::AddStatusLine(const wchar_t* text) {
    if (!m_open)
        return;
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        m_pendingLines.emplace_back(text ? text : L"");
    }
    if (HWND window = m_hWnd)
        ::PostMessageW(window, kLinesQueued, 0, 0);
}

void CConnectDialog::AddStatusLineId(UINT id) {
    AddStatusLine(CWString(id).c_str());
}

void CConnectDialog::FlushLines() {
    std::deque<std::wstring> lines;
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        // Swapping keeps the lock short. Writing a line sends window messages, and holding the
        // lock during that would block whoever adds the next line.
        lines.swap(m_pendingLines);
    }
    for (const std::wstring& line : lines)
        WriteLine(line);
}

void CConnectDialog::WriteLine(const std::wstring& text) {
    if (!m_hWnd)
        return;
    if (m_lineCount < kLineCount) {
        ::SetDlgItemTextW(m_hWnd, kFirstLine + m_lineCount, text.c_str());
        ++m_lineCount;
        return;
    }
    // Full: the lines move up; a line whose successor is empty keeps its text.
    for (int i = 0; i < kLineCount - 1; ++i) {
        wchar_t below[1024] = {};
        ::GetDlgItemTextW(m_hWnd, kFirstLine + i + 1, below, 1024);
        // With three lines "a", "" and "c" and a new "d", the first keeps "a", the second takes
        // "c" and the last becomes "d".
        if (below[0])
            ::SetDlgItemTextW(m_hWnd, kFirstLine + i, below);
    }
    ::SetDlgItemTextW(m_hWnd, kFirstLine + kLineCount - 1, text.c_str());
}

void CConnectDialog::StopAnimation() {
    m_animation.Stop();
    ::ShowWindow(::GetDlgItem(m_hWnd, kAnimation), SW_HIDE);
}

void CConnectDialog::ShowErrorIcon() {
    // Loaded once for each run. The static does not take ownership, so Run frees the icon after
    // the window is gone.
    if (!m_errorIcon)
        m_errorIcon.reset(static_cast<HICON>(::LoadImageW(
            kvatl::ModuleInstance(), MAKEINTRESOURCEW(kErrorIcon), IMAGE_ICON, 0, 0, 0)));
    HWND icon = ::GetDlgItem(m_hWnd, kIcon);
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(m_errorIcon.get()), 0);
    ::ShowWindow(icon, SW_SHOW);
}

void CConnectDialog::RestoreCursor() {
    // The flag also tells WM_SETCURSOR to keep the busy cursor, so clearing it hands the cursor
    // back to normal handling. A second call does nothing.
    if (m_cursorSaved) {
        ::SetCursor(m_savedCursor);
        m_cursorSaved = false;
        m_savedCursor = nullptr;
    }
}

void CConnectDialog::Finish(INT_PTR result) {
    RestoreCursor();
    ::KillTimer(m_hWnd, kCompleteTimer);
    ::KillTimer(m_hWnd, kFailureTimer);
    // Cleared before the dialog ends, so that lines arriving from here on are dropped.
    m_open = false;
    EndDialog(result);
}

void CConnectDialog::Complete(const wchar_t* finalLine) {
    if (!m_open || !m_hWnd || m_completing)
        return;
    // From here on Cancel, a late failure and a second Complete are ignored, and the timer below
    // closes the dialog.
    m_completing = true;
    // Lines still waiting belong before the final one.
    FlushLines();
    WriteLine(finalLine ? finalLine : CWString(IDS_CONNECTED).c_str());
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kCancel), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kIcon), SW_SHOW);
    ::UpdateWindow(m_hWnd);
    ::SetTimer(m_hWnd, kCompleteTimer, kCompletePauseMs, nullptr);
}

// Only the first failure of an attempt counts, since m_connecting is cleared below. The reason is
// shown at once, and the timer later replaces the status lines with the troubleshooting list.
void CConnectDialog::ShowFailure(const wchar_t* text) {
    if (!m_open || !m_hWnd || !m_connecting || m_completing)
        return;
    FlushLines();
    const std::wstring reason = text ? text : L"";
    WriteLine(reason);
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kStatusLabel), SW_SHOW);
    ShowErrorIcon();
    // The troubleshooting list takes the status lines after the pause; the
    // reason stays readable above it.
    ::SetDlgItemTextW(m_hWnd, kUpperText, reason.c_str());
    // From now on Cancel closes the dialog instead of asking the control to stop.
    m_connecting = false;
    ::SetTimer(m_hWnd, kFailureTimer, kFailurePauseMs, nullptr);
}

void CConnectDialog::ShowFailureId(UINT id) {
    ShowFailure(CWString(id).c_str());
}

void CConnectDialog::ShowTroubleshooting() {
    for (int i = 0; i < kLineCount; ++i)
        ::SetDlgItemTextW(m_hWnd, kFirstLine + i, CWString(kTroubleshooting[i]).c_str());
    HWND cancel = ::GetDlgItem(m_hWnd, kCancel);
    ::SetWindowTextW(cancel, CWString(kClose).c_str());
    ::EnableWindow(cancel, TRUE);
    RestoreCursor();
}

// For a failure that needs no troubleshooting list: the message takes the place of the device name
// and the status lines, and Cancel closes the dialog right away.
void CConnectDialog::ShowPlainFailure(UINT id) {
    if (!m_open || !m_hWnd || m_completing)
        return;
    HWND upper = ::GetDlgItem(m_hWnd, kUpperText);
    ::SetWindowTextW(upper, CWString(id).c_str());
    // The window rectangle is in screen coordinates, while moving a child needs those of its
    // parent, so it is mapped before the text is made 100 pixels taller.
    RECT rc{};
    ::GetWindowRect(upper, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    ::MoveWindow(upper, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top + 100, TRUE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kDeviceName), SW_HIDE);
    for (int i = 0; i < kLineCount - 1; ++i)
        ::ShowWindow(::GetDlgItem(m_hWnd, kFirstLine + i), SW_HIDE);
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kStatusLabel), SW_HIDE);
    ShowErrorIcon();
    ::EnableWindow(::GetDlgItem(m_hWnd, kCancel), TRUE);
    RestoreCursor();
    m_connecting = false;
}

// The outcome arrives as text only, so the case of no device is recognised by comparing with the
// resource string. If that string cannot be loaded, the text is shown as an ordinary failure.
void CConnectDialog::ShowResult(const wchar_t* text) {
    const CWString noDevice(IDS_NO_DEVICE_SELECTED);
    if (text && !noDevice.empty() && noDevice == text)
        ShowPlainFailure(IDS_NO_DEVICE_SELECTED);
    else
        ShowFailure(text);
}

// Closes at once, without the pause that Complete makes.
void CConnectDialog::End(INT_PTR result) {
    if (m_open && m_hWnd)
        Finish(result);
}

void CConnectDialog::OnInit() {
    m_open = true;
    ::SetDlgItemTextW(m_hWnd, kDeviceName, m_deviceText.c_str());
    ::ShowWindow(::GetDlgItem(m_hWnd, kIcon), SW_HIDE);
    m_connecting = true;
    m_cancelled = false;
    m_completing = false;
    if (HWND strip = ::GetDlgItem(m_hWnd, kAnimation)) {
        m_animation.SubclassWindow(strip);
        if (m_animation.LoadResource(MAKEINTRESOURCEW(IDR_GIF_PROGRESS), L"GIF"))
            m_animation.Play();
    }
    for (int i = 0; i < kLineCount; ++i)
        ::SetDlgItemTextW(m_hWnd, kFirstLine + i, L"");
    // WriteLine uses this as the index of the next free line, so it has to be zero before the
    // queue is flushed.
    m_lineCount = 0;
    FlushLines();
    // Posted and not sent, so the initialisation here is finished before the dialog's thread can
    // handle the request.
    if (m_control)
        ::PostMessageW(m_control, WM_OBD_CONNECT_REQUEST, 0, 0);
    m_savedCursor = ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)));
    m_cursorSaved = true;
}

// While connecting, the first Cancel only asks the control to stop, and the dialog stays open
// until an outcome arrives; further ones are ignored. After a failure Cancel closes the dialog.
void CConnectDialog::OnCancel() {
    if (m_completing)
        return;
    if (m_connecting) {
        if (m_cancelled)
            return;
        if (m_control)
            ::PostMessageW(m_control, WM_OBD_CONNECT_CANCEL, 0, 0);
        m_cancelled = true;
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        ::EnableWindow(::GetDlgItem(m_hWnd, kCancel), FALSE);
        m_animation.Stop(); // its last frame stays visible
        return;
    }
    Finish(IDCANCEL);
}

BOOL CConnectDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case kLinesQueued:
        FlushLines();
        return TRUE;
    case WM_OBD_DIALOG_CLOSE:
        Finish(IDOK);
        return TRUE;
    case WM_TIMER:
        // Success ends the dialog with 0, which differs from both IDOK and IDCANCEL.
        if (wParam == kCompleteTimer) {
            Finish(0);
            return TRUE;
        }
        // A window timer repeats until it is killed, and the list is to be written once.
        if (wParam == kFailureTimer) {
            ::KillTimer(hWnd, kFailureTimer);
            ShowTroubleshooting();
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    // This message comes with each mouse move, and default handling would put the normal cursor
    // back, so the busy cursor is set again for as long as one is saved.
    case WM_SETCURSOR:
        if (!m_cursorSaved)
            return FALSE;
        ::SetCursor(::LoadCursorW(
            nullptr, reinterpret_cast<LPCWSTR>(m_cancelled ? IDC_WAIT : IDC_APPSTARTING)));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        m_animation.Stop();
        // The subclass is removed while the window still exists.
        if (m_animation.m_hWnd)
            m_animation.UnsubclassWindow();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
