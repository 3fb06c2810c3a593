/*
 * Hosts the generic OBD control, passes its events to the main frame and keeps the vehicle history
 * up to date with each connection. CreateDeviceControl builds the host and ReleaseHost is the one
 * way it is taken down, whether after a failed creation, on request or with the window. Without a
 * host the queries give empty or FALSE answers. A new connection also posts a device version
 * check, which warns at most once until ResetVersionCheck is called.
 */
#include "LiveGenericOBDView.h"

// Before the resource ids, whose message numbers it also declares.
#include "LiveViewsFrame.h"
#include "frame/FrameMessages.h"

#include "ComponentCallError.h"
#include "DeviceVersionCheck.h"
#include "DeviceVersionDlg.h"
#include "MessageLogDlg.h"
#include "ObdControlHost.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArray.h"

namespace {

// Posted to the view after a connection: the device version check.
constexpr UINT WM_KV_CHECK_DEVICE_VERSION = WM_USER + 145; // 1169

// Once per program run: a device found old is not reported again.
bool g_versionWarned = false;

CString Ansi(BSTR text) {
    // A null BSTR is a valid empty string, so it is turned into one before the conversion.
    return CString(KvAnsiFromWide(text ? text : L""));
}

} // namespace

void CLiveGenericOBDView::ShowText(UINT textId, UINT type) const {
    CString text;
    text.LoadString(textId);
    m_pSettings->ShowMessage(text, type);
}

void CLiveGenericOBDView::ResetVersionCheck() {
    g_versionWarned = false;
}

CLiveGenericOBDView::CLiveGenericOBDView() : CLiveView(IDD_LIVE_GENERIC_OBD) {
    MapMessage(WM_KV_CHECK_DEVICE_VERSION, &CLiveGenericOBDView::OnCheckDeviceVersion);
    MapMessage(WM_HELP, &CLiveGenericOBDView::OnHelp);
    MapCommand(ID_VIEW_DEVICE_VERSION_INFO, &CLiveGenericOBDView::OnDeviceVersionInfo);
    MapCommand(ID_VIEW_APPLICATION_COMM_LOG, &CLiveGenericOBDView::OnApplicationCommLog);
    MapUpdate(ID_VIEW_DEVICE_VERSION_INFO, &CLiveGenericOBDView::OnUpdateDeviceCommand);
    MapUpdate(ID_VIEW_APPLICATION_COMM_LOG, &CLiveGenericOBDView::OnUpdateDeviceCommand);
}

CLiveGenericOBDView::~CLiveGenericOBDView() = default;

IUnknown* CLiveGenericOBDView::GetControlUnknown() const {
    return m_host ? m_host->GetHostedControl() : nullptr;
}

int CLiveGenericOBDView::CreateDeviceControl() {
    if (m_host)
        return S_OK;
    // The member is set before the controls are created, so each failure below goes through
    // ReleaseHost, which also empties it and lets a later call start afresh.
    m_host = std::make_unique<CObdControlHost>(this, m_pSettings, this);
    CRect client;
    GetClientRect(&client);
    try {
        HRESULT hr = m_host->CreateControls(client, IDC_LIVE_GENERIC_OBD_VIEW);
        if (FAILED(hr)) {
            ReleaseHost();
            return hr;
        }
        if (m_pMainFrame)
            SetToolbarState(m_pMainFrame->GetVerticalToolbarState());
        m_host->SendVehicleHistory();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
        ReleaseHost();
        return error.Result();
    }
    // A failure here is shown to the user, but the host stays and the call still returns S_OK.
    if (!m_host->InitializeControl())
        ShowText(IDS_OBD_COMPONENT_NOT_CREATED, MB_OK | MB_ICONERROR);
    return S_OK;
}

