/*
 * Runs the confirm, run and result steps of a modal dialog for clearing emission data, with
 * m_phase deciding what Cancel does in each. Yes moves kAsking to kRunning and posts the start
 * message to the owner, which reports back through ShowResult or ShowSuccess; both go through
 * EnterDone to kDone. A cancel during the run is sent to the owner, and the dialog waits in
 * kCancelling. m_result follows the phases and becomes the end value: 0 success, 1 declined or
 * dismissed, 2 cancelled, 3 error or no result.
 */
#include "obddialogs/ClearEmissionsDlg.h"

#include "ControlMessages.h"
#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {
// EnterDone brings back only the icon of these, with a new image; the hidden list texts make room
// for the detail edit.
constexpr int kHiddenAtRun[] = {IDC_CLEAR_QUESTION,    IDC_CLEAR_ICON,       IDC_CLEAR_LIST_FIRST,
                                IDC_CLEAR_LIST_SECOND, IDC_CLEAR_LIST_THIRD, IDC_CLEAR_NOTE};
} // namespace

CClearEmissionsDlg::CClearEmissionsDlg()
    : CDialogImpl(IDD_CLEAR_EMISSIONS), m_startMessage(WM_OBD_CLEAR_CONFIRMED) {}

INT_PTR CClearEmissionsDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    m_active = FALSE;
    return result;
}

void CClearEmissionsDlg::SetIcon(HICON icon) {
    ::SendDlgItemMessageW(m_hWnd, IDC_CLEAR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void CClearEmissionsDlg::OnInitDialog(HWND hWnd) {
    m_active = TRUE;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_CLEAR_ANIMATION)) {
        m_animation.SubclassWindow(placeholder);
        m_animation.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF");
    }
    ShowChild(hWnd, IDC_CLEAR_ANIMATION, false);
    ShowChild(hWnd, IDC_CLEAR_DETAIL, false);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING));
    // Measured before anything moves, since later steps need the template places; a hidden child
    // still has its rectangle.
    m_detailRect = ChildRect(hWnd, IDC_CLEAR_DETAIL);
    m_yesRect = ChildRect(hWnd, IDC_CLEAR_YES);
    m_cancelRect = ChildRect(hWnd, IDCANCEL);
    m_listTop = ChildRect(hWnd, IDC_CLEAR_LIST_FIRST).top;
    // The buttons and the question go up to the detail edit's row, and the
    // dialog loses what the buttons moved.
    MoveChild(hWnd, IDC_CLEAR_YES, m_yesRect.left, m_detailRect.top);
    MoveChild(hWnd, IDCANCEL, m_cancelRect.left, m_detailRect.top);
    MoveChild(hWnd, IDC_CLEAR_QUESTION, ChildRect(hWnd, IDC_CLEAR_QUESTION).left, m_detailRect.top);
    // With the detail edit at 100 and Cancel at 220, the buttons moved up 120 and a window 300
    // high becomes 180.
    const int moved = m_cancelRect.top - m_detailRect.top;
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    ::SetWindowPos(hWnd, nullptr, 0, 0, Width(window), Height(window) - moved,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_savedCursor = nullptr;
    m_phase = kAsking;
    m_result = 3;
}

void CClearEmissionsDlg::OnYes() {
    if (m_phase != kAsking)
        return;
    m_savedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    // SetCursor returns null when there was no cursor; the arrow stands in because a null
    // m_savedCursor means "not busy" to WM_SETCURSOR.
    if (!m_savedCursor)
        m_savedCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ShowChild(m_hWnd, IDC_CLEAR_YES, false);
    const RECT yes = ChildRect(m_hWnd, IDC_CLEAR_YES);
    const RECT cancel = ChildRect(m_hWnd, IDCANCEL);
    // A left edge of 40 for Yes and 140 for Cancel puts Cancel at 90, between the two; the hidden
    // Yes can still be measured.
    MoveChild(m_hWnd, IDCANCEL, (yes.left + cancel.left) / 2, cancel.top);
    ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, CWString(IDS_CLEARING_EMISSIONS).c_str());
    for (int id : kHiddenAtRun)
        ShowChild(m_hWnd, id, false);
    ShowChild(m_hWnd, IDC_CLEAR_ANIMATION, true);
    m_animation.Play();
    m_phase = kRunning;
    // Posted, so the click does not wait for the owner's work.
    if (m_owner)
        ::PostMessageW(m_owner, m_startMessage, 0, 0);
}

