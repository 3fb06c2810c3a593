/*
 * Switches the frames' tool bar sets to suit the chosen page and runs the document's refresh from
 * the RO. The command and an activation that finds a refresh pending both end in OnRefresh, which
 * touches the title, the device bars and the modified flag only when the document reports a
 * change.
 */
#include "ShopMgtView.h"

#include "ShopMgtDocument.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"

CShopMgtView::CShopMgtView() {
    MapCommand(ID_REFRESH, &CShopMgtView::OnRefresh);
    MapUpdate(ID_REFRESH, &CShopMgtView::OnUpdateRefresh);
}

CShopMgtDocument* CShopMgtView::ShopDocument() const {
    return dynamic_cast<CShopMgtDocument*>(GetDocument());
}

void CShopMgtView::UpdatePageToolbars() {
    IShopMgtFrame* shop = GetShopMgtFrame();
    IMainViewFrame* frame = MainFrame();
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    if (!shop || !frame || !tabs || !tabs->m_hWnd)
        return;
    switch (tabs->GetCurSelPageKind()) {
    case kPageROViewer:
        shop->ShowShopROViewerTabToolbars();
        break;
    case kPageDiagnostics:
        frame->ShowDiagnosticsTabToolbars();
        break;
    case kPagePartsLabor:
    case kPageVehicleHistory:
        shop->ShowRepairInfoTabToolbars();
        break;
    case kPageServiceInfo:
        shop->ShowServiceInfoTabToolbars();
        OnServiceInfoPageShown();
        break;
    case kPageWeb:
        frame->ShowWebSurferTabToolbars();
        break;
    default:
        break;
    }
}

void CShopMgtView::OnUpdateRefresh(CCmdUI* ui) {
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    // The kind falls back to -1 while there is no tab window, because the page can't be asked for
    // before then.
    const int kind = tabs && tabs->m_hWnd ? tabs->GetCurSelPageKind() : -1;
    ui->Enable(kind == kPageROViewer || kind == kPagePartsLabor || kind == kPageVehicleHistory);
}

void CShopMgtView::OnRefresh() {
    CShopMgtDocument* document = ShopDocument();
    if (!document)
        return;
    CommitROViewer();
    CWaitCursor wait;
    BOOL changed = FALSE;
    document->RefreshFromRO(TRUE, &changed);
    if (!changed)
        return;
    document->UpdateROTitle();
    if (IMainViewFrame* frame = MainFrame())
        frame->UpdateDeviceToolbars();
    document->SetModifiedFlag(TRUE);
}

void CShopMgtView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    CShopMgtDocument* document = ShopDocument();
    if (activate && document && document->IsRefreshPending()) {
        // Cleared before the refresh runs, so another activation arriving during it doesn't start
        // a second one for the same request.
        document->ClearRefreshPending();
        OnRefresh();
    }
    CKelvarinView::OnActivateView(activate, activated, deactivated);
}
