/*
 * Fills the tabbed view with its two pages and ties the RO viewer page to the document. The base
 * view calls CreatePages while its window is being created and OnSectionsAdded during the first
 * update. A page that could not be created gets no tab.
 */
#include "FileOnlyView.h"

#include "documents/KelvarinDocArchDoc.h"

#include <memory>

void CFileOnlyView::CreatePages() {
    if (CWnd* viewer = CreateROViewerPage())
        AddPage(viewer, kPageROViewer, -1);
    if (CWnd* diagnostics = CreateDiagnosticsPage())
        AddPage(diagnostics, kPageDiagnostics, -1);
}

CWnd* CFileOnlyView::CreateDiagnosticsPage() {
    return CreateDiagnosticsInfoPage();
}

// The tab is deleted here when its window cannot be created; on success it is released to the
// caller, and AddPage makes the view its owner.
CWnd* CFileOnlyView::CreateROViewerPage() {
    auto tab = std::make_unique<CFileROViewerPage>(&m_roViewerOwner);
    if (!tab->CreateTab(GetTabCtrl()))
        return nullptr;
    return tab.release();
}

void CFileOnlyView::OnInitialUpdate() {
    // The tab shows the document's own sections; the document's requests go
    // to it while it exists.
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    // Binding precedes the base update, which hands the viewer its section ids and calls
    // OnSectionsAdded. The stored layout follows it, because the base activates page 0.
    if (auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd)) {
        m_roViewerOwner.Bind(doc, tab);
        if (doc)
            doc->GetROViewerPage()->LinkWindowTab(tab);
    }
    CKelvarinView::OnInitialUpdate();
    RestoreStoredLayout();
}

void CFileOnlyView::OnSectionsAdded() {
    if (!m_pROViewerPage)
        return;
    for (int i = 0; i < m_pROViewerPage->GetSectionCount(); ++i) {
        IROSectionWindow* section = m_pROViewerPage->GetSection(i);
        if (!section)
            continue;
        switch (section->GetType()) {
        case 5: // technician
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            section->SetDisplayMode(2);
            break;
        case 0: // vehicle
            section->SetState2(TRUE);
            section->SetDisplayMode(0);
            section->SetState1(TRUE);
            section->SetState3(TRUE);
            break;
        default:
            section->SetState2(TRUE);
            section->SetDisplayMode(0);
            section->SetState1(TRUE);
            break;
        }
    }
}