void CClearEmissionsDlg::OnCancel() {
    if (!m_active)
        return;
    switch (m_phase) {
    case kAsking:
        m_active = FALSE;
        m_result = 1;
        EndDialog(1);
        break;
    case kRunning:
        ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, CWString(IDS_CANCELING).c_str());
        m_result = 2;
        // Phase and result are set before the message is sent, because the owner handles it inside
        // the call and may already show a result or end the dialog.
        m_phase = kCancelling;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        if (m_owner)
            ::SendMessageW(m_owner, WM_OBD_CLEAR_CANCEL, 0, 0);
        break;
    case kCancelling:
        break;
    case kDone:
        m_active = FALSE;
        RestoreCursor();
        EndDialog(m_result);
        break;
    }
}

void CClearEmissionsDlg::StopAnimation() {
    m_animation.Stop();
    ShowChild(m_hWnd, IDC_CLEAR_ANIMATION, false);
}

void CClearEmissionsDlg::RestoreCursor() {
    if (!m_savedCursor)
        return;
    ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
}

void CClearEmissionsDlg::EnterDone(const wchar_t* text, HICON icon, INT_PTR result,
                                   bool showDetail) {
    StopAnimation();
    ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, text ? text : L"");
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    HWND detail = ::GetDlgItem(m_hWnd, IDC_CLEAR_DETAIL);
    // SetDetailLines must run before the result is shown: an edit still empty here stays hidden.
    if (showDetail && EditHoldsText(detail)) {
        // In the place of the list texts; the dialog keeps its size.
        MoveChild(m_hWnd, IDC_CLEAR_DETAIL, m_detailRect.left, m_listTop);
        ShowChild(m_hWnd, IDC_CLEAR_DETAIL, true);
    }
    SetIcon(icon);
    ShowChild(m_hWnd, IDC_CLEAR_ICON, true);
    RestoreCursor();
    m_phase = kDone;
    m_result = result;
}

void CClearEmissionsDlg::ShowResult(const wchar_t* text) {
    if (!m_active || !m_hWnd)
        return;
    EnterDone(text, ::LoadIcon(nullptr, IDI_ERROR), 3, true);
}

void CClearEmissionsDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CClearEmissionsDlg::ShowSuccess(const wchar_t* text) {
    if (!m_active || !m_hWnd)
        return;
    if (!m_doneIcon)
        m_doneIcon.reset(static_cast<HICON>(::LoadImageW(
            Resources(), MAKEINTRESOURCEW(IDI_OPERATION_DONE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    EnterDone(text, m_doneIcon.get(), 0, false);
}

void CClearEmissionsDlg::SetDetailLines(const CWString* lines, int count) {
    if (m_hWnd)
        SetEditLines(::GetDlgItem(m_hWnd, IDC_CLEAR_DETAIL), lines, count);
}

void CClearEmissionsDlg::Finish() {
    m_active = FALSE;
    RestoreCursor();
    // The value is whatever the phases left: 3 after Yes alone, 2 after a cancel, else that of the
    // shown result.
    if (m_hWnd)
        EndDialog(m_result);
}

void CClearEmissionsDlg::Dismiss() {
    m_active = FALSE;
    m_result = 1;
    if (m_hWnd)
        EndDialog(1);
}

BOOL CClearEmissionsDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        lResult = TRUE;
        return TRUE;
    case WM_SETCURSOR:
        // A saved cursor marks the busy time; handling the message then keeps the default
        // processing from putting the normal cursor back.
        if (!m_savedCursor)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        m_animation.Stop();
        // The dialog gets WM_DESTROY before its children go, so the placeholder can still be
        // released for the next opening.
        if (m_animation.m_hWnd)
            m_animation.UnsubclassWindow();
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_CLEAR_YES) {
            OnYes();
        } else if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
        } else {
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
