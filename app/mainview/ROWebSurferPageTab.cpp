#include "ROWebSurferPageTab.h"

#include "areas/mainview_ids.h"

#include <memory>

CROWebSurferPageTab::CROWebSurferPageTab() : CPropertyPage(IDD_WEB_SURFER_PAGE) {}

CROWebSurferPageTab::CROWebSurferPageTab(UINT templateId) : CPropertyPage(templateId) {}

CROWebSurferPageTab::~CROWebSurferPageTab() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CROWebSurferPageTab::CreatePage(UINT templateId, CWnd* parent, const RECT& rect,
                                     UINT controlId) {
    m_nControlId = controlId;
    // The template as it stands (a child with its caption bar), not made
    // into a plain child as a sheet's page would be.
    BOOL made = CDialog::Create(MAKEINTRESOURCE(LOWORD(templateId)), parent);
    if (made) {
        auto page = std::make_unique<CROWebSurferPage>();
        page->m_pMainFrame = m_pMainFrame;
        page->m_pOwner = m_pOwner;
        BOOL gone = FALSE;
        page->m_pDeletedFlag = &gone;
        if (page->Create(nullptr, _T(""), WS_CHILD | WS_VISIBLE, rect, this, controlId)) {
            m_pPage = page.release();
            m_pPage->m_pDeletedFlag = nullptr;
        } else if (gone) {
            // Its window was made and destroyed again: it deleted itself.
            (void)page.release();
        }
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        ShowWindow(SW_SHOW);
    }
    m_bSizing = FALSE;
    // The browser was made at the page area's rectangle, which is in the tab
    // control's coordinates, not this page's: fit it to the page now, or it
    // sits offset and clipped until the first resize.
    if (m_pPage && m_pPage->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_pPage->MoveWindow(&client, TRUE);
    }
    return made;
}

void CROWebSurferPageTab::OnSize(UINT type, int cx, int cy) {
    if (m_bSizing)
        return;
    m_bSizing = TRUE;
    CPropertyPage::OnSize(type, cx, cy);
    // Until CreatePage has made the page, the guard stays set: size messages
    // of creation move nothing.
    if (!m_pPage)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_pPage->m_hWnd)
        m_pPage->MoveWindow(&client, TRUE);
    m_bSizing = FALSE;
}

void CROWebSurferPageTab::NavigateTo(const CString& address) {
    if (m_pPage)
        m_pPage->NavigateTo(address);
}

void CROWebSurferPageTab::GoBackOrStop() {
    if (m_pPage)
        m_pPage->OnGoBack();
}

void CROWebSurferPageTab::GoForwardOrStop() {
    if (m_pPage)
        m_pPage->OnGoForward();
}

void CROWebSurferPageTab::Stop() {
    if (m_pPage)
        m_pPage->OnStopLoading();
}

void CROWebSurferPageTab::RefreshOrStop() {
    if (m_pPage)
        m_pPage->OnRefreshPage();
}

void CROWebSurferPageTab::Print(BOOL withDialog) {
    if (!m_pPage)
        return;
    if (withDialog)
        m_pPage->OnFilePrint();
    else
        m_pPage->OnFilePrintDirect();
}

CString CROWebSurferPageTab::GetAddress() const {
    CString address = GetNavigatedAddress();
    return address.IsEmpty() ? CString(_T("blank")) : address;
}

CString CROWebSurferPageTab::GetTitle() const {
    return m_pPage ? m_pPage->GetTitle() : CString();
}

CString CROWebSurferPageTab::GetNavigatedAddress() const {
    return m_pPage ? m_pPage->GetCurrentURL() : CString();
}
