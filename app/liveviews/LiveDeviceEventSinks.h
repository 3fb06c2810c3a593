// The automation sinks of the serial device controls' events: each event of
// the control's own event interface goes to the view that hosts it. A sink
// keeps the control it is connected to and the main window of the moment it
// was made; the view owns the sink and disconnects it before the control goes.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvui/COleDispatchSink.h"
#include "kvui/kvui.h"

// What a device view does with its control's events. BOOL arguments arrive
// as the control sent them: VT_BOOL as 0 or 1, a 16-bit number as itself.
class CLiveDeviceEventTarget {
public:
    virtual ~CLiveDeviceEventTarget() = default;
    virtual void OnDataValid(BOOL valid) = 0;
    virtual void OnConnectionStatus(long status) = 0;
    virtual void OnDataReady() {}
    virtual void OnPrintReady(BOOL ready) = 0;
};

class CLiveDeviceEventSink : public COleDispatchSink {
public:
    CLiveDeviceEventSink(const IID& events, CLiveDeviceEventTarget* owner);
    ~CLiveDeviceEventSink() override;

    // Advises the control's event interface (no extra reference on the sink);
    // FALSE, with cookie 0, when refused.
    BOOL Connect(IUnknown* control);
    // Unadvises when connected; failures (a control already gone) are ignored.
    void Disconnect();
    DWORD GetCookie() const { return m_cookie; }

protected:
    CLiveDeviceEventTarget* Owner() const { return m_owner; }
    CWnd* MainWindow() const { return m_mainWnd; }

private:
    kvcom::com_ptr<IUnknown> m_control;
    CWnd* m_mainWnd;
    CLiveDeviceEventTarget* m_owner;
    DWORD m_cookie = 0;
};

// _IKelvarinLinkControllerEvents of the gas analyzer's live-data control.
class CGasAnalyzerEventSink : public CLiveDeviceEventSink {
public:
    explicit CGasAnalyzerEventSink(CLiveDeviceEventTarget* owner);

private:
    void DataValid(BOOL valid) { Owner()->OnDataValid(valid); }
    void ConnectionStatus(long status) { Owner()->OnConnectionStatus(status); }
    void DataReady() { Owner()->OnDataReady(); }
    void PrintReady(BOOL ready) { Owner()->OnPrintReady(ready); }
};

// The scan tool's: the gas analyzer's events and SwitchToVCI, which asks the
// main window to open the VCI view.
class CScanToolEventSink : public CLiveDeviceEventSink {
public:
    explicit CScanToolEventSink(CLiveDeviceEventTarget* owner);

private:
    void DataValid(BOOL valid) { Owner()->OnDataValid(valid); }
    void ConnectionStatus(long status) { Owner()->OnConnectionStatus(status); }
    void DataReady() { Owner()->OnDataReady(); }
    void PrintReady(BOOL ready) { Owner()->OnPrintReady(ready); }
    void SwitchToVCI();
};

// _IDnvWBitsCtrlEvents of the N6's tester screen control (OnReturn unheard).
class CN6EventSink : public CLiveDeviceEventSink {
public:
    explicit CN6EventSink(CLiveDeviceEventTarget* owner);

private:
    void ConnectionStateChanged(long status) { Owner()->OnConnectionStatus(status); }
    void DataValid(BOOL valid) { Owner()->OnDataValid(valid); }
    void PrintReady(BOOL ready) { Owner()->OnPrintReady(ready); }
};
