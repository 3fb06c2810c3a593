#include "AGShopMgtView.h"

#include "AGRepairInfoPage.h"
#include "AGShopMgtDocument.h"
#include "AGVehicleHistoryPage.h"
#include "RepairInfoPage.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"

#include <memory>

namespace {

// The submenus of menu 193 the Vehicle and RO Notes sections show.
constexpr int kVehicleMenu = 4, kRONotesMenu = 5;

} // namespace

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

CAGShopMgtView::CAGShopMgtView() {
    MapCommand(ID_REFRESH, &CAGShopMgtView::OnRefresh);
    MapUpdate(ID_REFRESH, &CAGShopMgtView::OnUpdateRefresh);
}

CWnd* CAGShopMgtView::CreateEmptyPage(const CString& text) {
    // The partner's parts-and-labor and service-information pages fill these
    // tabs; until then each is an empty page of its kind.
    auto page = std::make_unique<CRepairInfoPage>();
    if (!page->Create(IDD_SHOP_REPAIR_INFO_PAGE, GetTabCtrl()))
        return nullptr;
    if (!text.IsEmpty())
        page->SetWindowText(text);
    return page.release();
}

void CAGShopMgtView::CreatePages() {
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
    if (CWnd* service = CreateEmptyPage(CString()))
        AddPage(service, kPageServiceInfo, IDS_AG_SERVICE_INFORMATION);
    // The visits of the RO's vehicle; the document reads them once it knows
    // its RO (asking now would ask the partner for RO 0).
    auto history =
        std::make_unique<CAGVehicleHistoryPage>(dynamic_cast<CAGShopMgtDocument*>(GetDocument()));
    if (history->Create(GetTabCtrl()))
        AddPage(history.release(), kPageVehicleHistory, -1);
}

void CAGShopMgtView::OnInitialUpdate() {
    m_document = dynamic_cast<CAGShopMgtDocument*>(GetDocument());
    auto* tab = dynamic_cast<CAGShopMgtROViewerPage*>(m_pROViewerWnd);
    m_owner.Bind(this, m_document);
    if (tab && m_document)
        m_document->GetROViewerPage()->LinkWindowTab(tab);
    CShopMgtView::OnInitialUpdate();
    if (tab)
        tab->ConfigureSections();
    RestoreStoredLayout();
}

void CAGShopMgtView::OnSectionsAdded() {
    // Only what the technician writes takes edits; the partner's sections
    // follow the RO.
    if (!m_pROViewerPage)
        return;
    const int count = std::min(7, m_pROViewerPage->GetSectionCount());
    for (int i = 0; i < count; ++i) {
        IROSectionWindow* section = m_pROViewerPage->GetSection(i);
        if (!section)
            continue;
        switch (section->GetType()) {
        case kROWRONotes:
            section->SetState1(TRUE);
            section->SetState2(TRUE);
            section->SetDisplayMode(kRONotesMenu);
            break;
        case kROWTechnician:
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            break;
        case kROWVehicle:
            // The vehicle changes through Modify Vehicle only: no combo boxes.
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            section->SetDisplayMode(kVehicleMenu);
            section->SetState3(FALSE);
            break;
        default:
            section->SetState1(FALSE);
            section->SetState2(FALSE);
            break;
        }
    }
}

void CAGShopMgtView::UpdatePageToolbars() {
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
        break;
    case kPageWeb:
        frame->ShowWebSurferTabToolbars();
        break;
    default:
        break;
    }
}

void CAGShopMgtView::OnUpdateRefresh(CCmdUI* ui) {
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    const int kind = tabs && tabs->m_hWnd ? tabs->GetCurSelPageKind() : -1;
    ui->Enable(kind == kPageROViewer || kind == kPagePartsLabor || kind == kPageVehicleHistory);
}

void CAGShopMgtView::OnRefresh() {
    if (!m_document)
        return;
    CommitROViewer();
    CWaitCursor wait;
    BOOL changed = FALSE;
    m_document->RefreshFromRO(TRUE, &changed);
    if (!changed)
        return;
    m_document->UpdateROTitle();
    if (IMainViewFrame* frame = MainFrame())
        frame->UpdateDeviceToolbars();
    m_document->SetModifiedFlag(TRUE);
}

void CAGShopMgtView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    if (activate && m_document && m_document->IsRefreshPending()) {
        m_document->ClearRefreshPending();
        OnRefresh();
    }
    CShopMgtView::OnActivateView(activate, activated, deactivated);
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
}
