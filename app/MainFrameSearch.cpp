// File > Search: the main frame's Search Files dialog, made once and shown
// on demand, with what it asks of the application and the RO browser.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "corvel/Corvel.h"
#include "corvel/CorvelROBrowserView.h"
#include "documents/EventStorage.h"
#include "documents/SearchFilesDlg.h"
#include "shopmgmt/ShopMgmt.h"

#include <memory>

void CMainFrame::OnFileSearch() {
    if (!m_pSearchFilesDlg) {
        auto dialog = std::make_unique<CSearchFilesDlg>(
            m_pSettings,
            [this](const CString& path, bool& alreadyOpen) {
                return OpenSearchResult(path, alreadyOpen);
            },
            [this](CString texts[5]) {
                return static_cast<CSearchFilesDlg::SummaryResult>(GetCurrentROSummary(texts));
            });
        if (!dialog->CreateModeless(this))
            return;
        m_pSearchFilesDlg = std::move(dialog);
    }
    m_pSearchFilesDlg->ShowWindow(SW_SHOW);
    ::SetActiveWindow(m_pSearchFilesDlg->m_hWnd);
}

bool CMainFrame::OpenSearchResult(const CString& path, bool& alreadyOpen) {
    alreadyOpen = false;
    if (!m_pApp)
        return false;
    // An open document is found by its key: reading the file's kind would
    // hit the document's own hold on it.
    const CString key = NormalizeDocumentKey(path);
    if (m_pApp->IsShopDocumentInOpenList(key) || m_pApp->IsFileInOpenList(key)) {
        m_pApp->ActivateOpenDocument(key, m_pApp->IsShopDocumentInOpenList(key));
        alreadyOpen = true;
        return true;
    }
    CMultiDocTemplate* tmpl = m_pApp->OpenStoredFile(path);
    if (!tmpl)
        return false; // it said why
    return tmpl->OpenDocumentFile(path, TRUE) != nullptr;
}

int CMainFrame::GetCurrentROSummary(CString texts[5]) const {
    if (!m_pROBrowserFrame || !::IsWindow(m_pROBrowserFrame->m_hWnd))
        return CSearchFilesDlg::NoBrowser;
    if (m_nActiveViewKind != ViewROBrowser || !m_pApp)
        return CSearchFilesDlg::NoSummary;
    CROBrowserView* view = m_pROBrowserFrame->GetView();
    const CROBrowserSummaryHolder* holder = nullptr;
    if (m_pApp->IsAshgrovePresent())
        holder = dynamic_cast<CAGROBrowserView*>(view);
    else if (m_pApp->IsCorvelPresent())
        holder = dynamic_cast<CCorvelROBrowserView*>(view);
    CROBrowserSummary summary;
    if (!holder || !holder->GetCurrentROSummary(summary))
        return CSearchFilesDlg::NoSummary;
    texts[0] = summary.Vehicle;
    texts[1] = summary.Customer;
    texts[2] = summary.ROInfo;
    texts[3] = summary.Symptoms;
    texts[4] = summary.Technician;
    return CSearchFilesDlg::Summary;
}
