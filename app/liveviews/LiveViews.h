// The live device frames and views as start-up and the main frame use them:
// each device's frame and view class, creatable from its run-time class. The
// device controls they host come with the live view work.
#pragma once

#include "../shell/SpawnMDIFrameWnd.h"

#include <objbase.h>

class CMainFrame;

class CLiveView : public CView {
public:
    CLiveView() = default;
    ~CLiveView() override;
    // The hosted device control (borrowed); stand-in views are handed one.
    IUnknown* GetControlUnknown() const { return m_control; }
    void SetControlUnknown(IUnknown* control);
    int GetToolbarState() const { return m_toolbarState; }
    void SetToolbarState(int state) { m_toolbarState = state; }
    BOOL IsConnected() const { return m_connected; }
    void SetConnected(BOOL connected) { m_connected = connected; }
    void ApplyDeviceSettings() { ++m_settingsApplied; }
    int GetSettingsAppliedCount() const { return m_settingsApplied; }
    void FreezeDisplay() { ++m_freezeDepth; }
    void UnfreezeDisplay() { --m_freezeDepth; }
    BOOL IsDisplayFrozen() const { return m_freezeDepth > 0; }
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }

private:
    IUnknown* m_control = nullptr;
    int m_toolbarState = 0;
    BOOL m_connected = FALSE;
    int m_settingsApplied = 0;
    int m_freezeDepth = 0;
};

// What the serial testers' views show in the status panes.
class CSerialTesterView : public CLiveView {
public:
    int GetComPort() const { return m_comPort; }
    long GetBaudRate() const { return m_baudRate; }
    int GetConnectionStatus() const { return m_status; }
    void SetLink(int port, long baud, int status) {
        m_comPort = port;
        m_baudRate = baud;
        m_status = status;
    }

private:
    int m_comPort = 0;
    long m_baudRate = 0;
    int m_status = 0;
};

class CLiveViewChildFrame : public CSpawnMDIChildWnd {
public:
    CLiveViewChildFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CLiveView* GetLiveView() const;
    void ShowAndConnect();
    virtual BOOL IsViewConnected() const;
    virtual BOOL CanCloseView() const { return TRUE; }
    virtual void ApplyDeviceSettings();
    void ForwardToolbarCommand(int state) { m_toolbarState = state; }
    int GetForwardedToolbarState() const { return m_toolbarState; }
    // The frame reports its activation and its closing to the main frame.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
    void OnDestroy() override;

    CMainFrame* m_pMainFrame = nullptr;

private:
    int m_toolbarState = -1;
};

class CLiveGasAnalyzerChildFrame : public CLiveViewChildFrame {};
class CLiveGasAnalyzerView : public CSerialTesterView {};
class CLiveEngineAnalyzerChildFrame : public CLiveViewChildFrame {};
class CLiveEngineAnalyzerView : public CLiveView {
public:
    CString GetTesterIPAddress() const { return m_address; }
    void SetTesterIPAddress(const CString& address) { m_address = address; }

private:
    CString m_address;
};
class CLiveScanToolChildFrame : public CLiveViewChildFrame {};
class CLiveScanToolView : public CSerialTesterView {
public:
    void SetVCIMode(BOOL on) { m_vciMode = on; }
    BOOL GetVCIMode() const { return m_vciMode; }
    void SetTesterType(int reported, int value) {
        m_testerReported = reported;
        m_testerValue = value;
    }
    int m_testerReported = 0, m_testerValue = 0;

private:
    BOOL m_vciMode = FALSE;
};
class CLiveImageCaptureChildFrame : public CLiveViewChildFrame {};
class CLiveImageCaptureView : public CLiveView {};
class CLiveGenericOBDChildFrame : public CLiveViewChildFrame {};
class CLiveGenericOBDView : public CLiveView {
public:
    BYTE IsHostReady() const { return m_hostReleasing; }
    CString GetDeviceName() const { return m_deviceName; }
    CString GetDeviceMfgName() const { return m_deviceMaker; }
    CString GetDeviceVersion() const { return m_deviceVersion; }
    void SetDevice(const CString& maker, const CString& name, const CString& version) {
        m_deviceMaker = maker;
        m_deviceName = name;
        m_deviceVersion = version;
    }
    void ReleaseVehicleInterface() { m_hostReleasing = 0; }
    // The connection values of a history entry; none from the stand-in.
    BOOL GetApplicationLogState(DWORD&, DWORD&, DWORD&, BOOL&) const { return FALSE; }
    CString GetApplicationLog() const { return CString(); }

    BYTE m_hostReleasing = 0;

private:
    CString m_deviceMaker, m_deviceName, m_deviceVersion;
};
class CLiveN6ChildFrame : public CLiveViewChildFrame {};
class CLiveN6View : public CSerialTesterView {};
class CLiveS2ChildFrame : public CLiveViewChildFrame {};
class CLiveS2View : public CLiveView {
public:
    // FALSE (flag 0) while the view holds no application information.
    BOOL GetSubApplicationInfo(int& reported, int& value) const {
        reported = m_subAppReported;
        value = m_subAppValue;
        return m_subAppReported != 0;
    }
    void SetSubApplicationInfo(int reported, int value) {
        m_subAppReported = reported;
        m_subAppValue = value;
    }
    void OpenConnection() { SetConnected(TRUE); }
    void CloseConnection() { SetConnected(FALSE); }
    void EnableApplicationButtons(BOOL on) { m_applicationsEnabled = on; }
    void LaunchApplication(const CString& name) { m_launched.Add(name); }

    BOOL m_applicationsEnabled = FALSE;
    CStringArray m_launched;

private:
    int m_subAppReported = 0, m_subAppValue = 0;
};
class CLiveBrava_B5ChildFrame : public CLiveViewChildFrame {};
class CLiveBrava_B5View : public CLiveView {
public:
    void Activate() {}
};
