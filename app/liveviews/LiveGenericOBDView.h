// The generic OBD-II view: hosts the OBD control chain (CObdControlHost) and
// turns the control's events into main-frame actions: data valid and capture,
// print readiness, the vehicle history kept in the settings and a once-per-run
// check of the maker's own pass-thru device versions. Its two commands show
// the device's versions and the J2534 application log.
#pragma once

#include "CLiveView.h"
#include "ObdControlEventSink.h"

#include <memory>

class CObdControlHost;

class CLiveGenericOBDView : public CLiveView, public CObdControlEventTarget {
public:
    CLiveGenericOBDView();
    ~CLiveGenericOBDView() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override { return 9; }
    int CreateDeviceControl() override;
    void ApplyDeviceSettings() override;
    BOOL IsConnected() const override;
    BOOL IsPrintReady() const override { return m_printReady; }
    void UnfreezeDisplay() override {} // the control keeps its own display
    void FreezeDisplay() override {}

    virtual CString GetDeviceName() const;
    virtual CString GetDeviceMfgName() const;
    virtual CString GetDeviceVersion() const;
    BOOL GetProtocolInfo(int* protocol, int* ecuIdType, BOOL* fastInit, int* baudRate) const;
    CString GetVIN() const;
    void ReleaseVehicleInterface();
    virtual bool IsReleasingControl() const;

    CObdControlHost* GetHost() const { return m_host.get(); }

    // Events of the OBD control.
    void OnDataValid(BOOL valid) override;
    void OnDataReady() override;
    void OnPrintReady(BOOL ready) override { m_printReady = ready != 0; }
    void OnConnectionStatusChange(BOOL connected) override;
    void OnClearVehicleHistory() override;
    void OnReadinessWarningStateChanged(BOOL enabled) override;

    // The version check runs at most once per program run; tests start over.
    static void ResetVersionCheck();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnDeviceVersionInfo();
    void OnApplicationCommLog();
    void OnUpdateDeviceCommand(CCmdUI* ui);
    LRESULT OnCheckDeviceVersion(WPARAM, LPARAM);
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
    void ReleaseHost();
    void ShowText(UINT textId, UINT type) const;

    std::unique_ptr<CObdControlHost> m_host;
    bool m_printReady = false;
};
