/*
 * Puts the list seam's calls through to one CCurrentDataView, which the adapter owns. The
 * constructor only stores the arguments; CreateListWindow builds the view and its window from
 * them, and DestroyListWindow or the destructor takes both down. Outside that span m_view is null,
 * and the other methods answer with zeros, a failure code or no action, so callers need not track
 * whether the list exists.
 */
#include "CurrentDataListAdapter.h"

namespace obdcontrol {

std::unique_ptr<ICurrentDataList> MakeCurrentDataList(const CurrentDataListArgs& args) {
    return std::make_unique<CCurrentDataListAdapter>(args);
}

CCurrentDataListAdapter::CCurrentDataListAdapter(const CurrentDataListArgs& args) : m_args(args) {}

CCurrentDataListAdapter::~CCurrentDataListAdapter() {
    DestroyListWindow();
}

BOOL CCurrentDataListAdapter::CreateListWindow(HWND parent, const RECT& rect) {
    // These three pointers are dereferenced below, so a null one has to be refused before the view
    // is made.
    if (!m_args.viewRecord || !m_args.controller || !m_args.dataSet)
        return FALSE;
    // The list's requests go to the pane that holds the subview.
    m_view = std::make_unique<CCurrentDataView>(
        m_args.owner, *m_args.viewRecord, *m_args.controller, *m_args.dataSet, ::GetParent(parent),
        m_args.subview, m_args.live, m_args.requestKind, m_args.ecuId,
        &m_args.dataSet->viewState.currentDataLayout, m_args.lists, m_args.title, m_args.emptyText);
    RECT rc = rect;
    if (!m_view->Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE)) {
        // Dropping the view brings back the state without a list: ListWindow gives null and later
        // calls do not reach a view that has no window.
        m_view.reset();
        return FALSE;
    }
    return TRUE;
}

HWND CCurrentDataListAdapter::ListWindow() const {
    return m_view ? m_view->m_hWnd : nullptr;
}

void CCurrentDataListAdapter::DestroyListWindow() {
    // The window can be gone already, for example when its parent was destroyed first, so the
    // handle is tested. The window is destroyed before the object that serves it is freed.
    if (m_view && m_view->m_hWnd && ::IsWindow(m_view->m_hWnd))
        ::DestroyWindow(m_view->m_hWnd);
    m_view.reset();
}

void CCurrentDataListAdapter::GetHeights(int width, int* first, int* second) {
    if (m_view) {
        m_view->GetHeights(width, first, second);
        return;
    }
    *first = 0;
    *second = 0;
}

void CCurrentDataListAdapter::GetSelectionState(int* anySelected, int* anyGraphable) {
    if (m_view) {
        m_view->GetSelectionState(anySelected, anyGraphable);
        return;
    }
    *anySelected = 0;
    *anyGraphable = 0;
}

void CCurrentDataListAdapter::OnMenuCommand(HMENU popup, UINT command) {
    if (m_view)
        m_view->OnMenuCommand(popup, command);
}

void CCurrentDataListAdapter::UpdateData() {
    if (m_view)
        m_view->UpdateData();
}

void CCurrentDataListAdapter::ResetValues() {
    if (m_view)
        m_view->ResetValues();
}

void CCurrentDataListAdapter::Rebuild() {
    if (m_view)
        m_view->Rebuild();
}

void CCurrentDataListAdapter::Refresh() {
    if (m_view)
        m_view->Refresh();
}

void CCurrentDataListAdapter::SetSize(int width, int height) {
    if (m_view)
        m_view->SetSize(width, height);
}

void CCurrentDataListAdapter::UpdateLayout() {
    if (m_view)
        m_view->UpdateLayout();
}

void CCurrentDataListAdapter::OnPaneNotice() {
    if (m_view)
        m_view->OnPaneNotice();
}

void CCurrentDataListAdapter::OnDisplayModeChanged() {
    if (m_view)
        m_view->OnDisplayModeChanged();
}

void CCurrentDataListAdapter::OnRecordReset() {
    if (m_view)
        m_view->OnRecordReset();
}

void CCurrentDataListAdapter::OnListSettingsChanged() {
    if (m_view)
        m_view->OnListSettingsChanged();
}

void CCurrentDataListAdapter::BuildContextMenu(HMENU popup) {
    if (m_view && popup)
        m_view->BuildContextMenu(popup);
}

void CCurrentDataListAdapter::CopySelection(CDataItemList& out) {
    // Emptied before the test, so without a view the caller gets an empty list and not its earlier
    // contents.
    out.Clear();
    if (m_view)
        m_view->CopySelection(out);
}

void CCurrentDataListAdapter::WriteCsv(CCsvWriter& writer, int history) {
    // Any nonzero history counts as TRUE. Without a view nothing is written.
    if (m_view)
        m_view->Export(writer, history ? TRUE : FALSE);
}

HRESULT CCurrentDataListAdapter::BeginPrint() {
    // Without a view printing reports E_FAIL, so a print job stops instead of producing blank
    // pages.
    return m_view ? m_view->BeginPrint() : E_FAIL;
}

HRESULT CCurrentDataListAdapter::EndPrint() {
    return m_view ? m_view->EndPrint() : E_FAIL;
}

HRESULT CCurrentDataListAdapter::PrintPage(HDC dc, int page, short shrink, int left, int top,
                                           int right, int bottom, short* pageState,
                                           int* usedBottom) {
    return m_view ? m_view->PrintPage(dc, page, shrink, left, top, right, bottom, pageState,
                                      usedBottom)
                  : E_FAIL;
}

} // namespace obdcontrol
