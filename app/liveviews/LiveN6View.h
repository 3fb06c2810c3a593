// The N6 NVH analyzer's live view: the tester screen control as an N6 on the
// settings' serial port and rate, with its Connect button and without Return.
#pragma once

#include "LiveDeviceEventSinks.h"
#include "SerialTesterView.h"

#include "kvcom/ComPtr.h"

#include <memory>

struct IDnvWBitsCtrl;
struct IDiagnosticInfo;

class CLiveN6View : public CSerialTesterView, public CLiveDeviceEventTarget {
public:
    CLiveN6View();
    ~CLiveN6View() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override;
    int CreateDeviceControl() override;
    // The settings' port (COM1 when unset) and rate (115,200 when unset).
    void ApplyDeviceSettings() override;
    // Only while the control receives an image.
    BOOL IsConnected() const override;
    BOOL IsPrintReady() const override { return m_printReady; }
    void UnfreezeDisplay() override;
    void FreezeDisplay() override;

    int GetComPort() const override;
    long GetBaudRate() const override;
    int GetConnectionStatus() const override;

    void OnDataValid(BOOL valid) override;
    void OnConnectionStatus(long status) override;
    void OnPrintReady(BOOL ready) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    ILiveViewsFrame* MainFrame() const;
    void ReleaseControl();

    CWnd m_site;
    std::unique_ptr<CN6EventSink> m_sink;
    kvcom::com_ptr<IDnvWBitsCtrl> m_screen;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
    bool m_printReady = false;
};
