/*
 * Builds the four tabs of a Corvel RO and connects the RO viewer to its document. Edits in the
 * viewer reach the document through the owner object, which marks it modified or passes on a
 * removed note. CreatePages makes the tabs, OnInitialUpdate binds document, owner and viewer, and
 * OnSectionsAdded switches off section states.
 */
#include "CorvelShopMgtView.h"

#include "CorvelRepairInfoPage.h"
#include "CorvelShopMgtDocument.h"
#include "CorvelVehicleHistoryPage.h"

#include "areas/shopmgmt_ids.h"

#include <algorithm>
#include <memory>

void CCorvelShopMgtROViewerOwner::OnNoteDeleted(int type, int row) {
    if (m_document)
        m_document->NoteRemoved(type, row);
}

void CCorvelShopMgtROViewerOwner::OnSectionModified(int) {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CCorvelShopMgtROViewerOwner::OnContentsPasted() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

CWnd* CCorvelShopMgtView::CreatePartsAndLaborPage() {
    // The RO's lines; the document fills them as it reads the RO.
    auto page = std::make_unique<CCorvelRepairInfoPage>(
        dynamic_cast<CCorvelShopMgtDocument*>(GetDocument()));
    // On failure the unique_ptr deletes the page; once created, it is released to the caller, who
    // adds it to the tabs.
    if (!page->Create(IDD_SHOP_REPAIR_INFO_PAGE, GetTabCtrl()))
        return nullptr;
    return page.release();
}

// A page that cannot be created is left out and the others still come. The document is asked for
// directly, as m_document is set only in OnInitialUpdate.
void CCorvelShopMgtView::CreatePages() {
    auto viewer = std::make_unique<CCorvelShopMgtROViewerPage>(&m_owner);
    if (viewer->CreateTab(GetTabCtrl()))
        AddPage(viewer.release(), kPageROViewer, -1);
    if (CWnd* diagnostics = CreateDiagnosticsInfoPage())
        AddPage(diagnostics, kPageDiagnostics, -1);
    if (CWnd* parts = CreatePartsAndLaborPage())
        AddPage(parts, kPagePartsLabor, -1);
    auto history = std::make_unique<CCorvelVehicleHistoryPage>(
        dynamic_cast<CCorvelShopMgtDocument*>(GetDocument()));
    if (history->Create(GetTabCtrl())) {
        // Taken before release(), which empties the unique_ptr. Without a history page m_history
        // stays null and ReloadPartnerPages does nothing.
        m_history = history.get();
        AddPage(history.release(), kPageVehicleHistory, -1);
    }
}

void CCorvelShopMgtView::OnInitialUpdate() {
    m_document = dynamic_cast<CCorvelShopMgtDocument*>(GetDocument());
    auto* tab = dynamic_cast<CCorvelShopMgtROViewerPage*>(m_pROViewerWnd);
    // Bound before the base update, so that a viewer request arriving during it finds the
    // document. A null document is allowed: the owner's handlers test for it.
    m_owner.Bind(m_document);
    if (tab && m_document)
        m_document->GetROViewerPage()->LinkWindowTab(tab);
    // No section offers the partner pages' menus: the sections are not
    // configured for them.
    CShopMgtView::OnInitialUpdate();
    RestoreStoredLayout();
    ReloadPartnerPages(FALSE);
}

void CCorvelShopMgtView::ReloadPartnerPages(BOOL keepExpansion) {
    if (m_history)
        m_history->Reload(keepExpansion);
}

void CCorvelShopMgtView::OnSectionsAdded() {
    if (!m_pROViewerPage)
        return;
    // Touches the first seven sections at most, and fewer when the page has fewer.
    const int count = std::min(7, m_pROViewerPage->GetSectionCount());
    for (int i = 0; i < count; ++i) {
        IROSectionWindow* section = m_pROViewerPage->GetSection(i);
        if (!section)
            continue;
        section->SetState1(FALSE);
        section->SetState2(FALSE);
        // The third state is cleared for the vehicle section alone; the others keep theirs.
        if (section->GetType() == kROWVehicle)
            section->SetState3(FALSE);
    }
}
