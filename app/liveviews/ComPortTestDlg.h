// The COM port self test: with a loop-back adapter on the port, the bytes 0
// to 255 sent one by one must come back in order. The dialog explains it,
// runs it on Continue and shows the verdict.
#pragma once

#include "kvui/CDialog.h"

class CComPortTestDlg : public CDialog {
public:
    CComPortTestDlg(short port, long baudRate, CWnd* parent = nullptr);
    short GetPort() const { return m_port; }
    long GetBaudRate() const { return m_baudRate; }

private:
    void OnContinue();
    LRESULT OnHelpKey(WPARAM, LPARAM);

    short m_port;
    long m_baudRate;
};

// TRUE when the port opened at that rate (8 data bits, no parity, one stop
// bit) and gave back 0 to 255 in order. Every failure is the same verdict.
BOOL RunSerialLoopbackTest(short port, long baudRate);
