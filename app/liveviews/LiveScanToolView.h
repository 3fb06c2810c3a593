// The scan tool's live view: the live-data control as the Fennick or Pax1
// tester on the settings' serial port, or the Fennick tester through the VCI
// (VCI mode, with the main frame's VCI address). The tester type follows the
// settings' tester application, or in VCI mode the type the VCI view asks for.
#pragma once

#include "LinkControllerView.h"

class CLiveScanToolView : public CLinkControllerView {
public:
    CLiveScanToolView();
    // Nothing while the control is connected (it refuses every setting then).
    void ApplyDeviceSettings() override;

    BOOL GetVCIMode() const { return m_vciMode; }
    // A new mode is stored and given to the control; the same one changes nothing.
    void SetVCIMode(BOOL on);
    // Stores the request; then, unless the control already has the requested
    // type, disconnects it and applies the settings again.
    void SetTesterType(BOOL requested, int testerType);
    BOOL IsTesterTypeRequested() const { return m_testerTypeRequested; }
    int GetRequestedTesterType() const { return m_requestedTesterType; }

protected:
    std::unique_ptr<CLiveDeviceEventSink> MakeEventSink() override;
    void ConfigureNewControl() override;
    void SetDeviceDataValid(BOOL valid) override;
    void CaptureDeviceRecord() override;
    UINT ControlMissingText() const override;
    void OnDestroy() override;

private:
    void ApplyDeviceSettingsOrRaise();
    void ApplyVCIMode();
    LRESULT OnHelp(WPARAM, LPARAM);

    bool m_vciMode = false;
    bool m_testerTypeRequested = false;
    int m_requestedTesterType = 0;
};
