/*
 * Creates the diagnostics page for the document and later brings back the stored layout and tab.
 * Records are loaded before the layout is applied, and the tab is switched last, with the page
 * windows hidden and shown by hand.
 */
#include "KelvarinView.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsInfoPage.h"

#include <memory>

CWnd* CKelvarinView::CreateDiagnosticsInfoPage() {
    auto* document = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    if (!document)
        return nullptr;
    auto page = std::make_unique<CDiagnosticsInfoPage>(document);
    if (!page->CreatePage(GetTabCtrl()))
        return nullptr;
    // Until here the pointer deletes a page whose window couldn't be created; now the caller owns
    // it.
    return page.release();
}

void CKelvarinView::RestoreStoredLayout() {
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
    // SetCurSel sends no TCN_SELCHANGE, so the notification is sent by hand.
    SendMessage(WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
}
