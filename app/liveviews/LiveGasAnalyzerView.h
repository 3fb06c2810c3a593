// The gas analyzer's live view: the live-data control as a gas analyzer on
// the serial port and rate of the settings.
#pragma once

#include "LinkControllerView.h"

class CLiveGasAnalyzerView : public CLinkControllerView {
public:
    CLiveGasAnalyzerView();
    // The settings' port (COM1 when unset) and rate (9600 when unset); a
    // refused put leaves the control's own value.
    void ApplyDeviceSettings() override;

protected:
    std::unique_ptr<CLiveDeviceEventSink> MakeEventSink() override;
    void ConfigureNewControl() override;
    void SetDeviceDataValid(BOOL valid) override;
    void CaptureDeviceRecord() override;
    UINT ControlMissingText() const override;

private:
    LRESULT OnHelp(WPARAM, LPARAM);
};
