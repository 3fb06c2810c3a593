#include "ROWebSurferPageTab.h"

#include "KelvarinSettings.h"
#include "NavigationAddress.h"
#include "SettingsNames.h"

CROWebSurferPageTab::CROWebSurferPageTab(int browserId) : m_browserId(browserId) {}

CROWebSurferPageTab::~CROWebSurferPageTab() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CROWebSurferPageTab::Create(CWnd* parent, const CRect& rect, UINT id) {
    if (!CreateEx(0, nullptr, _T(""), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, parent,
                  id))
        return FALSE;
    auto* browser = new CHtmlView;
    CRect inside(0, 0, rect.Width(), rect.Height());
    if (browser->Create(nullptr, _T(""), WS_CHILD | WS_VISIBLE, inside, this, m_browserId))
        m_browser = browser;
    // A browser that could not be made has deleted itself with its window,
    // or never had one: then it is ours to delete.
    else if (!browser->m_hWnd)
        delete browser;
    return TRUE;
}

void CROWebSurferPageTab::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_browser && m_browser->m_hWnd)
        m_browser->MoveWindow(0, 0, cx, cy);
}

void CROWebSurferPageTab::NavigateTo(const CString& address) {
    CString offline;
    if (CKelvarinSettings* settings = GetAppSettings())
        settings->ReadMachineString(kvreg::kSettings, "Splash Page Offline", offline);
    if (address.IsEmpty() || !IsNavigableAddress(address, offline))
        return;
    m_navigated = address;
    if (m_browser)
        m_browser->Navigate2(address);
}

void CROWebSurferPageTab::GoBackOrStop() {
    if (!m_browser)
        return;
    if (m_browser->GetBusy())
        m_browser->Stop();
    else
        m_browser->GoBack();
}

void CROWebSurferPageTab::GoForwardOrStop() {
    if (!m_browser)
        return;
    if (m_browser->GetBusy())
        m_browser->Stop();
    else
        m_browser->GoForward();
}

void CROWebSurferPageTab::Stop() {
    if (m_browser)
        m_browser->Stop();
}

void CROWebSurferPageTab::RefreshOrStop() {
    if (!m_browser)
        return;
    if (m_browser->GetBusy())
        m_browser->Stop();
    else
        m_browser->Refresh();
}

void CROWebSurferPageTab::Print(BOOL withDialog) {
    if (m_browser)
        m_browser->ExecWB(OLECMDID_PRINT,
                          withDialog ? OLECMDEXECOPT_PROMPTUSER : OLECMDEXECOPT_DONTPROMPTUSER);
}

CString CROWebSurferPageTab::GetAddress() const {
    CString address = m_browser ? m_browser->GetLocationURL() : CString();
    if (address.IsEmpty())
        address = m_navigated;
    return address.IsEmpty() ? CString(_T("blank")) : address;
}
