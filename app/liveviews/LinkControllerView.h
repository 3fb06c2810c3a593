// The common part of the gas analyzer and scan tool views: both host the
// live-data control KelvarinLinkController by class id, hear its events
// through their own sink, give it the tester's port and rate from the
// settings and put it into live mode. A failing call of the control is
// reported to the user and ends the operation.
#pragma once

#include "LiveDeviceEventSinks.h"
#include "SerialTesterView.h"

#include "kvcom/ComPtr.h"

#include <memory>

struct IKelvarinLinkController2;
struct IDiagnosticInfo;

class CLinkControllerView : public CSerialTesterView, public CLiveDeviceEventTarget {
public:
    CLinkControllerView(UINT formId, UINT controlId);
    ~CLinkControllerView() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override;
    int CreateDeviceControl() override;
    BOOL IsConnected() const override;
    BOOL IsPrintReady() const override { return m_printReady; }
    void UnfreezeDisplay() override;
    void FreezeDisplay() override;

    int GetComPort() const override;
    long GetBaudRate() const override;
    int GetConnectionStatus() const override;

    // Events of the control.
    void OnDataValid(BOOL valid) override;
    void OnConnectionStatus(long status) override;
    void OnDataReady() override;
    void OnPrintReady(BOOL ready) override;

protected:
    virtual std::unique_ptr<CLiveDeviceEventSink> MakeEventSink() = 0;
    // The device's steps after the location is set, before live mode starts.
    virtual void ConfigureNewControl() = 0;
    virtual void SetDeviceDataValid(BOOL valid) = 0;
    virtual void CaptureDeviceRecord() = 0;
    // What the view says when the control is not installed.
    virtual UINT ControlMissingText() const = 0;

    IKelvarinLinkController2* Link() const { return m_link.get(); }
    ILiveViewsFrame* MainFrame() const;
    // The main frame's vertical tool bar state given to the control.
    void ApplyToolbarState();

    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void ReleaseControl();

    UINT m_controlId;
    CWnd m_site;
    std::unique_ptr<CLiveDeviceEventSink> m_sink;
    kvcom::com_ptr<IKelvarinLinkController2> m_link;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
    bool m_printReady = false;
};
