#include "ROWebSurferPage.h"

#include "KelvarinSettings.h"
#include "NavigationAddress.h"
#include "PathFunctions.h"
#include "SettingsNames.h"
#include "areas/kelvarin_ids.h"
#include "areas/mainview_ids.h"

#include <urlmon.h>
#include <wininet.h>

namespace {

// Local pages must not run script or controls with the rights of the local
// machine: the browser's local-machine zone is locked down for the whole
// process before the first browser is made.
void LockDownLocalMachineZone() {
    static const HRESULT once =
        ::CoInternetSetFeatureEnabled(FEATURE_LOCALMACHINE_LOCKDOWN, SET_FEATURE_ON_PROCESS, TRUE);
    (void)once;
}

} // namespace

CROWebSurferPage::CROWebSurferPage() : m_pSettings(GetAppSettings()) {
    MapCommand(ID_WEB_BACK, &CROWebSurferPage::OnGoBack);
    MapCommand(ID_WEB_FORWARD, &CROWebSurferPage::OnGoForward);
    MapCommand(ID_WEB_STOP, &CROWebSurferPage::OnStopLoading);
    MapCommand(ID_WEB_REFRESH, &CROWebSurferPage::OnRefreshPage);
    MapCommand(ID_WEB_CLOSETAB, &CROWebSurferPage::OnCloseTab);
    MapCommand(ID_FILE_SAVE, &CROWebSurferPage::OnFileSave);
    MapCommand(ID_FILE_PRINT, &CROWebSurferPage::OnFilePrint);
    MapCommand(ID_FILE_PRINT_DIRECT, &CROWebSurferPage::OnFilePrintDirect);
    MapUpdateRange(ID_WEB_BACK, ID_WEB_CLOSETAB, &CROWebSurferPage::OnUpdateAlwaysEnabled);
    MapUpdate(ID_FILE_SAVE, &CROWebSurferPage::OnUpdateAlwaysEnabled);
}

CROWebSurferPage::~CROWebSurferPage() {
    if (m_pDeletedFlag)
        *m_pDeletedFlag = TRUE;
}

BOOL CROWebSurferPage::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                              CWnd* parent, UINT id, void* context) {
    LockDownLocalMachineZone();
    (void)context; // a page has no creation context
    BOOL made = CHtmlView::Create(className, windowName, style, rect, parent, id, nullptr);
    m_nControlId = id;
    return made;
}

BOOL CROWebSurferPage::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPCHILDREN;
    return CHtmlView::PreCreateWindow(cs);
}

BOOL CROWebSurferPage::QueryConnectedState(DWORD& state) const {
    DWORD size = sizeof(state);
    return ::InternetQueryOptionA(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size);
}

BOOL CROWebSurferPage::IsOnline() {
    m_bOnline = FALSE;
    DWORD state = 0;
    // Offline only when the system says so; a failed query counts as online.
    if (!QueryConnectedState(state) || !(state & INTERNET_STATE_DISCONNECTED_BY_USER))
        m_bOnline = TRUE;
    return m_bOnline;
}

void CROWebSurferPage::NavigateTo(CString address) {
    CString offlinePage;
    if (m_pSettings)
        m_pSettings->ReadMachineString(kvreg::kSettings, "Splash Page Offline", offlinePage);
    if (address.IsEmpty())
        address = offlinePage;
    // Addresses come from repair orders and partners: anything but a web
    // page or the program's own offline page is refused.
    if (!IsNavigableAddress(address, offlinePage))
        return;
    // A busy browser is stopped rather than waited for: waiting here would
    // hold the messages the browser needs to stop being busy.
    if (IsBrowserBusy())
        Stop();
    if (FileExists(address) || IsOnline()) {
        m_strCurrentURL = address;
        m_strStatusText = _T("Loading Page, Please Wait...");
        m_strTitle = _T("Loading...");
        Navigate2(address);
    } else {
        Stop();
    }
}

void CROWebSurferPage::OnDocumentComplete(LPCTSTR) {
    m_strTitle = GetLocationName();
    m_strStatusText = GetLocationURL();
    m_strCurrentURL = m_strStatusText;
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_KV_WEB_TITLE, m_nControlId, 0);
    if (m_pMainFrame)
        m_pMainFrame->UpdateDeviceToolbars();
}

void CROWebSurferPage::OnGoBack() {
    if (IsOnline())
        GoBack();
    else
        Stop();
}

void CROWebSurferPage::OnGoForward() {
    if (IsOnline())
        GoForward();
    else
        Stop();
}

void CROWebSurferPage::OnStopLoading() {
    Stop();
}

void CROWebSurferPage::OnRefreshPage() {
    if (IsOnline())
        Refresh();
    else
        Stop();
}

void CROWebSurferPage::OnCloseTab() {
    Stop();
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_KV_WEB_CLOSE, 0, 0);
}

void CROWebSurferPage::OnFileSave() {
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_COMMAND, ID_FILE_SAVE, 0);
}

void CROWebSurferPage::OnUpdateAlwaysEnabled(CCmdUI* ui) {
    ui->Enable(TRUE);
}
