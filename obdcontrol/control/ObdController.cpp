#include "ObdController.h"
#include "kvcom/Result.h"

#include "obdsnaplists/BusyNotice.h"

#include "HealthConfig.h"
#include "ObdTexts.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Module.h"
#include "obdcore/EngineeringUnits.h"
#include "obdcore/TestScaling.h"
#include "obdcore/ValueTexts.h"
#include "obdshared/ComHelpers.h"
#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {

// Shared by every instance of the process (window threads of one apartment).
LONG g_liveInstances = 0;

CWString BstrText(BSTR text) {
    return CWString(text ? text : L"");
}

HRESULT CopyOut(const CWString& text, BSTR* out) {
    if (!out)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *out = ::SysAllocString(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

CObdController::CObdController() {
    m_fetcher.SetOwner(this);
    CWString::SetResourceModule(kvcom::Module::resourceInstance());
    // The texts every value and unit shown or saved may carry ("<No Value>",
    // "N/A", "<Not Used>", "<unknown>", the time units) are this module's.
    LoadSharedValueTexts();
    LoadNoUnitText();
    LoadTimeUnitTexts();
    if (g_liveInstances++ == 0) {
        LoadSharedBitmaps();
        // Before any view reads a DDP's units.
        BuildUnitTables();
    }
    m_frameQueue = std::make_unique<CFrameQueue>(100);
    ClearProtocolInfo();
    m_contract.SetDefaultHeader();
    m_menus.Load(
        ::LoadMenuW(kvcom::Module::resourceInstance(), MAKEINTRESOURCEW(IDR_CONTEXTMENUS)));
}

HRESULT CObdController::FinalConstruct() {
    try {
        m_record = std::make_unique<CObdRecord>();
        m_record->healthConfig = BuildHealthConfiguration();
        m_record->healthDataSet.SetOwner(this, &m_record->ecuList);
        m_record->snaplistDataSet.SetOwner(this, &m_record->ecuList);
    }
    CATCH_RETURN()
    return S_OK;
}

void CObdController::FinalRelease() {
    // A host that never released the data server: its events must not
    // reach a control that is going away.
    DetachEventSink();
    Cleanup();
}

CObdController::~CObdController() {
    if (--g_liveInstances == 0)
        FreeSharedBitmaps();
}

void CObdController::Cleanup() {
    // The operation is over with the control's use: the data server's thread
    // must find it idle and touch none of the lists emptied below.
    SetIdle();
    m_sequencer.KillCancelWatch();
    m_clear.KillTimer();
    DestroyViews();
    m_views.ClearContexts();
    if (m_frameQueue) {
        std::lock_guard<std::recursive_mutex> guard(m_frameQueue->Lock());
        m_frameQueue->SetAccepting(false);
        m_frameQueue->Clear();
    }
    if (m_record) {
        m_record->ecuList.Clear();
        m_record->savedEcuList.Clear();
        m_record->healthDataSet.Reset();
        m_record->snaplistDataSet.Reset();
    }
    m_results.ForgetRequest();
}

// ---- IObdControl -----------------------------------------------------------

STDMETHODIMP CObdController::GetSystemID(BSTR* id) {
    return CopyOut(m_systemId, id);
}

STDMETHODIMP CObdController::GetDirectory(BSTR* directory) {
    return CopyOut(m_directoryText, directory);
}

STDMETHODIMP CObdController::SetDirectory(BSTR directory) {
    m_storedDirectory = kvcom::unique_bstr(directory ? directory : L"");
    return S_OK;
}

STDMETHODIMP CObdController::Initialize() {
    kvatl::AxWinInit();
    ShowVehicleSelection();
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_SETFOCUS, 0, 0);
    return S_OK;
}

STDMETHODIMP CObdController::SetVehicleInterface(IJ1979Data* data) {
    if (!data)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    // A pointer already held is released here: keeping it would leak the
    // data server when a host hands over a second one without a release.
    if (m_data && m_data.get() != data)
        ReleaseVehicleInterface();
    m_data = kvcom::com_ptr<IJ1979Data>(data);
    AttachEventSink();
    CWString device, maker;
    ReadDeviceText(device);
    ReadDeviceMfgName(maker);
    m_contract.SetEquipment(device, maker);
    return S_OK;
}

void CObdController::AttachEventSink() {
    if (m_sink)
        return;
    m_sink = CObdDataEventSink::Create(*this);
    if (FAILED(m_sink->Advise(m_data.get())))
        m_sink.reset();
}

void CObdController::DetachEventSink() {
    // The close waits for an event the data server's thread is delivering
    // right now: such a fetch still uses the data server and the lists.
    if (m_sink)
        m_sink->Close(m_data.get());
    m_sink.reset();
}

STDMETHODIMP CObdController::ReleaseVehicleInterface() {
    if (m_data) {
        DetachEventSink();
        m_data.reset();
    }
    // Nothing can answer the operation that ran: the messages still queued
    // for it must find the control idle, and its dialog must not wait.
    AbandonOperation(CWString(IDS_ERR_BAD_STATE));
    return S_OK;
}

void CObdController::AbandonOperation(const CWString& text) {
    m_sequencer.KillCancelWatch();
    m_clear.KillTimer();
    SetIdle();
    StopFrameQueue();
    m_cursor.Restore();
    m_dialogs.ShowAbandoned(text.c_str());
}

void CObdController::PostPrivate(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window a post would become a message of the calling thread
    // (the data server's worker): the message is dropped instead.
    if (HWND window = m_hWnd)
        ::PostMessageW(window, msg, wParam, lParam);
}

STDMETHODIMP CObdController::put_LiveMode(BOOL value) {
    m_liveMode = value;
    return S_OK;
}

STDMETHODIMP CObdController::get_LiveMode(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = m_liveMode;
    return S_OK;
}

STDMETHODIMP CObdController::put_ReadOnlyMode(BOOL value) {
    if (m_modified)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    m_readOnlyMode = value;
    return S_OK;
}

STDMETHODIMP CObdController::get_ReadOnlyMode(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = m_readOnlyMode;
    return S_OK;
}

STDMETHODIMP CObdController::put_SnaplistDirectory(BSTR value) {
    // Kept as put: the menus scan an absolute copy of it.
    TheSnaplistMenu().SetSnaplistDirectory(BstrText(value));
    if (m_views.Current())
        m_views.Current()->OnSnaplistDirectoryChanged();
    return S_OK;
}

STDMETHODIMP CObdController::get_SnaplistDirectory(BSTR* value) {
    return CopyOut(TheSnaplistMenu().GetSnaplistDirectory(), value);
}

STDMETHODIMP CObdController::put_ReadinessTestWarningEnabled(BOOL value) {
    m_readiness.SetEnabled(value);
    return S_OK;
}

STDMETHODIMP CObdController::get_ReadinessTestWarningEnabled(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = m_readiness.Enabled();
    return S_OK;
}

STDMETHODIMP CObdController::ClearVehicleHistory() {
    m_vehicles.Clear();
    RefreshRecentVehiclesMenu();
    return S_OK;
}

STDMETHODIMP CObdController::AddVehicleHistory(BSTR vin, BSTR vehicle, BSTR customer, INT protocol,
                                               INT ecuIdType, INT baudRate, BOOL fastInit,
                                               DATE timeStamp) {
    auto entry = std::make_unique<CVehicleHistoryItem>();
    entry->vin = BstrText(vin);
    entry->vehicleDescription = BstrText(vehicle);
    entry->customerDescription = BstrText(customer);
    entry->protocol = protocol;
    entry->ecuIdType = ecuIdType;
    entry->baudRate = baudRate;
    entry->fastInit = fastInit;
    entry->timeStamp = timeStamp;
    m_vehicles.Add(std::move(entry));
    RefreshRecentVehiclesMenu();
    return S_OK;
}

STDMETHODIMP CObdController::get_MaxVehicleHistoryItems(long* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = CRecentVehicles::kMaxItems;
    return S_OK;
}

STDMETHODIMP CObdController::SetMRUVehicleProtocol(INT protocol, INT ecuIdType, INT baudRate,
                                                   BOOL fastInit) {
    m_vehicles.MarkMostRecentKnown();
    RefreshRecentVehiclesMenu();
    return m_vehicles.SetMostRecent(protocol, ecuIdType, baudRate, fastInit != 0);
}

STDMETHODIMP CObdController::IsConnected(BOOL* connected) {
    if (!connected)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (!m_data)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    // The data server writes a 16-bit boolean: read it into one, not into
    // the caller's 32-bit BOOL, whose upper half would stay undefined.
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_data->IsConnected(&value);
    *connected = (SUCCEEDED(hr) && value != 0) ? TRUE : FALSE;
    return hr;
}

bool CObdController::IsVehicleConnected() {
    BOOL connected = FALSE;
    return SUCCEEDED(IsConnected(&connected)) && connected;
}

STDMETHODIMP CObdController::ConnectToVehicle() {
    CWString maker, name;
    if (m_data) {
        kvcom::unique_bstr text;
        if (SUCCEEDED(m_data->GetInterfaceDeviceMfgName(text.put())))
            maker = BstrText(text.get());
        kvcom::unique_bstr device;
        if (SUCCEEDED(m_data->GetInterfaceDeviceName(device.put())))
            name = BstrText(device.get());
    }
    CWString deviceText = maker + L" - " + name;
    if (deviceText != m_dialogs.Connect().DeviceText().c_str())
        m_dialogs.Connect().SetDeviceText(deviceText.c_str());
    // The connect dialog talks to the control's window (start and cancel
    // messages): without it the dialog could never close.
    if (!m_hWnd)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    INT_PTR result = m_dialogs.RunConnect();
    SetIdle();
    if (result != 0 || !IsVehicleConnected()) {
        DisconnectFromVehicle();
        return S_OK;
    }
    m_readiness.Rearm();
    PostPrivate(WM_OBD_SHOW_START);
    PostPrivate(WM_OBD_READINESS_CHECK);
    m_hostEvents.ConnectionStatusChange(VARIANT_TRUE);
    return S_OK;
}

STDMETHODIMP CObdController::DisconnectFromVehicle() {
    // A call from inside the wait below (a handler it dispatches) finds the
    // disconnect under way: the outer call finishes it and tells the host.
    if (m_disconnect.Running() || !m_data || !IsVehicleConnected())
        return S_OK;
    CBusyNotice busy(m_hWnd);
    busy.Show(IDS_CLOSING);
    // Taken before the wait: the data server's completion (1132) sets the
    // control idle, so the operation state no longer tells afterwards.
    const bool operationRunning = !Operation().IsIdle();
    m_disconnect.Begin();
    HRESULT hr = m_data->DisconnectFromVehicle();
    if (SUCCEEDED(hr) && m_hWnd) {
        // Wait for the data server's completion (1132) or the time-out,
        // dispatching every window's messages meanwhile.
        const CDisconnectWait::End end = m_disconnect.Wait(m_hWnd, TIMER_DISCONNECT);
        ClearProtocolInfo();
        if (end != CDisconnectWait::End::Quit)
            m_hostEvents.ConnectionStatusChange(VARIANT_FALSE);
    } else {
        ClearProtocolInfo();
        m_hostEvents.ConnectionStatusChange(VARIANT_FALSE);
    }
    m_disconnect.Finish();
    // An operation under way can no longer complete: end it, and let its
    // dialog say so rather than wait for events that will not come.
    if (operationRunning)
        AbandonOperation(FormatResultText(J1979_CONNECTION_LOST));
    return S_OK;
}

STDMETHODIMP CObdController::ScanECUs() {
    m_scan.StartScan();
    return S_OK;
}

HRESULT CObdController::GetSupports20ElementIpt(BOOL* supports) {
    if (!supports)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (!m_data)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = m_data->IsSupports20ElementIPT(&value);
    *supports = (SUCCEEDED(hr) && value != 0) ? TRUE : FALSE;
    return hr;
}

void CObdController::ReadDeviceText(CWString& text) {
    text.clear();
    if (!m_data)
        return;
    kvcom::unique_bstr name;
    if (FAILED(m_data->GetInterfaceDeviceName(name.put())))
        return;
    text = BstrText(name.get());
    kvcom::unique_bstr id;
    if (SUCCEEDED(m_data->GetInterfaceDeviceID(id.put())))
        text = text + L" - " + BstrText(id.get());
}

void CObdController::ReadDeviceMfgName(CWString& text) {
    text.clear();
    kvcom::unique_bstr maker;
    if (m_data && SUCCEEDED(m_data->GetInterfaceDeviceMfgName(maker.put())))
        text = BstrText(maker.get());
}

// ---- Events ----------------------------------------------------------------

HRESULT CObdController::AdviseHostSink(IUnknown* sink) {
    if (!sink)
        return S_OK;
    DWORD cookie = 0;
    return point(1).Advise(sink, &cookie);
}

// ---- Texts -----------------------------------------------------------------

CWString CObdController::GetProtocolText() const {
    return m_vehicle.ProtocolText();
}

CWString CObdController::GetVinText() const {
    return m_vehicle.VinText();
}

void CObdController::ReadProtocolInfo() {
    LONG protocol = 0, idType = 0, baud = 0;
    VARIANT_BOOL fast = VARIANT_FALSE;
    if (!m_data || FAILED(m_data->GetProtocolInfo(&protocol, &idType, &fast, &baud)))
        return;
    m_vehicle.SetProtocol(protocol, idType, fast != 0, baud);
    m_vehicles.Remember(m_vehicle.Hint());
}

void CObdController::ClearProtocolInfo() {
    m_vehicle.Clear();
}

bool CObdController::IsMenuOrViewBusy() {
    return m_menus.Tracking() || (m_views.Current() && m_views.Current()->IsBusy());
}

void CObdController::PostStopReport() {
    PostPrivate(WM_OBD_RECORDING_DONE);
}

} // namespace obdcontrol
