// The live device frames and views as start-up and the main frame use them:
// each device's frame and view class, creatable from its run-time class.
#pragma once

#include "LiveDeviceChildFrame.h"
#include "LiveGenericOBDChildFrame.h"
#include "LiveGenericOBDView.h"
#include "LiveEngineAnalyzerView.h"
#include "LiveViewChildFrame.h"

// The views of devices whose controls are not built yet: they hold what a
// test or the main frame hands them and paint their name.
class CLiveStandInView : public CLiveView {
public:
    CLiveStandInView();
    ~CLiveStandInView() override;
    IUnknown* GetControlUnknown() const override { return m_control; }
    void SetControlUnknown(IUnknown* control);
    int GetRecordDataType() const override { return m_recordDataType; }
    int CreateDeviceControl() override { return 0; }
    BOOL IsConnected() const override { return m_connected; }
    void SetConnected(BOOL connected) { m_connected = connected; }
    BOOL IsPrintReady() const override { return m_printReady; }
    void SetPrintReady(BOOL ready) { m_printReady = ready; }
    void ApplyDeviceSettings() override { ++m_settingsApplied; }
    int GetSettingsAppliedCount() const { return m_settingsApplied; }
    void FreezeDisplay() override { ++m_freezeDepth; }
    void UnfreezeDisplay() override { --m_freezeDepth; }
    BOOL IsDisplayFrozen() const { return m_freezeDepth > 0; }
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }

private:
    IUnknown* m_control = nullptr;
    int m_recordDataType = 0;
    BOOL m_connected = FALSE;
    BOOL m_printReady = FALSE;
    int m_settingsApplied = 0;
    int m_freezeDepth = 0;
};

class CLiveImageCaptureChildFrame : public CLiveViewChildFrame {};
class CLiveImageCaptureView : public CLiveStandInView {};
class CLiveS2ChildFrame : public CLiveViewChildFrame {};
class CLiveS2View : public CLiveStandInView {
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
class CLiveBrava_B5View : public CLiveStandInView {
public:
    void Activate() {}
};
