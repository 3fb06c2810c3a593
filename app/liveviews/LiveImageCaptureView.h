// The camera view: the image viewer control in camera mode, told which TWAIN
// source to take images from; the control does the acquisition. Without a
// stored source the Camera Setup dialog is asked first.
#pragma once

#include "CLiveView.h"
#include "ImageViewerEventSink.h"
#include "LiveDeviceChildFrame.h"

#include "kvcom/ComPtr.h"

#include <memory>

struct IImageViewerCtrl2;
struct IDiagnosticInfo;

class CLiveImageCaptureView : public CLiveView {
public:
    CLiveImageCaptureView();
    ~CLiveImageCaptureView() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override;
    int CreateDeviceControl() override;
    void ApplyDeviceSettings() override;
    BOOL IsConnected() const override { return m_bConnected; }
    BOOL IsPrintReady() const override { return m_bPrintReady; }
    void UnfreezeDisplay() override;
    void FreezeDisplay() override;

    // Events of the control.
    void OnConnectionState(BOOL connected);
    void OnDataValid(BOOL valid);
    void OnPrintReady(BOOL ready);

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    ILiveViewsFrame* MainFrame() const;
    void ReleaseControl();
    LRESULT OnHelp(WPARAM, LPARAM);

    CWnd m_controlSite;
    kvcom::com_ptr<IImageViewerCtrl2> m_viewer;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
    std::unique_ptr<CImageViewerEventSink> m_events;
    BOOL m_bPrintReady = FALSE;
    BOOL m_bConnected = FALSE;
};

class CLiveImageCaptureChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveImageCaptureChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveImageCaptureView; }
};
