// The S2 view's MDI child frame (Tools > VCI): it makes the S2 view with the
// command's id as its window id.
#pragma once

#include "LiveDeviceChildFrame.h"
#include "LiveS2View.h"

class CLiveS2ChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveS2ChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveS2View; }
};