void CLiveGenericOBDView::ReleaseHost() {
    if (!m_host)
        return;
    // The view lets go of its control interfaces before the host releases the controls behind
    // them.
    ForgetControlInterfaces();
    try {
        // m_host stays set during this call, so IsReleasingControl can answer for events that
        // arrive meanwhile. It is reset even when the release fails.
        m_host->ReleaseControls();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
    m_host.reset();
}

void CLiveGenericOBDView::ApplyDeviceSettings() {
    if (!m_host)
        return;
    try {
        m_host->ApplySettings();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

BOOL CLiveGenericOBDView::IsConnected() const {
    if (!m_host)
        return FALSE;
    try {
        return m_host->IsConnected();
    } catch (const CComponentCallError&) {
        return FALSE; // asked on idle: a control that cannot answer is not connected
    }
}

CString CLiveGenericOBDView::GetDeviceName() const {
    return m_host ? m_host->GetDeviceName() : CString();
}

CString CLiveGenericOBDView::GetDeviceMfgName() const {
    return m_host ? m_host->GetDeviceMfgName() : CString();
}

CString CLiveGenericOBDView::GetDeviceVersion() const {
    return m_host ? m_host->GetDeviceVersion() : CString();
}

BOOL CLiveGenericOBDView::GetProtocolInfo(int* protocol, int* ecuIdType, BOOL* fastInit,
                                          int* baudRate) const {
    // Without a host the outputs are left untouched, so callers may read them only after TRUE.
    return m_host && m_host->GetProtocolInfo(protocol, ecuIdType, fastInit, baudRate);
}

CString CLiveGenericOBDView::GetVIN() const {
    return m_host ? m_host->GetVIN() : CString();
}

void CLiveGenericOBDView::ReleaseVehicleInterface() {
    ReleaseHost();
}

bool CLiveGenericOBDView::IsReleasingControl() const {
    return m_host && m_host->IsReleasing();
}

void CLiveGenericOBDView::OnDataValid(BOOL valid) {
    if (m_pMainFrame)
        m_pMainFrame->SetGenericOBDDataValid(valid);
    // Invalid data also ends print readiness; valid data alone does not bring it back.
    if (!valid)
        m_printReady = false;
}

void CLiveGenericOBDView::OnDataReady() {
    if (m_pMainFrame)
        m_pMainFrame->CaptureGenericOBDRecord();
}

void CLiveGenericOBDView::OnConnectionStatusChange(BOOL connected) {
    // The toolbars follow both changes; everything after the test below is for a new connection
    // only.
    if (m_pMainFrame)
        m_pMainFrame->UpdateDeviceToolbars();
    if (!connected)
        return;
    COBDIIHistoryEntry entry;
    int protocol = 0, ecuIdType = 0, baudRate = 0;
    BOOL fastInit = FALSE;
    // Success here also proves that m_host is set, which the SendVehicleHistory call below relies
    // on.
    if (GetProtocolInfo(&protocol, &ecuIdType, &fastInit, &baudRate)) {
        entry.m_dwProtocolID = static_cast<DWORD>(protocol);
        entry.m_dwECUIDType = static_cast<DWORD>(ecuIdType);
        entry.m_dwBaudRate = static_cast<DWORD>(baudRate);
        entry.m_bFastInit = fastInit;
        // The protocol facts are handed over first without a VIN, so they are written even when
        // the vehicle gives none or only part of one.
        m_pSettings->WriteOBDIIHistory(entry);
        CString vin = GetVIN();
        // A VIN of blanks trims to empty and is passed over like a missing one.
        vin.Trim();
        // A VIN the vehicle only partly gave ('*') names no vehicle.
        if (!vin.IsEmpty() && vin.Find('*') < 0) {
            entry.m_strVIN = vin;
            entry.m_dTimestamp = COleDateTime::GetCurrentTime();
            m_pSettings->LookupOBDIIHistory(entry);
            try {
                // Sent again because the history may have changed just now; a failure is reported
                // and the version check is still posted.
                m_host->SendVehicleHistory();
            } catch (const CComponentCallError& error) {
                ReportComponentCallError(error);
            }
        }
    }
    // Posted, so the check and its message box run after the control's event has returned. The
    // host may be gone by then, which is why the handler tests for it.
    PostMessage(WM_KV_CHECK_DEVICE_VERSION);
}

void CLiveGenericOBDView::OnClearVehicleHistory() {
    m_pSettings->ClearOBDIIHistory();
    if (!m_host)
        return;
    try {
        m_host->SendVehicleHistory();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveGenericOBDView::OnReadinessWarningStateChanged(BOOL enabled) {
    m_pSettings->SetJ2534ReadinessWarning(enabled);
}

LRESULT CLiveGenericOBDView::OnCheckDeviceVersion(WPARAM, LPARAM) {
    if (g_versionWarned || !m_host)
        return 0;
    // Only one maker's device is checked; for others the handler ends without setting the flag.
    if (!CDeviceVersionCheck::IsMakerQM8800(m_host->GetDeviceMfgName(), m_host->GetDeviceName()))
        return 0;
    kvcom::unique_bstr firmware, dll, api;
    if (!m_host->GetInterfaceVersion(firmware.put(), dll.put(), api.put()))
        return 0;
    CString firmwareText = Ansi(firmware.get()), dllText = Ansi(dll.get());
    if (!CDeviceVersionCheck::IsOlderThanRecommended(firmwareText, dllText))
        return 0; // tested again at the next connection
    // Set before the message is shown, as a message box handles posted messages and a second check
    // could otherwise open another one.
    g_versionWarned = true;
    CString text;
    text.Format(IDS_DEVICE_VERSION_OLD, static_cast<LPCTSTR>(firmwareText),
                static_cast<LPCTSTR>(dllText));
    m_pSettings->ShowMessage(text, MB_OK | MB_ICONWARNING);
    return 0;
}

void CLiveGenericOBDView::OnDeviceVersionInfo() {
    kvcom::unique_bstr firmware, dll, api;
    // One message covers both having no control and a control that gives no versions.
    if (!m_host || !m_host->GetInterfaceVersion(firmware.put(), dll.put(), api.put())) {
        ShowText(IDS_DEVICE_VERSION_UNAVAILABLE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDeviceVersionDlg dialog(Ansi(firmware.get()), Ansi(dll.get()), Ansi(api.get()), this);
    dialog.DoModal();
}

void CLiveGenericOBDView::OnApplicationCommLog() {
    // Without a host, or with logging switched off in the settings, there is no log to show, and
    // both cases get the same text.
    if (!m_host || !m_pSettings->GetJ2534Logging()) {
        ShowText(IDS_J2534_LOGGING_DISABLED, MB_OK | MB_ICONERROR);
        return;
    }
    SAFEARRAY* lines = nullptr;
    if (!m_host->GetApplicationLog(&lines)) {
        ShowText(IDS_APPLICATION_LOG_UNAVAILABLE, MB_OK);
        return;
    }
    kvcom::unique_safearray owned;
    // From here the array is freed on every way out. The dialog gets the bare pointer and is
    // declared after the owner, so it is gone before the array is.
    owned.attach(lines);
    CMessageLogDlg dialog(lines, this);
    // Only OK clears the control's log; closing the dialog in another way keeps it.
    if (dialog.DoModal() != IDOK)
        return;
    try {
        m_host->ClearApplicationLog();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveGenericOBDView::OnUpdateDeviceCommand(CCmdUI* ui) {
    // Serves both the version and the log command: each is enabled only while the host has a J2534
    // server.
    ui->Enable(m_host && m_host->HasJ2534Server());
}

void CLiveGenericOBDView::OnSize(UINT type, int cx, int cy) {
    CLiveView::OnSize(type, cx, cy);
    if (m_host && m_host->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_host->MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLiveGenericOBDView::OnDestroy() {
    // The controls are released while the view's window still exists, before the base class
    // handles the destruction.
    ReleaseHost();
    CLiveView::OnDestroy();
}
