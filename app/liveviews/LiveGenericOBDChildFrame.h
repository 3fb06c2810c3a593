// The generic OBD-II frame: makes its view itself, hidden, with the view's
// child id, until the main frame shows it and has it connect.
#pragma once

#include "LiveViewChildFrame.h"

class CLiveGenericOBDChildFrame : public CLiveViewChildFrame {
public:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnDestroy() override;
};
