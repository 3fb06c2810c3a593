#include "CorvelROSearchView.h"

#include "CorvelROBrowserView.h"

#include "areas/corvel_ids.h"

BOOL CCorvelROSearchView::s_firstDisplay = TRUE;

CCorvelROSearchView::CCorvelROSearchView(CWnd* parent)
    : CROSearchForm(parent), m_pTree(std::make_unique<CCorvelROItemTree>()) {
    m_pItemTree = m_pTree.get();
    MapMessage(WM_KV_CORVEL_RO_FOUND, &CCorvelROSearchView::OnROFound);
    MapMessage(WM_KV_CORVEL_RO_LIST_DONE, &CCorvelROSearchView::OnSearchDone);
}

CCorvelROSearchView::~CCorvelROSearchView() {
    // A search ends inside its modal dialog: none is running here.
    DestroyForm();
}

BOOL CCorvelROSearchView::OnInitDialog() {
    const BOOL result = CROSearchForm::OnInitDialog();
    m_pRetrieval = std::make_unique<CCorvelROSearchRetrieval>(m_pTree.get(), m_hWnd);
    return result;
}

int CCorvelROSearchView::CriteriaOrderType() {
    return m_pOwner ? m_pOwner->GetSelectedOrderType() : 0;
}

void CCorvelROSearchView::OnSearchNow() {
    if (!m_pRetrieval || m_pRetrieval->IsRunning())
        return;
    if (m_pTree)
        m_pTree->ResetRepairOrder();
    if (m_pOwner)
        m_pOwner->ClearROList(FALSE);
    // The list is empty: nothing is left to resume, the next run is a new query.
    m_pRetrieval->Reset();
    RunSearch();
}

void CCorvelROSearchView::RunSearch() {
    if (!m_pRetrieval || m_pRetrieval->IsRunning())
        return;
    s_firstDisplay = FALSE;
    if (!CheckCriteria(FALSE))
        return;
    SaveCriteria();
    CListCtrl* list = m_pOwner ? m_pOwner->GetSearchResultList() : nullptr;
    // A list that repaints for every row takes many times longer than the
    // rows themselves: it is drawn once the search has ended.
    if (list && list->m_hWnd)
        list->SendMessage(WM_SETREDRAW, FALSE);
    const INT_PTR result = m_pRetrieval->GetReceivedCount() == 0
                               ? m_pRetrieval->Search(Criteria(), Criteria().m_nOrderType)
                               : m_pRetrieval->Resume();
    if (list && list->m_hWnd) {
        list->SendMessage(WM_SETREDRAW, TRUE);
        list->Invalidate();
    }
    if (result == IDCANCEL && m_pOwner)
        m_pOwner->ClearROList(FALSE);
    if (m_pOwner)
        m_pOwner->RefreshBars();
}

LRESULT CCorvelROSearchView::OnROFound(WPARAM wParam, LPARAM) {
    if (!m_pRetrieval)
        return 0;
    // The tree stands on the RO the retrieval has just handed over.
    if (m_pOwner)
        m_pOwner->AddROItem(m_pTree.get(), m_pOwner->GetSearchResultList(),
                            m_pRetrieval->GetReceivedCount(), static_cast<long>(wParam), FALSE);
    m_pRetrieval->RowAdded();
    return 0;
}

LRESULT CCorvelROSearchView::OnSearchDone(WPARAM, LPARAM) {
    if (m_pOwner)
        m_pOwner->FinishROList(FALSE);
    ::ReleaseCapture();
    ::SetCursor(m_arrowCursor);
    return 0;
}
