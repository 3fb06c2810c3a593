// The views of the devices on a serial port (gas analyzer, scan tool, N6):
// what the main frame's status bar reads from them.
#pragma once

#include "CLiveView.h"

class CSerialTesterView : public CLiveView {
public:
    using CLiveView::CLiveView;
    // The control's COM port, 0 without a control or outside 1..99.
    virtual int GetComPort() const = 0;
    // The control's baud rate, 0 without a control.
    virtual long GetBaudRate() const = 0;
    // The control's connection status, 0 without a control.
    virtual int GetConnectionStatus() const = 0;
};
