#include "LiveImageCaptureView.h"

#include "LiveViewsFrame.h"
#include "BstrText.h"
#include "CameraSetupDlg.h"
#include "ComponentCallError.h"
#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "DiagnosticContract.h"
#include "KvImageViewer.h"

namespace {
// What a camera record holds when the control cannot say.
constexpr int kDefaultRecordDataType = 8;
} // namespace

CLiveImageCaptureChildFrame::CLiveImageCaptureChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_CAMERA_VIEW) {}

CLiveImageCaptureView::CLiveImageCaptureView() : CLiveView(IDD_LIVE_IMAGE_CAPTURE) {
    MapMessage(WM_HELP, &CLiveImageCaptureView::OnHelp);
}

CLiveImageCaptureView::~CLiveImageCaptureView() {
    ReleaseControl();
}

ILiveViewsFrame* CLiveImageCaptureView::MainFrame() const {
    if (m_pMainFrame)
        return m_pMainFrame;
    auto* frame = dynamic_cast<CLiveViewChildFrame*>(GetParentFrame());
    return frame ? frame->m_pMainFrame : nullptr;
}

IUnknown* CLiveImageCaptureView::GetControlUnknown() const {
    return m_controlSite.m_hWnd ? m_controlSite.GetControlUnknown() : nullptr;
}

int CLiveImageCaptureView::GetRecordDataType() const {
    LONG type = 0;
    if (!m_info || FAILED(m_info->GetRecordDataType(&type)))
        return kDefaultRecordDataType;
    return type;
}

int CLiveImageCaptureView::CreateDeviceControl() {
    if (m_viewer)
        return S_OK;
    CString device;
    m_pSettings->GetCameraDeviceName(device);
    if (device.IsEmpty()) {
        CCameraSetupDlg setup(this);
        if (setup.DoModal() != IDOK)
            return S_FALSE;
        m_pSettings->GetCameraDeviceName(device);
    }
    if (!m_controlSite.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        if (!m_controlSite.CreateControl(CLSID_ImageViewerCtrl, nullptr, WS_CHILD | WS_VISIBLE,
                                         client, this, IDC_LIVE_CAMERA_VIEW))
            return E_FAIL;
    }
    IUnknown* control = m_controlSite.GetControlUnknown();
    kvcom::com_ptr<IImageViewerCtrl> first;
    if (!control || FAILED(control->QueryInterface(IID_IImageViewerCtrl, first.put_void())))
        return E_NOINTERFACE;
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::com_ptr<IImageViewerCtrl2> viewer;
    if (FAILED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void())) ||
        FAILED(control->QueryInterface(IID_IImageViewerCtrl2, viewer.put_void())))
        return E_NOINTERFACE;
    m_info = std::move(info);
    m_viewer = std::move(viewer);
    auto events = std::make_unique<CImageViewerEventSink>(this);
    if (events->Connect(control))
        m_events = std::move(events);
    if (ILiveViewsFrame* main = MainFrame())
        SetToolbarState(main->GetVerticalToolbarState());
    if (!ConnectToolbarEvents(control, FALSE))
        return S_OK;
    const HRESULT mode = m_viewer->put_Mode(DNV_IMAGE_VIEWER_MODE_CAMERA);
    if (FAILED(mode)) {
        ReportComponentCallError(CComponentCallError(mode, IID_IImageViewerCtrl2));
        return mode;
    }
    ApplyDeviceSettings();
    return S_OK;
}

void CLiveImageCaptureView::ApplyDeviceSettings() {
    CString device;
    m_pSettings->GetCameraDeviceName(device);
    if (device.IsEmpty() || !m_viewer)
        return;
    // A source the control refuses shows as no connection.
    m_viewer->put_ImageCaptureDevice(BstrFromText(device).get());
}

// The display stays live when the control cannot stop or restart it.
void CLiveImageCaptureView::UnfreezeDisplay() {
    if (m_viewer)
        m_viewer->FreezeDisplay(FALSE);
}

void CLiveImageCaptureView::FreezeDisplay() {
    if (m_viewer)
        m_viewer->FreezeDisplay(TRUE);
}

void CLiveImageCaptureView::OnConnectionState(BOOL connected) {
    m_bConnected = connected;
    if (ILiveViewsFrame* main = MainFrame())
        main->UpdateDeviceToolbars();
}

void CLiveImageCaptureView::OnDataValid(BOOL valid) {
    if (ILiveViewsFrame* main = MainFrame())
        main->SetCameraDataValid(valid);
}

void CLiveImageCaptureView::OnPrintReady(BOOL ready) {
    m_bPrintReady = ready;
}

void CLiveImageCaptureView::OnSize(UINT type, int cx, int cy) {
    CLiveView::OnSize(type, cx, cy);
    if (m_controlSite.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_controlSite.MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLiveImageCaptureView::ReleaseControl() {
    if (m_events)
        m_events->Disconnect();
    m_events.reset();
    m_viewer.reset();
}

void CLiveImageCaptureView::OnDestroy() {
    ForgetControlInterfaces();
    ReleaseControl();
    if (m_controlSite.m_hWnd)
        m_controlSite.DestroyWindow();
    CLiveView::OnDestroy();
}

LRESULT CLiveImageCaptureView::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Capturing_Images_with_a_Camera.htm");
    return TRUE;
}
