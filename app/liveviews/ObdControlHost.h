// The child window of the generic OBD view that builds the chain of three
// components: the OBD control hosted as an ActiveX control, the OBD data
// server beneath it and the J2534 server beneath that, configured from the
// settings and the selected pass-thru device. The control gets its vehicle
// interface before it is initialised, and the servers are released only
// after the control has let go of them.
#pragma once

#include "ObdControlEventSink.h"
#include "VerticalToolbarSink.h"

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include "ObdControl.h"
#include "QM8800Comm.h"
#include "Vehilink.h"

#include <memory>

class CKelvarinSettings;

class CObdControlHost : public CWnd {
public:
    // events: where the control's events go (the owner view).
    CObdControlHost(CWnd* owner, CKelvarinSettings* settings, CObdControlEventTarget* events);
    ~CObdControlHost() override;

    // The whole chain over rect with child id; S_OK or E_FAIL. A component
    // call that fails after creation raises CComponentCallError.
    HRESULT CreateControls(const RECT& rect, UINT id);
    void ApplySettings();
    void SendVehicleHistory();
    BOOL InitializeControl();
    BOOL IsConnected();
    BOOL ReleaseControls();
    bool IsReleasing() const { return m_releasing; }

    IUnknown* GetHostedControl() const { return GetControlUnknown(); }
    CString GetDeviceName();
    CString GetDeviceMfgName();
    CString GetDeviceVersion();
    BOOL GetInterfaceVersion(BSTR* firmware, BSTR* dll, BSTR* api);
    BOOL GetApplicationLog(SAFEARRAY** lines);
    BOOL ClearApplicationLog();
    BOOL HasJ2534Server() const { return m_j2534Server ? TRUE : FALSE; }
    BOOL GetProtocolInfo(int* protocol, int* ecuIdType, BOOL* fastInit, int* baudRate);
    CString GetVIN();

protected:
    void OnDestroy() override;

private:
    HRESULT CreateDataServer();
    HRESULT CreateJ2534Server();
    void ApplyPassThruDevice();
    void SetPassThruLibrary(const class CPassThruDevice& device);
    void ReleaseInterfaces();
    void ShowCreationFailure(UINT textId) const;

    CWnd* m_owner;
    CKelvarinSettings* m_settings;
    CObdControlEventTarget* m_events;
    kvcom::com_ptr<IObdControl> m_control;
    std::unique_ptr<CObdControlEventSink> m_controlSink;
    DWORD m_controlCookie = 0;
    std::unique_ptr<CVerticalToolbarSink> m_toolbarSink;
    DWORD m_toolbarCookie = 0;
    kvcom::com_ptr<IJ1979Data> m_dataServer;
    kvcom::com_ptr<IJ1979Comm> m_vehicleInterface;
    kvcom::com_ptr<IQM8800Comm> m_j2534Server;
    bool m_releasing = false;
};
