// The automation sink of the image viewer control's camera events: the
// connection, data-valid and print-ready states go to the capture view.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvui/COleDispatchSink.h"
#include "kvui/kvui.h"

class CLiveImageCaptureView;

class CImageViewerEventSink : public COleDispatchSink {
public:
    explicit CImageViewerEventSink(CLiveImageCaptureView* owner);
    ~CImageViewerEventSink() override;

    // Advises _IImageViewerCtrlEvents; FALSE when refused.
    BOOL Connect(IUnknown* control);
    void Disconnect();

private:
    void OnConnectionState(long connected);
    void OnDataValid(long valid);
    void OnPrintReady(long ready);

    CLiveImageCaptureView* m_owner;
    kvcom::com_ptr<IUnknown> m_control;
    DWORD m_cookie = 0;
};
