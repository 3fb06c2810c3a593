#include "ObdControlHost.h"

#include "ComponentCallError.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"

#include "kvcom/Bstr.h"

#include <algorithm>

namespace {

constexpr wchar_t kObdControlProgId[] = L"ObdControl.ObdController";

kvcom::unique_bstr Bstr(const CString& text) {
    CStringW wide = KvWideFromAnsi(text);
    return kvcom::unique_bstr(static_cast<const wchar_t*>(wide));
}

CString Ansi(BSTR text) {
    return CString(KvAnsiFromWide(text ? text : L""));
}

J2534_DLL_VERSION_ENUM DllVersionOf(const CPassThruDevice& device) {
    return device.m_nAPIVersion == CPassThruDevice::kApi0404 ? J2534_DLL_VERSION_1
                                                             : J2534_DLL_VERSION_0;
}

VARIANT_BOOL VariantBool(BOOL on) {
    return on ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

void ReportComponentCallError(const CComponentCallError& error) {
    CString text;
    text.Format(IDS_COMPONENT_CALL_FAILED, static_cast<unsigned long>(error.Result()));
    GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONERROR);
}

CObdControlHost::CObdControlHost(CWnd* owner, CKelvarinSettings* settings,
                                 CObdControlEventTarget* events)
    : m_owner(owner), m_settings(settings), m_events(events) {}

CObdControlHost::~CObdControlHost() {
    // What a failed creation or a teardown left behind.
    m_controlSink.reset();
    m_toolbarSink.reset();
    m_control.reset();
    m_dataServer.reset();
    m_vehicleInterface.reset();
    m_j2534Server.reset();
}

void CObdControlHost::ShowCreationFailure(UINT textId) const {
    CString text;
    text.LoadString(textId);
    m_settings->ShowMessage(text, MB_OK | MB_ICONERROR);
}

HRESULT CObdControlHost::CreateControls(const RECT& rect, UINT id) {
    if (!CreateControl(CString(KvAnsiFromWide(kObdControlProgId)), nullptr, WS_CHILD | WS_VISIBLE,
                       rect, m_owner, id))
        return E_FAIL;
    IUnknown* unknown = GetControlUnknown();
    if (!unknown || FAILED(unknown->QueryInterface(IID_IObdControl, m_control.put_void())) ||
        !m_control) {
        ShowCreationFailure(IDS_OBD_CONTROL_NOT_CREATED);
        return E_FAIL;
    }
    RaiseIfFailed(m_control->put_LiveMode(TRUE), IID_IObdControl);
    if (FAILED(CreateDataServer()) || FAILED(CreateJ2534Server()))
        return E_FAIL;
    RaiseIfFailed(m_j2534Server->EnableApplicationLogging(m_settings->GetJ2534Logging()),
                  IID_IQM8800Comm);
    CPassThruDevice device;
    if (m_settings->GetSelectedPassThruDevice(device))
        SetPassThruLibrary(device);
    RaiseIfFailed(m_dataServer->SetVehicleInterface(m_vehicleInterface.get()), IID_IJ1979Data);
    RaiseIfFailed(m_control->SetVehicleInterface(m_dataServer.get()), IID_IObdControl);
    RaiseIfFailed(m_control->put_ReadinessTestWarningEnabled(
                      VariantBool(m_settings->GetJ2534ReadinessWarning())),
                  IID_IObdControl);
    CString folder;
    m_settings->GetGlobalOBDIIDirectory(folder);
    RaiseIfFailed(m_control->put_SnaplistDirectory(Bstr(folder).get()), IID_IObdControl);

    m_controlSink = std::make_unique<CObdControlEventSink>(m_events);
    if (!AfxConnectionAdvise(unknown, DIID_IObdControllerEvents, m_controlSink->GetIDispatch(FALSE),
                             FALSE, &m_controlCookie))
        return E_FAIL;
    m_toolbarSink = std::make_unique<CVerticalToolbarSink>(m_owner);
    if (!AfxConnectionAdvise(unknown, DIID_IVerticalToolbarEvents,
                             m_toolbarSink->GetIDispatch(FALSE), FALSE, &m_toolbarCookie))
        return E_FAIL;
    return S_OK;
}

HRESULT CObdControlHost::CreateDataServer() {
    HRESULT hr = ::CoCreateInstance(CLSID_VehicleController, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IJ1979Data, m_dataServer.put_void());
    if (FAILED(hr) || !m_dataServer) {
        m_dataServer.reset();
        ShowCreationFailure(IDS_VEHICLE_DATA_NOT_CREATED);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CObdControlHost::CreateJ2534Server() {
    HRESULT hr = ::CoCreateInstance(CLSID_QM8800Controller, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IQM8800Comm, m_j2534Server.put_void());
    if (SUCCEEDED(hr) && m_j2534Server) {
        try {
            ApplyPassThruDevice();
            hr = m_j2534Server->QueryInterface(IID_IJ1979Comm, m_vehicleInterface.put_void());
        } catch (const CComponentCallError& error) {
            hr = error.Result();
        }
    }
    if (FAILED(hr) || !m_j2534Server || !m_vehicleInterface) {
        ShowCreationFailure(IDS_QM8800_NOT_CREATED);
        return E_FAIL;
    }
    return S_OK;
}

void CObdControlHost::SetPassThruLibrary(const CPassThruDevice& device) {
    RaiseIfFailed(m_j2534Server->put_J2534DLLPath(Bstr(device.m_strFunctionLibrary).get()),
                  IID_IQM8800Comm);
    RaiseIfFailed(m_j2534Server->put_J2534DLLVersion(DllVersionOf(device)), IID_IQM8800Comm);
}

void CObdControlHost::ApplyPassThruDevice() {
    CPassThruDevice device;
    if (!m_settings->GetSelectedPassThruDevice(device))
        return;
    RaiseIfFailed(m_j2534Server->put_DeviceName(Bstr(device.m_strDeviceName).get()),
                  IID_IQM8800Comm);
    RaiseIfFailed(m_j2534Server->put_DeviceMfgName(Bstr(device.m_strVendorName).get()),
                  IID_IQM8800Comm);
    CString id;
    id.Format("%d/%s", static_cast<int>(device.m_dwDeviceId),
              static_cast<LPCTSTR>(device.m_strVersion));
    RaiseIfFailed(m_j2534Server->put_DeviceID(Bstr(id).get()), IID_IQM8800Comm);
    SetPassThruLibrary(device);
}

void CObdControlHost::ApplySettings() {
    if (m_j2534Server) {
        RaiseIfFailed(m_j2534Server->EnableApplicationLogging(m_settings->GetJ2534Logging()),
                      IID_IQM8800Comm);
        ApplyPassThruDevice();
    }
    if (m_control) {
        CString folder;
        m_settings->GetGlobalOBDIIDirectory(folder);
        RaiseIfFailed(m_control->put_SnaplistDirectory(Bstr(folder).get()), IID_IObdControl);
        RaiseIfFailed(m_control->put_ReadinessTestWarningEnabled(
                          VariantBool(m_settings->GetJ2534ReadinessWarning())),
                      IID_IObdControl);
        SendVehicleHistory();
    }
}

void CObdControlHost::SendVehicleHistory() {
    if (!m_control)
        return;
    RaiseIfFailed(m_control->ClearVehicleHistory(), IID_IObdControl);
    COBDIIHistoryEntry recent;
    if (m_settings->ReadOBDIIHistory(recent))
        RaiseIfFailed(m_control->SetMRUVehicleProtocol(static_cast<INT>(recent.m_dwProtocolID),
                                                       static_cast<INT>(recent.m_dwECUIDType),
                                                       static_cast<INT>(recent.m_dwBaudRate),
                                                       VariantBool(recent.m_bFastInit)),
                      IID_IObdControl);
    long most = 0;
    RaiseIfFailed(m_control->get_MaxVehicleHistoryItems(&most), IID_IObdControl);
    COBDIIHistoryArray entries;
    m_settings->LoadOBDIIHistoryEntries(entries);
    const long count = std::min<long>(most, static_cast<long>(entries.GetSize()));
    for (long i = 0; i < count; ++i) {
        const COBDIIHistoryEntry& entry = entries[static_cast<int>(i)];
        RaiseIfFailed(
            m_control->AddVehicleHistory(
                Bstr(entry.m_strVIN).get(), Bstr(entry.m_strVehicleDescription).get(),
                Bstr(entry.m_strCustomerDescription).get(), static_cast<INT>(entry.m_dwProtocolID),
                static_cast<INT>(entry.m_dwECUIDType), static_cast<INT>(entry.m_dwBaudRate),
                VariantBool(entry.m_bFastInit), entry.m_dTimestamp),
            IID_IObdControl);
    }
}

BOOL CObdControlHost::InitializeControl() {
    return m_control && SUCCEEDED(m_control->Initialize());
}

BOOL CObdControlHost::IsConnected() {
    if (!m_control)
        return FALSE;
    BOOL connected = FALSE;
    RaiseIfFailed(m_control->IsConnected(&connected), IID_IObdControl);
    return connected != FALSE;
}

BOOL CObdControlHost::ReleaseControls() {
    m_releasing = true;
    IUnknown* unknown = GetControlUnknown();
    if (m_controlSink) {
        if (unknown)
            AfxConnectionUnadvise(unknown, DIID_IObdControllerEvents,
                                  m_controlSink->GetIDispatch(FALSE), FALSE, m_controlCookie);
        m_controlSink.reset();
        m_controlCookie = 0;
    }
    if (m_toolbarSink) {
        if (unknown)
            AfxConnectionUnadvise(unknown, DIID_IVerticalToolbarEvents,
                                  m_toolbarSink->GetIDispatch(FALSE), FALSE, m_toolbarCookie);
        m_toolbarSink.reset();
        m_toolbarCookie = 0;
    }
    // A control that cannot disconnect still lets go of its interfaces.
    if (m_control)
        m_control->DisconnectFromVehicle();
    try {
        ReleaseInterfaces();
    } catch (const CComponentCallError&) {
        // Released below all the same: the window and the pointers go.
        m_dataServer.reset();
        m_vehicleInterface.reset();
        m_j2534Server.reset();
        m_control.reset();
        m_releasing = false;
        if (m_hWnd)
            DestroyWindow();
        throw;
    }
    BOOL destroyed = m_hWnd ? DestroyWindow() : FALSE;
    m_releasing = false;
    return destroyed;
}

void CObdControlHost::ReleaseInterfaces() {
    if (m_dataServer)
        RaiseIfFailed(m_dataServer->ReleaseVehicleInterface(), IID_IJ1979Data);
    if (m_control)
        RaiseIfFailed(m_control->ReleaseVehicleInterface(), IID_IObdControl);
    m_dataServer.reset();
    m_vehicleInterface.reset();
    m_j2534Server.reset();
    m_control.reset();
}

void CObdControlHost::OnDestroy() {
    // Destroyed from outside (the view's window going): tear down first.
    if (!m_releasing && (m_control || m_dataServer || m_j2534Server)) {
        m_releasing = true;
        m_controlSink.reset();
        m_toolbarSink.reset();
        if (m_control)
            m_control->DisconnectFromVehicle();
        if (m_dataServer)
            m_dataServer->ReleaseVehicleInterface();
        if (m_control)
            m_control->ReleaseVehicleInterface();
        m_dataServer.reset();
        m_vehicleInterface.reset();
        m_j2534Server.reset();
        m_control.reset();
        m_releasing = false;
    }
    CWnd::OnDestroy();
}

CString CObdControlHost::GetDeviceName() {
    kvcom::unique_bstr text;
    if (!m_j2534Server || FAILED(m_j2534Server->get_DeviceName(text.put())))
        return CString();
    return Ansi(text.get());
}

CString CObdControlHost::GetDeviceMfgName() {
    kvcom::unique_bstr text;
    if (!m_j2534Server || FAILED(m_j2534Server->get_DeviceMfgName(text.put())))
        return CString();
    return Ansi(text.get());
}

CString CObdControlHost::GetDeviceVersion() {
    kvcom::unique_bstr text;
    if (!m_j2534Server || FAILED(m_j2534Server->get_DeviceVersion(text.put())))
        return CString();
    return Ansi(text.get());
}

BOOL CObdControlHost::GetInterfaceVersion(BSTR* firmware, BSTR* dll, BSTR* api) {
    return m_j2534Server && SUCCEEDED(m_j2534Server->GetInterfaceVersion(firmware, dll, api));
}

BOOL CObdControlHost::GetApplicationLog(SAFEARRAY** lines) {
    return m_j2534Server && SUCCEEDED(m_j2534Server->GetApplicationLog(lines));
}

BOOL CObdControlHost::ClearApplicationLog() {
    if (!m_j2534Server)
        return FALSE;
    RaiseIfFailed(m_j2534Server->ClearApplicationLog(), IID_IQM8800Comm);
    return TRUE;
}

BOOL CObdControlHost::GetProtocolInfo(int* protocol, int* ecuIdType, BOOL* fastInit,
                                      int* baudRate) {
    if (!m_dataServer)
        return FALSE;
    long p = 0, e = 0, b = 0;
    VARIANT_BOOL fast = VARIANT_FALSE;
    if (FAILED(m_dataServer->GetProtocolInfo(&p, &e, &fast, &b)))
        return FALSE;
    *protocol = static_cast<int>(p);
    *ecuIdType = static_cast<int>(e);
    *fastInit = fast != VARIANT_FALSE ? TRUE : FALSE;
    *baudRate = static_cast<int>(b);
    return TRUE;
}

CString CObdControlHost::GetVIN() {
    kvcom::unique_bstr vin;
    if (!m_dataServer || FAILED(m_dataServer->GetVIN(vin.put())))
        return CString();
    return Ansi(vin.get());
}
