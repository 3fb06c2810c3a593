#include "FileOnlyView.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsInfoPage.h"

#include <memory>

void CFileOnlyView::CreatePages() {
    if (CWnd* viewer = CreateROViewerPage())
        AddPage(viewer, kPageROViewer, -1);
    if (CWnd* diagnostics = CreateDiagnosticsPage())
        AddPage(diagnostics, kPageDiagnostics, -1);
}

CWnd* CFileOnlyView::CreateDiagnosticsPage() {
    auto* document = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    if (!document)
        return nullptr;
    auto page = std::make_unique<CDiagnosticsInfoPage>(document);
    if (!page->CreatePage(GetTabCtrl()))
        return nullptr;
    return page.release();
}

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
    if (auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd)) {
        m_roViewerOwner.Bind(doc, tab);
        if (doc)
            doc->GetROViewerPage()->LinkWindowTab(tab);
    }
    CKelvarinView::OnInitialUpdate();
    // The file's records are read by now.
    if (auto* diagnostics = dynamic_cast<CDiagnosticsInfoPage*>(m_pDiagnosticsWnd))
        diagnostics->LoadRecords();
    auto* source = dynamic_cast<IRepairOrderDocument*>(GetDocument());
    if (!source)
        return;
    int values[8] = {};
    BOOL visible[2] = {};
    if (m_pDiagnosticsPage && source->GetDiagnosticsLayout(values, visible))
        m_pDiagnosticsPage->SetLayout(values, visible);
    int stored = source->GetStoredTab();
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    if (!tabs || stored == tabs->GetCurSel() || stored < 0 || stored >= GetPageCount())
        return;
    if (CWnd* current = GetPage(tabs->GetCurSel()))
        current->ShowWindow(SW_HIDE);
    tabs->SetCurSel(stored);
    if (CWnd* page = GetPage(stored))
        page->ShowWindow(SW_SHOW);
    // As if the user had chosen the tab.
    NMHDR change{tabs->m_hWnd, static_cast<UINT_PTR>(tabs->GetDlgCtrlID()), TCN_SELCHANGE};
    SendMessage(WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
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
