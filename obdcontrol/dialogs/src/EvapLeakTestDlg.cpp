/*
 * Drives a modal dialog that asks before a leak test is enabled, then shows it running and its
 * outcome. Yes takes m_phase from kAsking to kRunning and posts a message to the owner; the owner
 * answers with ShowResult or ShowSuccessId, and EnterDone ends in kDone, where the button closes
 * the dialog. m_result carries the end value through this: 0 success, 1 declined, cancelled or
 * dismissed, 2 a failed result or none. The window opens shortened and grows back to its template
 * size only if there is detail text.
 */
#include "obddialogs/EvapLeakTestDlg.h"

#include "ControlMessages.h"
#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {} // namespace

CEvapLeakTestDlg::CEvapLeakTestDlg() : CDialogImpl(IDD_EVAP_LEAK_TEST) {}

INT_PTR CEvapLeakTestDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    m_active = FALSE;
    return result;
}

void CEvapLeakTestDlg::SetIcon(HICON icon) {
    ::SendDlgItemMessageW(m_hWnd, IDC_LEAK_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void CEvapLeakTestDlg::OnInitDialog(HWND hWnd) {
    m_active = TRUE;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_LEAK_ANIMATION)) {
        m_animation.SubclassWindow(placeholder);
        m_animation.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF");
    }
    ShowChild(hWnd, IDC_LEAK_ANIMATION, false);
    ShowChild(hWnd, IDC_LEAK_DETAIL, false);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING));
    // These template places are needed twice: for the moves below and, unchanged, by EnterDone
    // when it grows the dialog back.
    m_detailRect = ChildRect(hWnd, IDC_LEAK_DETAIL);
    m_yesRect = ChildRect(hWnd, IDC_LEAK_YES);
    m_cancelRect = ChildRect(hWnd, IDCANCEL);
    MoveChild(hWnd, IDC_LEAK_YES, m_yesRect.left, m_detailRect.top);
    MoveChild(hWnd, IDCANCEL, m_cancelRect.left, m_detailRect.top);
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    m_initialWidth = Width(window);
    m_initialHeight = Height(window);
    // If Cancel sits at 200 and the edit at 90, the window loses 110; m_initialHeight keeps the
    // full value.
    const int moved = m_cancelRect.top - m_detailRect.top;
    ::SetWindowPos(hWnd, nullptr, 0, 0, m_initialWidth, m_initialHeight - moved,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_savedCursor = nullptr;
    m_phase = kAsking;
    m_result = 2;
}

void CEvapLeakTestDlg::OnYes() {
    if (m_phase != kAsking)
        return;
    m_savedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    // A null m_savedCursor means no busy cursor to WM_SETCURSOR, so the arrow is kept when
    // SetCursor had none to return.
    if (!m_savedCursor)
        m_savedCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ShowChild(m_hWnd, IDC_LEAK_YES, false);
    const RECT yes = ChildRect(m_hWnd, IDC_LEAK_YES);
    const RECT cancel = ChildRect(m_hWnd, IDCANCEL);
    MoveChild(m_hWnd, IDCANCEL, (yes.left + cancel.left) / 2, cancel.top);
    ::SetDlgItemTextW(m_hWnd, IDC_LEAK_HEADING, CWString(IDS_ENABLING_LEAK_TEST).c_str());
    ShowChild(m_hWnd, IDC_LEAK_QUESTION, false);
    ShowChild(m_hWnd, IDC_LEAK_ICON, false);
    ShowChild(m_hWnd, IDC_LEAK_ANIMATION, true);
    m_animation.Play();
    m_phase = kRunning;
    if (m_owner)
        ::PostMessageW(m_owner, WM_OBD_LEAK_CONFIRMED, 0, 0);
}

