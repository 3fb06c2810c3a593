#include "obddialogs/ClearEmissionsDlg.h"

#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {
constexpr UINT kStartMessage = 1147;
constexpr UINT kCancelMessage = 1148;
constexpr int kHiddenAtRun[] = {IDC_CLEAR_QUESTION,    IDC_CLEAR_ICON,       IDC_CLEAR_LIST_FIRST,
                                IDC_CLEAR_LIST_SECOND, IDC_CLEAR_LIST_THIRD, IDC_CLEAR_NOTE};
} // namespace

CClearEmissionsDlg::CClearEmissionsDlg()
    : CDialogImpl(IDD_CLEAR_EMISSIONS), startMessage_(kStartMessage) {}

CClearEmissionsDlg::~CClearEmissionsDlg() {
    if (doneIcon_)
        ::DestroyIcon(doneIcon_);
}

INT_PTR CClearEmissionsDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    active_ = FALSE;
    return result;
}

void CClearEmissionsDlg::SetIcon(HICON icon) {
    ::SendDlgItemMessageW(m_hWnd, IDC_CLEAR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void CClearEmissionsDlg::OnInitDialog(HWND hWnd) {
    active_ = TRUE;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_CLEAR_ANIMATION)) {
        animation_.SubclassWindow(placeholder);
        animation_.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF");
    }
    ShowChild(hWnd, IDC_CLEAR_ANIMATION, false);
    ShowChild(hWnd, IDC_CLEAR_DETAIL, false);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING));
    detailRect_ = ChildRect(hWnd, IDC_CLEAR_DETAIL);
    yesRect_ = ChildRect(hWnd, IDC_CLEAR_YES);
    cancelRect_ = ChildRect(hWnd, IDCANCEL);
    listTop_ = ChildRect(hWnd, IDC_CLEAR_LIST_FIRST).top;
    // The buttons and the question go up to the detail edit's row, and the
    // dialog loses what the buttons moved.
    MoveChild(hWnd, IDC_CLEAR_YES, yesRect_.left, detailRect_.top);
    MoveChild(hWnd, IDCANCEL, cancelRect_.left, detailRect_.top);
    MoveChild(hWnd, IDC_CLEAR_QUESTION, ChildRect(hWnd, IDC_CLEAR_QUESTION).left, detailRect_.top);
    const int moved = cancelRect_.top - detailRect_.top;
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    ::SetWindowPos(hWnd, nullptr, 0, 0, Width(window), Height(window) - moved,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    savedCursor_ = nullptr;
    phase_ = kAsking;
    result_ = 3;
}

void CClearEmissionsDlg::OnYes() {
    if (phase_ != kAsking)
        return;
    savedCursor_ = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    if (!savedCursor_)
        savedCursor_ = ::LoadCursor(nullptr, IDC_ARROW);
    ShowChild(m_hWnd, IDC_CLEAR_YES, false);
    const RECT yes = ChildRect(m_hWnd, IDC_CLEAR_YES);
    const RECT cancel = ChildRect(m_hWnd, IDCANCEL);
    MoveChild(m_hWnd, IDCANCEL, (yes.left + cancel.left) / 2, cancel.top);
    ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, CWString(IDS_CLEARING_EMISSIONS).c_str());
    for (int id : kHiddenAtRun)
        ShowChild(m_hWnd, id, false);
    ShowChild(m_hWnd, IDC_CLEAR_ANIMATION, true);
    animation_.Play();
    phase_ = kRunning;
    if (owner_)
        ::PostMessageW(owner_, startMessage_, 0, 0);
}

void CClearEmissionsDlg::OnCancel() {
    if (!active_)
        return;
    switch (phase_) {
    case kAsking:
        active_ = FALSE;
        result_ = 1;
        EndDialog(1);
        break;
    case kRunning:
        ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, CWString(IDS_CANCELING).c_str());
        result_ = 2;
        phase_ = kCancelling;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        if (owner_)
            ::SendMessageW(owner_, kCancelMessage, 0, 0);
        break;
    case kCancelling:
        break;
    case kDone:
        active_ = FALSE;
        RestoreCursor();
        EndDialog(result_);
        break;
    }
}

void CClearEmissionsDlg::StopAnimation() {
    animation_.Stop();
    ShowChild(m_hWnd, IDC_CLEAR_ANIMATION, false);
}

void CClearEmissionsDlg::RestoreCursor() {
    if (!savedCursor_)
        return;
    ::SetCursor(savedCursor_);
    savedCursor_ = nullptr;
}

void CClearEmissionsDlg::EnterDone(const wchar_t* text, HICON icon, INT_PTR result,
                                   bool showDetail) {
    StopAnimation();
    ::SetDlgItemTextW(m_hWnd, IDC_CLEAR_HEADING, text ? text : L"");
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    HWND detail = ::GetDlgItem(m_hWnd, IDC_CLEAR_DETAIL);
    if (showDetail && EditHoldsText(detail)) {
        // In the place of the list texts; the dialog keeps its size.
        MoveChild(m_hWnd, IDC_CLEAR_DETAIL, detailRect_.left, listTop_);
        ShowChild(m_hWnd, IDC_CLEAR_DETAIL, true);
    }
    SetIcon(icon);
    ShowChild(m_hWnd, IDC_CLEAR_ICON, true);
    RestoreCursor();
    phase_ = kDone;
    result_ = result;
}

void CClearEmissionsDlg::ShowResult(const wchar_t* text) {
    if (!active_ || !m_hWnd)
        return;
    EnterDone(text, ::LoadIcon(nullptr, IDI_ERROR), 3, true);
}

void CClearEmissionsDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CClearEmissionsDlg::ShowSuccess(const wchar_t* text) {
    if (!active_ || !m_hWnd)
        return;
    if (!doneIcon_)
        doneIcon_ = static_cast<HICON>(::LoadImageW(
            Resources(), MAKEINTRESOURCEW(IDI_OPERATION_DONE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EnterDone(text, doneIcon_, 0, false);
}

void CClearEmissionsDlg::SetDetailLines(const CWString* lines, int count) {
    if (m_hWnd)
        SetEditLines(::GetDlgItem(m_hWnd, IDC_CLEAR_DETAIL), lines, count);
}

void CClearEmissionsDlg::Finish() {
    active_ = FALSE;
    RestoreCursor();
    if (m_hWnd)
        EndDialog(result_);
}

void CClearEmissionsDlg::Dismiss() {
    active_ = FALSE;
    result_ = 1;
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
        if (!savedCursor_)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        animation_.Stop();
        if (animation_.m_hWnd)
            animation_.UnsubclassWindow();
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
