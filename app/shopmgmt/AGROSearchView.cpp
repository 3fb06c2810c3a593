/*
 * Runs one search at a time on a worker thread and shows its results from window messages.
 * OnSearchNow starts the worker with a new serial, OnSearchResult adds a row for an RO id in
 * wParam, and OnSearchDone closes the list and reports a failure. Both handlers drop messages
 * whose lParam is not the current serial.
 */
#include "AGROSearchView.h"

#include "AGROItemTree.h"
#include "AGServerError.h"
#include "ROBrowserView.h"

namespace {

constexpr DWORD kStopWaitMs = 2000;

} // namespace

BOOL CAGROSearchView::s_firstDisplay = TRUE;

CAGROSearchView::CAGROSearchView(CWnd* parent) : CROSearchForm(parent) {
    MapMessage(WM_KV_ROSEARCH_RESULT, &CAGROSearchView::OnSearchResult);
    MapMessage(WM_KV_ROSEARCH_DONE, &CAGROSearchView::OnSearchDone);
}

// The worker holds this form's window handle, so it is stopped before the window is destroyed.
CAGROSearchView::~CAGROSearchView() {
    CROSearchWorker::StopAndRelease(std::move(m_pWorker), kStopWaitMs);
    DestroyForm();
}

void CAGROSearchView::OnSearchNow() {
    s_firstDisplay = FALSE;
    // Refused criteria return before the old worker is stopped, so a search already running goes
    // on.
    if (!CheckCriteria(FALSE))
        return;
    SaveCriteria();
    CROSearchWorker::StopAndRelease(std::move(m_pWorker), kStopWaitMs);
    m_searching = FALSE;
    m_resultCount = 0;
    EnableSearchNow(FALSE);
    // The worker's own data source, made and used on its thread only.
    m_pWorker = std::make_unique<CROSearchWorker>(
        m_hWnd, Criteria(), [] { return std::make_unique<CAGROItemTree>(true); }, ++m_serial);
    if (m_pOwner)
        m_pOwner->ClearROList(FALSE);
    ::SetCapture(m_hWnd);
    ::SetCursor(m_waitCursor);
    m_searching = TRUE;
    if (!m_pWorker->StartSearch()) {
        // No thread: the search ends here with its empty list.
        m_searching = FALSE;
        if (m_pOwner)
            m_pOwner->FinishROList(FALSE);
        ::ReleaseCapture();
        ::SetCursor(m_arrowCursor);
    }
}

LRESULT CAGROSearchView::OnSearchResult(WPARAM wParam, LPARAM lParam) {
    // Messages of a stopped search may still be queued: once the second search has serial 2, a
    // result carrying 1 is ignored.
    if (!m_pWorker || lParam != m_serial || !m_searching)
        return 0;
    const long id = static_cast<long>(wParam);
    // The browser's tree reads the row's columns from the RO it stands on.
    if (m_pOwner && m_pItemTree && m_pItemTree->SelectRO(id)) {
        m_pOwner->AddROItem(m_pOwner->GetSearchResultList(), m_resultCount, id, FALSE);
        // Counts only rows really added, so an RO that cannot be selected leaves no gap in the row
        // indexes.
        ++m_resultCount;
    }
    return 0;
}

LRESULT CAGROSearchView::OnSearchDone(WPARAM wParam, LPARAM lParam) {
    if (!m_pWorker || lParam != m_serial || !m_searching)
        return 0;
    m_searching = FALSE;
    if (m_pOwner)
        m_pOwner->FinishROList(FALSE);
    ::ReleaseCapture();
    ::SetCursor(m_arrowCursor);
    // The cast keeps the low 32 bits, which restores the sign that FAILED tests.
    const HRESULT failure = static_cast<HRESULT>(wParam);
    if (FAILED(failure))
        ReportAGServerError(failure);
    return 0;
}
