// The live device frames and views as start-up and the main frame use them:
// each device's frame and view class, creatable from its run-time class.
#pragma once

#include "LiveBrava_B5ChildFrame.h"
#include "LiveDeviceChildFrame.h"
#include "LiveGenericOBDChildFrame.h"
#include "LiveGenericOBDView.h"
#include "LiveImageCaptureView.h"
#include "LiveEngineAnalyzerView.h"
#include "LiveS2ChildFrame.h"
#include "LiveS2View.h"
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
