/*
 * Runs the tabs of an event file opened from disk and adds a service-information tab to those of
 * the base view. CanActivatePage guards that tab, and UpdatePageToolbars fills it once it is the
 * current one. Modify Vehicle requests travel from the RO viewer through m_owner to
 * OnModifyVehicleRequest, which has the document do the work and then refreshes the section and
 * marks the page for reload.
 */
#include "AGFileOnlyView.h"

#include "AGFileDocument.h"
#include "AGSectionRights.h"
#include "AGTSBsPage.h"
#include "ShopMgtHost.h"

#include "areas/shopmgmt_ids.h"
#include "documents/ROViewerPageTab.h"

#include <memory>

void CAGFileROViewerOwner::ModifyVehicle() {
    if (m_view)
        m_view->OnModifyVehicleRequest();
}

CAGFileOnlyView::CAGFileOnlyView() {
    m_owner.SetView(this);
}

CAGFileDocument* CAGFileOnlyView::GetFileDocument() const {
    return dynamic_cast<CAGFileDocument*>(GetDocument());
}

// The unique_ptr deletes the tab if its window cannot be created; on success the caller receives
// the raw pointer.
CWnd* CAGFileOnlyView::CreateROViewerPage() {
    auto tab = std::make_unique<CFileROViewerPage>(&m_owner);
    if (!tab->CreateTab(GetTabCtrl()))
        return nullptr;
    return tab.release();
}

CWnd* CAGFileOnlyView::CreateServiceInfoPage() {
    // The partner's viewer, created at the tab's first show.
    auto page = std::make_unique<CAGTSBsPage>();
    if (!page->Create(GetTabCtrl()))
        return nullptr;
    // Kept as a plain pointer for later calls, and stays null when creation failed, which is why
    // its users test it.
    m_pServiceInfoPage = page.get();
    return page.release();
}

void CAGFileOnlyView::CreatePages() {
    CFileOnlyView::CreatePages();
    if (CWnd* service = CreateServiceInfoPage())
        AddPage(service, kPageServiceInfo, IDS_AG_SERVICE_INFORMATION);
}

void CAGFileOnlyView::OnInitialUpdate() {
    // The owner gets its document and tab before the base class runs its initial update.
    if (auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd))
        m_owner.Bind(dynamic_cast<CKelvarinDocArchDoc*>(GetDocument()), tab);
    CFileOnlyView::OnInitialUpdate();
}

int CAGFileOnlyView::ExpandVehicleSection() {
    CAGFileDocument* document = GetFileDocument();
    auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd);
    if (!document || !tab || !document->FindSection(kROWVehicle))
        return 0;
    tab->ExpandSection(kROWVehicle);
    return tab->RecalcLayoutPage();
}

// Other tabs always open. For this one the viewer is tested first, so the user is not asked for a
// vehicle that could not be shown.
BOOL CAGFileOnlyView::CanActivatePage(int index) {
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    if (!tabs || tabs->GetPageKind(index) != kPageServiceInfo)
        return TRUE;
    IShopMgtApp* app = GetShopMgtApp();
    if (!app || !app->IsAGRepairInfoViewerInstalled()) {
        AfxMessageBox(IDS_AG_VIEWER_NOT_INSTALLED, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CAGFileDocument* document = GetFileDocument();
    if (document && document->IsVehicleIncomplete()) {
        // Cancelling the dialog, or leaving the vehicle as it was, keeps the tab closed.
        if (!document->ModifyVehicle())
            return FALSE;
        ExpandVehicleSection();
    }
    return TRUE;
}

void CAGFileOnlyView::OnSectionsAdded() {
    // Only the technician's notes take edits; the vehicle changes through
    // Modify Vehicle.
    ApplyAGSectionRights(m_pROViewerPage);
}

void CAGFileOnlyView::UpdatePageToolbars() {
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    if (!tabs || !tabs->m_hWnd || tabs->GetCurSelPageKind() != kPageServiceInfo) {
        CFileOnlyView::UpdatePageToolbars();
        return;
    }
    if (IShopMgtFrame* shop = GetShopMgtFrame())
        shop->ShowServiceInfoTabToolbars();
    // Showing the content hangs on the toolbar update, so each such update with this tab current
    // calls the page again.
    ShowServiceInfo();
}

void CAGFileOnlyView::ShowServiceInfo() {
    CAGFileDocument* document = GetFileDocument();
    if (!document || !m_pServiceInfoPage)
        return;
    // The file's own saved view, or the vehicle without one.
    const CServiceInfo& info = document->GetServiceInfo();
    // The generic model id goes before the model id; swapping the two would still compile.
    // ServiceHistory is empty after ModifyVehicle, so the new ids then describe what to show.
    m_pServiceInfoPage->ShowServiceInfo(info.ServiceHistory, info.Year, info.MakeId,
                                        info.GenericModelId, info.ModelId);
}

void CAGFileOnlyView::MarkServiceInfoForReload() {
    if (m_pServiceInfoPage)
        m_pServiceInfoPage->SetReloadPending(TRUE);
}

BOOL CAGFileOnlyView::OnModifyVehicleRequest() {
    CAGFileDocument* document = GetFileDocument();
    if (!document || !document->OnModifyVehicle())
        return FALSE;
    ExpandVehicleSection();
    MarkServiceInfoForReload();
    return TRUE;
}
