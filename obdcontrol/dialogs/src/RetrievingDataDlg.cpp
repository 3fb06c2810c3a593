/*
 * Shows the progress of a longer request sequence and takes status lines from any thread. Opening
 * resets the log and posts the start message; the owner then adds lines, shows a result or ends
 * the dialog. PostStatusLine only queues text under m_postedLock and posts kPostedLines, and
 * FlushPosted writes the lines on the dialog's thread. m_cancellable decides what the single
 * button does: send the cancel message, or close with 2 once ShowResult has run.
 */
#include "obddialogs/RetrievingDataDlg.h"

#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

namespace obdcontrol {

namespace {
// To the dialog itself: status lines posted from another thread wait.
constexpr UINT kPostedLines = WM_APP + 1;
// Room for 1023 characters and the terminator; a longer line is cut when it scrolls.
constexpr int kLineChars = 1024;
} // namespace

CRetrievingDataDlg::CRetrievingDataDlg() : CDialogImpl(IDD_RETRIEVING_DATA) {}

INT_PTR CRetrievingDataDlg::Run(HWND parent) {
    const INT_PTR result = DoModal(parent);
    m_active = FALSE;
    // Lines that were never flushed must not turn up at the next opening.
    std::lock_guard<std::mutex> guard(m_postedLock);
    m_posted.clear();
    return result;
}

void CRetrievingDataDlg::OnInitDialog(HWND hWnd) {
    m_active = TRUE;
    ShowChild(hWnd, IDC_RETRIEVING_ICON, false);
    m_cancellable = TRUE;
    for (int i = 0; i < kLines; ++i)
        ::SetDlgItemTextW(hWnd, IDC_RETRIEVING_LINE_FIRST + i, L"");
    m_nextLine = 0;
    if (HWND placeholder = ::GetDlgItem(hWnd, IDC_RETRIEVING_ANIMATION)) {
        m_animation.SubclassWindow(placeholder);
        if (m_animation.LoadResource(MAKEINTRESOURCEW(IDR_OPERATION_ANIMATION), L"GIF"))
            m_animation.Play();
    }
    // Posted rather than sent, so that the dialog's initialisation does not wait for the owner's
    // work.
    if (m_owner && m_startMessage)
        ::PostMessageW(m_owner, m_startMessage, 0, 0);
    m_savedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_APPSTARTING));
    if (!m_savedCursor)
        m_savedCursor = ::LoadCursor(nullptr, IDC_ARROW);
}

void CRetrievingDataDlg::AddStatusLine(const wchar_t* text) {
    if (!m_active || !m_hWnd)
        return;
    if (m_nextLine < kLines) {
        ::SetDlgItemTextW(m_hWnd, IDC_RETRIEVING_LINE_FIRST + m_nextLine, text ? text : L"");
        ++m_nextLine;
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
    if (!m_active)
        return;
    {
        std::lock_guard<std::mutex> guard(m_postedLock);
        m_posted.emplace_back(text ? text : L"");
    }
    // The handle is read once, so the one tested is the one posted to. If it is null, the text
    // waits for the next flush.
    if (HWND window = m_hWnd)
        ::PostMessageW(window, kPostedLines, 0, 0);
}

void CRetrievingDataDlg::FlushPosted() {
    std::deque<CWString> lines;
    {
        // The swap empties the queue at once and frees the lock before any window text is set, so
        // posting threads do not wait for the window. A later kPostedLines may find its line
        // already taken and then does nothing.
        std::lock_guard<std::mutex> guard(m_postedLock);
        lines.swap(m_posted);
    }
    for (const CWString& line : lines)
        AddStatusLine(line.c_str());
}

void CRetrievingDataDlg::ShowResult(const wchar_t* text) {
    if (!m_active || !m_hWnd)
        return;
    // Lines still on their way come before the result.
    FlushPosted();
    m_animation.Stop();
    ShowChild(m_hWnd, IDC_RETRIEVING_ANIMATION, false);
    ShowChild(m_hWnd, IDC_RETRIEVING_HEADING, false);
    AddStatusLine(text);
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, CWString(IDS_OPERATION_CLOSE).c_str());
    ShowChild(m_hWnd, IDC_RETRIEVING_ICON, true);
    RestoreCursor();
    // From here OnButton closes the dialog; the button is enabled again because a cancel may have
    // disabled it.
    m_cancellable = FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
}

void CRetrievingDataDlg::ShowResultId(UINT id) {
    ShowResult(CWString(id).c_str());
}

void CRetrievingDataDlg::Finish() {
    m_active = FALSE;
    if (m_hWnd)
        EndDialog(1);
}

void CRetrievingDataDlg::Abort() {
    // A second Abort, or one after Finish, changes nothing, so the first end value stands.
    if (!m_active)
        return;
    m_active = FALSE;
    if (m_hWnd)
        EndDialog(0);
}

void CRetrievingDataDlg::RestoreCursor() {
    if (!m_savedCursor)
        return;
    ::SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
}

void CRetrievingDataDlg::OnButton() {
    if (m_cancellable) {
        // Once per opening: the button stays disabled until a result shows.
        HWND button = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (!::IsWindowEnabled(button))
            return;
        ::EnableWindow(button, FALSE);
        // The owner may show a result inside this call, so nothing here touches the button
        // afterwards.
        if (m_owner && m_cancelMessage)
            ::SendMessageW(m_owner, m_cancelMessage, 0, 0);
        return;
    }
    m_active = FALSE;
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
        if (!m_savedCursor)
            return FALSE;
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        // Finish and Abort leave the cursor to this point.
        RestoreCursor();
        m_animation.Stop();
        if (m_animation.m_hWnd)
            m_animation.UnsubclassWindow();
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