void CEvapLeakTestDlg::OnCancel() {
    if (!m_active)
        return;
    switch (m_phase) {
    case kAsking:
        m_active = FALSE;
        m_result = 1;
        EndDialog(1);
        break;
    case kRunning:
        // The controller decides what follows; the dialog stays as it is.
        m_result = 1;
        // The owner handles this before the call returns. The phase stays kRunning, so a later
        // result is still shown and replaces the 1 set above.
        if (m_owner)
            ::SendMessageW(m_owner, WM_OBD_LEAK_CANCEL, 0, 0);
        break;
    case kDone:
        m_active = FALSE;
        RestoreCursor();
        EndDialog(m_result);
        break;
    }
}

void CEvapLeakTestDlg::RestoreCursor() {
    if (!m_savedCursor)
        return;
    ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
}

void CEvapLeakTestDlg::EnterDone(const wchar_t* text, HICON icon, INT_PTR result) {
    m_animation.Stop();
    ShowChild(m_hWnd, IDC_LEAK_ANIMATION, false);
    ::SetDlgItemTextW(m_hWnd, IDC_LEAK_HEADING, text ? text : L"");
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    // Only detail text set before this point counts. Without it the dialog keeps its short size
    // and the button its midway place.
    if (EditHoldsText(::GetDlgItem(m_hWnd, IDC_LEAK_DETAIL))) {
        // Back to the initial size, the edit at its template place and
        // Close centred on the initial button row.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_initialWidth, m_initialHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        MoveChild(m_hWnd, IDC_LEAK_DETAIL, m_detailRect.left, m_detailRect.top);
        ShowChild(m_hWnd, IDC_LEAK_DETAIL, true);
        // The template row is used here: left edges of 60 and 160 give 110.
        MoveChild(m_hWnd, IDCANCEL, (m_yesRect.left + m_cancelRect.left) / 2, m_cancelRect.top);
    }
    SetIcon(icon);
    ShowChild(m_hWnd, IDC_LEAK_ICON, true);
    // Clearing the saved cursor also stops WM_SETCURSOR from forcing the busy one.
    RestoreCursor();
    m_phase = kDone;
    m_result = result;
}

void CEvapLeakTestDlg::ShowResult(const wchar_t* text) {
    if (!m_active || !m_hWnd)
        return;
    // m_warning changes the icon only; the end value is 2 either way.
    EnterDone(text, ::LoadIcon(nullptr, m_warning ? IDI_WARNING : IDI_ERROR), 2);
}

void CEvapLeakTestDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CEvapLeakTestDlg::ShowSuccessId(UINT id) {
    if (!m_active || !m_hWnd)
        return;
    if (!m_doneIcon)
        m_doneIcon.reset(static_cast<HICON>(::LoadImageW(
            Resources(), MAKEINTRESOURCEW(IDI_OPERATION_DONE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    EnterDone(CWString(id).c_str(), m_doneIcon.get(), 0);
}

void CEvapLeakTestDlg::SetDetailLines(const CWString* lines, int count) {
    if (m_hWnd)
        SetEditLines(::GetDlgItem(m_hWnd, IDC_LEAK_DETAIL), lines, count);
}

// Ends with the value reached so far: 2 if neither a result nor a cancel came, 1 after a cancel
// during the run.
void CEvapLeakTestDlg::Finish() {
    m_active = FALSE;
    RestoreCursor();
    if (m_hWnd)
        EndDialog(m_result);
}

// Ends with 1 in any phase, even over a shown success.
void CEvapLeakTestDlg::Dismiss() {
    RestoreCursor();
    m_active = FALSE;
    m_result = 1;
    if (m_hWnd)
        EndDialog(1);
}

BOOL CEvapLeakTestDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        lResult = TRUE;
        return TRUE;
    case WM_SETCURSOR:
        if (!m_savedCursor)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        m_animation.Stop();
        if (m_animation.m_hWnd)
            m_animation.UnsubclassWindow();
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_LEAK_YES) {
            OnYes();
        } else if (LOWORD(wParam) == IDCANCEL) {
            // Escape and the close box arrive as IDCANCEL too, so they follow the same phase rules
            // as the button.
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
