#include "obddialogs/RetrievingDataDlg.h"

#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {
// To the dialog itself: status lines posted from another thread wait.
constexpr UINT kPostedLines = WM_APP + 1;
constexpr int kLineChars = 1024;
} // namespace

CRetrievingDataDlg::CRetrievingDataDlg() : CDialogImpl(IDD_RETRIEVING_DATA) {}

INT_PTR CRetrievingDataDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    active_ = FALSE;
    std::lock_guard<std::mutex> guard(postedLock_);
    posted_.clear();
    return result;
}

void CRetrievingDataDlg::OnInitDialog(HWND hWnd) {
    active_ = TRUE;
    ShowChild(hWnd, IDC_RETRIEVING_ICON, false);
    cancellable_ = TRUE;
    for (int i = 0; i < kLines; ++i)
        ::SetDlgItemTextW(hWnd, IDC_RETRIEVING_LINE_FIRST + i, L"");
    nextLine_ = 0;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_RETRIEVING_ANIMATION)) {
        animation_.SubclassWindow(placeholder);
        if (animation_.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF"))
            animation_.Play();
    }
    if (owner_ && startMessage_)
        ::PostMessageW(owner_, startMessage_, 0, 0);
    savedCursor_ = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    if (!savedCursor_)
        savedCursor_ = ::LoadCursor(nullptr, IDC_ARROW);
}

void CRetrievingDataDlg::AddStatusLine(const wchar_t* text) {
    if (!active_ || !m_hWnd)
        return;
    if (nextLine_ < kLines) {
        ::SetDlgItemTextW(m_hWnd, IDC_RETRIEVING_LINE_FIRST + nextLine_, text ? text : L"");
        ++nextLine_;
        return;
    }
    // Scroll: each line moves up one; an empty line leaves the one above.
    for (int i = 1; i < kLines; ++i) {
        wchar_t line[kLineChars] = {};
        if (::GetDlgItemTextW(m_hWnd, IDC_RETRIEVING_LINE_FIRST + i, line, kLineChars) > 0)
            ::SetDlgItemTextW(m_hWnd, IDC_RETRIEVING_LINE_FIRST + i - 1, line);
    }
    ::SetDlgItemTextW(m_hWnd, IDC_RETRIEVING_LINE_FIRST + kLines - 1, text ? text : L"");
}

void CRetrievingDataDlg::AddStatusLineId(UINT id) {
    AddStatusLine(CWString(id).c_str());
}

void CRetrievingDataDlg::PostStatusLine(const wchar_t* text) {
    if (!active_)
        return;
    {
        std::lock_guard<std::mutex> guard(postedLock_);
        posted_.emplace_back(text ? text : L"");
    }
    if (HWND window = m_hWnd)
        ::PostMessageW(window, kPostedLines, 0, 0);
}

void CRetrievingDataDlg::FlushPosted() {
    std::deque<CWString> lines;
    {
        std::lock_guard<std::mutex> guard(postedLock_);
        lines.swap(posted_);
    }
    for (const CWString& line : lines)
        AddStatusLine(line.c_str());
}

void CRetrievingDataDlg::ShowResult(const wchar_t* text) {
    if (!active_ || !m_hWnd)
        return;
    // Lines still on their way come before the result.
    FlushPosted();
    animation_.Stop();
    ShowChild(m_hWnd, IDC_RETRIEVING_ANIMATION, false);
    ShowChild(m_hWnd, IDC_RETRIEVING_HEADING, false);
    AddStatusLine(text);
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    ShowChild(m_hWnd, IDC_RETRIEVING_ICON, true);
    RestoreCursor();
    cancellable_ = FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
}

void CRetrievingDataDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CRetrievingDataDlg::Finish() {
    active_ = FALSE;
    if (m_hWnd)
        EndDialog(1);
}

void CRetrievingDataDlg::Abort() {
    if (!active_)
        return;
    active_ = FALSE;
    if (m_hWnd)
        EndDialog(0);
}

void CRetrievingDataDlg::RestoreCursor() {
    if (!savedCursor_)
        return;
    ::SetCursor(savedCursor_);
    savedCursor_ = nullptr;
}

void CRetrievingDataDlg::OnButton() {
    if (cancellable_) {
        // Once per opening: the button stays disabled until a result shows.
        HWND button = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (!::IsWindowEnabled(button))
            return;
        ::EnableWindow(button, FALSE);
        if (owner_ && cancelMessage_)
            ::SendMessageW(owner_, cancelMessage_, 0, 0);
        return;
    }
    active_ = FALSE;
    EndDialog(2);
}

BOOL CRetrievingDataDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        lResult = TRUE;
        return TRUE;
    case kPostedLines:
        FlushPosted();
        lResult = 0;
        return TRUE;
    case WM_SETCURSOR:
        if (!savedCursor_)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        RestoreCursor();
        animation_.Stop();
        if (animation_.m_hWnd)
            animation_.UnsubclassWindow();
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        OnButton();
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
