// The frames of the serial device views: each makes its view itself, hidden,
// with the device's view window id, until the main frame shows it and has it
// create its control. The view class is the template's (a test may give its
// own), else the device's.
#pragma once

#include "LiveGasAnalyzerView.h"
#include "LiveN6View.h"
#include "LiveScanToolView.h"
#include "LiveViewChildFrame.h"

class CLiveDeviceChildFrame : public CLiveViewChildFrame {
public:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnDestroy() override;

protected:
    CLiveDeviceChildFrame(UINT viewId) : m_viewId(viewId) {}
    // The device's own view, when the template names none.
    virtual CLiveView* MakeView() const = 0;

private:
    UINT m_viewId;
};

class CLiveGasAnalyzerChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveGasAnalyzerChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveGasAnalyzerView; }
};

class CLiveScanToolChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveScanToolChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveScanToolView; }
};

class CLiveN6ChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveN6ChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveN6View; }
};
