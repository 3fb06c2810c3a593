#include "obddialogs/EvapLeakTestDlg.h"

#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {
constexpr UINT kStartMessage = 1150;
constexpr UINT kCancelMessage = 1151;
} // namespace

CEvapLeakTestDlg::CEvapLeakTestDlg() : CDialogImpl(IDD_EVAP_LEAK_TEST) {}

CEvapLeakTestDlg::~CEvapLeakTestDlg() {
    if (doneIcon_)
        ::DestroyIcon(doneIcon_);
}

INT_PTR CEvapLeakTestDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    active_ = FALSE;
    return result;
}

void CEvapLeakTestDlg::SetIcon(HICON icon) {
    ::SendDlgItemMessageW(m_hWnd, IDC_LEAK_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void CEvapLeakTestDlg::OnInitDialog(HWND hWnd) {
    active_ = TRUE;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_LEAK_ANIMATION)) {
        animation_.SubclassWindow(placeholder);
        animation_.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF");
    }
    ShowChild(hWnd, IDC_LEAK_ANIMATION, false);
    ShowChild(hWnd, IDC_LEAK_DETAIL, false);
    SetIcon(::LoadIcon(nullptr, IDI_WARNING));
    detailRect_ = ChildRect(hWnd, IDC_LEAK_DETAIL);
    yesRect_ = ChildRect(hWnd, IDC_LEAK_YES);
    cancelRect_ = ChildRect(hWnd, IDCANCEL);
    MoveChild(hWnd, IDC_LEAK_YES, yesRect_.left, detailRect_.top);
    MoveChild(hWnd, IDCANCEL, cancelRect_.left, detailRect_.top);
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    initialWidth_ = Width(window);
    initialHeight_ = Height(window);
    const int moved = cancelRect_.top - detailRect_.top;
    ::SetWindowPos(hWnd, nullptr, 0, 0, initialWidth_, initialHeight_ - moved,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    savedCursor_ = nullptr;
    phase_ = kAsking;
    result_ = 2;
}

void CEvapLeakTestDlg::OnYes() {
    if (phase_ != kAsking)
        return;
    savedCursor_ = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    if (!savedCursor_)
        savedCursor_ = ::LoadCursor(nullptr, IDC_ARROW);
    ShowChild(m_hWnd, IDC_LEAK_YES, false);
    const RECT yes = ChildRect(m_hWnd, IDC_LEAK_YES);
    const RECT cancel = ChildRect(m_hWnd, IDCANCEL);
    MoveChild(m_hWnd, IDCANCEL, (yes.left + cancel.left) / 2, cancel.top);
    ::SetDlgItemTextW(m_hWnd, IDC_LEAK_HEADING, CWString(IDS_ENABLING_LEAK_TEST).c_str());
    ShowChild(m_hWnd, IDC_LEAK_QUESTION, false);
    ShowChild(m_hWnd, IDC_LEAK_ICON, false);
    ShowChild(m_hWnd, IDC_LEAK_ANIMATION, true);
    animation_.Play();
    phase_ = kRunning;
    if (owner_)
        ::PostMessageW(owner_, kStartMessage, 0, 0);
}

void CEvapLeakTestDlg::OnCancel() {
    if (!active_)
        return;
    switch (phase_) {
    case kAsking:
        active_ = FALSE;
        result_ = 1;
        EndDialog(1);
        break;
    case kRunning:
        // The controller decides what follows; the dialog stays as it is.
        result_ = 1;
        if (owner_)
            ::SendMessageW(owner_, kCancelMessage, 0, 0);
        break;
    case kDone:
        active_ = FALSE;
        RestoreCursor();
        EndDialog(result_);
        break;
    }
}

void CEvapLeakTestDlg::RestoreCursor() {
    if (!savedCursor_)
        return;
    ::SetCursor(savedCursor_);
    savedCursor_ = nullptr;
}

void CEvapLeakTestDlg::EnterDone(const wchar_t* text, HICON icon, INT_PTR result) {
    animation_.Stop();
    ShowChild(m_hWnd, IDC_LEAK_ANIMATION, false);
    ::SetDlgItemTextW(m_hWnd, IDC_LEAK_HEADING, text ? text : L"");
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    if (EditHoldsText(::GetDlgItem(m_hWnd, IDC_LEAK_DETAIL))) {
        // Back to the initial size, the edit at its template place and
        // Close centred on the initial button row.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, initialWidth_, initialHeight_,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        MoveChild(m_hWnd, IDC_LEAK_DETAIL, detailRect_.left, detailRect_.top);
        ShowChild(m_hWnd, IDC_LEAK_DETAIL, true);
        MoveChild(m_hWnd, IDCANCEL, (yesRect_.left + cancelRect_.left) / 2, cancelRect_.top);
    }
    SetIcon(icon);
    ShowChild(m_hWnd, IDC_LEAK_ICON, true);
    RestoreCursor();
    phase_ = kDone;
    result_ = result;
}

void CEvapLeakTestDlg::ShowResult(const wchar_t* text) {
    if (!active_ || !m_hWnd)
        return;
    EnterDone(text, ::LoadIcon(nullptr, warning_ ? IDI_WARNING : IDI_ERROR), 2);
}

void CEvapLeakTestDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CEvapLeakTestDlg::ShowSuccessId(UINT id) {
    if (!active_ || !m_hWnd)
        return;
    if (!doneIcon_)
        doneIcon_ = static_cast<HICON>(::LoadImageW(
            Resources(), MAKEINTRESOURCEW(IDI_OPERATION_DONE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EnterDone(CWString(id).c_str(), doneIcon_, 0);
}

void CEvapLeakTestDlg::SetDetailLines(const CWString* lines, int count) {
    if (m_hWnd)
        SetEditLines(::GetDlgItem(m_hWnd, IDC_LEAK_DETAIL), lines, count);
}

void CEvapLeakTestDlg::Finish() {
    active_ = FALSE;
    RestoreCursor();
    if (m_hWnd)
        EndDialog(result_);
}

void CEvapLeakTestDlg::Dismiss() {
    RestoreCursor();
    active_ = FALSE;
    result_ = 1;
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
        if (LOWORD(wParam) == IDC_LEAK_YES) {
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
