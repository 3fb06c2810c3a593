// The generic OBD-II frame: makes its view itself, hidden, with the view's
// child id, until the main frame shows it and has it connect.
#pragma once

#include "LiveDeviceChildFrame.h"
#include "LiveGenericOBDView.h"

class CLiveGenericOBDChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveGenericOBDChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveGenericOBDView; }
};
