/*
 * Builds the tab pages of the view, links them to the document and passes requests between the
 * two. CreatePages hands its pages over to the view and keeps plain pointers to the service and
 * history pages, which may stay null. OnInitialUpdate then finds the document; until it has,
 * OnModifyVehicleRequest and ShowServiceInfoPage return at once. A vehicle change sets a pending
 * flag on the service page, which acts on it at the tab's next show.
 */
#include "AGShopMgtView.h"

#include "AGRepairInfoPage.h"
#include "AGSectionRights.h"
#include "AGShopMgtDocument.h"
#include "AGTSBsPage.h"
#include "AGVehicleHistoryPage.h"
#include "RepairInfoPage.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"

#include <memory>

// Both pointers are held, not owned, and may be null: the callbacks below test the one they use,
// so a call that comes before Bind does nothing.
void CAGShopMgtROViewerOwner::Bind(CAGShopMgtView* view, CAGShopMgtDocument* document) {
    m_view = view;
    m_document = document;
}

void CAGShopMgtROViewerOwner::ModifyVehicle() {
    if (m_view)
        m_view->OnModifyVehicleRequest();
}

void CAGShopMgtROViewerOwner::OnNoteDeleted(int type, int row) {
    if (m_document)
        m_document->NoteRemoved(type, row);
}

bool CAGShopMgtROViewerOwner::UpdatePartnerNotePrintFlag(CROWPrintableNoteItem& note) {
    return m_document && m_document->WriteNoteToRO(note);
}

void CAGShopMgtROViewerOwner::OnSectionModified(int) {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CAGShopMgtROViewerOwner::OnContentsPasted() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

CAGShopMgtView::CAGShopMgtView() = default;

void CAGShopMgtView::CreatePages() {
    // A page is released to the view only after its window was created; one that fails is deleted
    // by its unique_ptr, and the view goes on without that tab.
    auto viewer = std::make_unique<CAGShopMgtROViewerPage>(&m_owner);
    if (viewer->CreateTab(GetTabCtrl()))
        AddPage(viewer.release(), kPageROViewer, -1);
    if (CWnd* diagnostics = CreateDiagnosticsInfoPage())
        AddPage(diagnostics, kPageDiagnostics, -1);
    // The RO's lines; the document fills them as it reads the RO.
    auto parts = std::make_unique<CAGRepairInfoPage>();
    parts->SetDocument(dynamic_cast<CAGShopMgtDocument*>(GetDocument()));
    if (parts->Create(IDD_SHOP_REPAIR_INFO_PAGE, GetTabCtrl()))
        AddPage(parts.release(), kPagePartsLabor, -1);
    // The partner's viewer, created at the tab's first show.
    auto service = std::make_unique<CAGTSBsPage>();
    if (service->Create(GetTabCtrl())) {
        // Taken before release(), which empties the unique_ptr. The member stays null when the
        // window could not be created, so its users have to test it.
        m_pServiceInfoPage = service.get();
        AddPage(service.release(), kPageServiceInfo, IDS_AG_SERVICE_INFORMATION);
    }
    // The visits of the RO's vehicle, read from the partner once the
    // document knows its RO.
    auto history =
        std::make_unique<CAGVehicleHistoryPage>(dynamic_cast<CAGShopMgtDocument*>(GetDocument()));
    if (history->Create(GetTabCtrl())) {
        m_history = history.get();
        AddPage(history.release(), kPageVehicleHistory, -1);
    }
}

void CAGShopMgtView::OnInitialUpdate() {
    m_document = dynamic_cast<CAGShopMgtDocument*>(GetDocument());
    auto* tab = dynamic_cast<CAGShopMgtROViewerPage*>(m_pROViewerWnd);
    // The owner is bound and the tab linked ahead of the base's initial update, so that requests
    // raised during it already find the view and the document.
    m_owner.Bind(this, m_document);
    if (tab && m_document)
        m_document->GetROViewerPage()->LinkWindowTab(tab);
    CShopMgtView::OnInitialUpdate();
    if (tab)
        tab->ConfigureSections();
    RestoreStoredLayout();
    ReloadPartnerPages(FALSE);
}

void CAGShopMgtView::ReloadPartnerPages(BOOL keepExpansion) {
    if (m_history)
        m_history->Reload(keepExpansion);
}

void CAGShopMgtView::OnSectionsAdded() {
    // Only what the technician writes takes edits; the partner's sections
    // follow the RO.
    ApplyAGSectionRights(m_pROViewerPage);
}

void CAGShopMgtView::OnModifyVehicleRequest() {
    if (!m_document)
        return;
    BOOL idsChanged = FALSE;
    if (!m_document->ModifyVehicle(&idsChanged))
        return;
    if (m_document->FindSection(kROWVehicle))
        if (auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd)) {
            tab->ExpandSection(kROWVehicle);
            tab->RecalcLayoutPage();
        }
    // Another vehicle: the viewer loads it at the tab's next show.
    if (idsChanged && m_pServiceInfoPage)
        m_pServiceInfoPage->SetReloadPending(TRUE);
}

void CAGShopMgtView::ShowServiceInfoPage() {
    CString saved;
    if (!m_document || !m_pServiceInfoPage || !m_document->GetStoredServiceTopic(saved))
        return;
    if (m_document->IsVehicleChanged())
        m_pServiceInfoPage->SetReloadPending(TRUE);
    const CServiceInfo& info = m_document->GetServiceInfo();
    m_pServiceInfoPage->ShowServiceInfo(saved, info.Year, info.MakeId, info.GenericModelId,
                                        info.ModelId);
    // The document's flag can go even when the viewer could not be shown: the page keeps its own
    // pending flag until the viewer has been created or reloaded.
    m_document->ClearVehicleChanged();
}
