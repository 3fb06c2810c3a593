// The serial device views of the main frame's tests: the real view classes
// with their controls left out, holding what a case hands them (control,
// connection, print readiness, the link the status bar shows), so the frame's
// own behaviour is tested without the device controls.
#pragma once

#include "liveviews/LiveViews.h"

// Lets a case script what a serial device view reports to the frame. The abstract face holds the
// setters without naming a view type, and the template below joins it to a live view class,
// answering the device queries from stored fields. SetControlUnknown is the one setter with side
// effects, as it owns a reference and rewires the toolbar events. Callers that hold only a
// CLiveView pointer reach the face by a cross cast.
class CTestDeviceViewFace {
public:
    virtual ~CTestDeviceViewFace() = default;
    virtual void SetControlUnknown(IUnknown* control) = 0;
    virtual void SetConnected(BOOL connected) = 0;
    virtual void SetPrintReady(BOOL ready) = 0;
    virtual BOOL IsDisplayFrozen() const = 0;
    virtual void SetLink(int port, long baud, int status) = 0;
};

template <class View> class CTestDeviceView : public View, public CTestDeviceViewFace {
public:
    // Passing null drops the reference still held, so the control's count balances even if a case
    // never clears it.
    ~CTestDeviceView() override { SetControlUnknown(nullptr); }
    IUnknown* GetControlUnknown() const override { return m_control; }
    void SetControlUnknown(IUnknown* control) override {
        // Interfaces obtained from the old control are dropped first, while this view's reference
        // still keeps it alive.
        this->ForgetControlInterfaces();
        // The new control gains its reference before the old one loses its own, so setting the
        // same control again cannot take its count to zero in between.
        if (control)
            control->AddRef();
        if (m_control)
            m_control->Release();
        m_control = control;
        this->ConnectToolbarEvents(control);
    }
    int GetRecordDataType() const override { return 0; }
    int CreateDeviceControl() override { return 0; }
    void ApplyDeviceSettings() override {}
    BOOL IsConnected() const override { return m_connected; }
    void SetConnected(BOOL connected) override { m_connected = connected; }
    BOOL IsPrintReady() const override { return m_printReady; }
    void SetPrintReady(BOOL ready) override { m_printReady = ready; }
    // Freezes nest: after two freezes and one unfreeze the depth is 1 and the display still counts
    // as frozen. An unfreeze too many leaves -1, and the next freeze then only brings it back to
    // 0, which is not frozen.
    void FreezeDisplay() override { ++m_freezeDepth; }
    void UnfreezeDisplay() override { --m_freezeDepth; }
    BOOL IsDisplayFrozen() const override { return m_freezeDepth > 0; }
    int GetComPort() const override { return m_port; }
    long GetBaudRate() const override { return m_baud; }
    int GetConnectionStatus() const override { return m_status; }
    void SetLink(int port, long baud, int status) override {
        m_port = port;
        m_baud = baud;
        m_status = status;
    }

private:
    IUnknown* m_control = nullptr;
    BOOL m_connected = FALSE;
    BOOL m_printReady = FALSE;
    int m_freezeDepth = 0;
    int m_port = 0;
    long m_baud = 0;
    int m_status = 0;
};

using CTestGasAnalyzerView = CTestDeviceView<CLiveGasAnalyzerView>;
using CTestScanToolView = CTestDeviceView<CLiveScanToolView>;
using CTestN6View = CTestDeviceView<CLiveN6View>;

inline void SetViewLink(CLiveView* view, int port, long baud, int status) {
    // The face is no base of CLiveView, so only a dynamic_cast gets across; a null view or one of
    // another kind is left alone.
    if (auto* face = dynamic_cast<CTestDeviceViewFace*>(view))
        face->SetLink(port, baud, status);
}
