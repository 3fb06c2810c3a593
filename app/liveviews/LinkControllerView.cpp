#include "LinkControllerView.h"

#include "ComponentCallError.h"
#include "LiveViewChildFrame.h"
#include "LiveViewsFrame.h"

#include "BstrText.h"
#include "shell/KelvarinSettings.h"

#include "DiagnosticContract.h"
#include "KvLinkController.h"

namespace {
constexpr int kDefaultRecordDataType = 1;
constexpr int kMaxShownComPort = 99;
} // namespace

CLinkControllerView::CLinkControllerView(UINT formId, UINT controlId)
    : CSerialTesterView(formId), m_controlId(controlId) {}

CLinkControllerView::~CLinkControllerView() {
    ReleaseControl();
}

ILiveViewsFrame* CLinkControllerView::MainFrame() const {
    if (m_pMainFrame)
        return m_pMainFrame;
    auto* frame = dynamic_cast<CLiveViewChildFrame*>(GetParentFrame());
    return frame ? frame->m_pMainFrame : nullptr;
}

IUnknown* CLinkControllerView::GetControlUnknown() const {
    return m_site.m_hWnd ? m_site.GetControlUnknown() : nullptr;
}

int CLinkControllerView::GetRecordDataType() const {
    LONG type = 0;
    if (!m_info || FAILED(m_info->GetRecordDataType(&type)))
        return kDefaultRecordDataType;
    return type;
}

void CLinkControllerView::ApplyToolbarState() {
    if (ILiveViewsFrame* main = MainFrame())
        SetToolbarState(main->GetVerticalToolbarState());
}

int CLinkControllerView::CreateDeviceControl() {
    if (m_link)
        return S_OK;
    CRect client;
    GetClientRect(&client);
    if (!m_site.m_hWnd && !m_site.CreateControl(CLSID_KelvarinLinkController, nullptr,
                                                WS_CHILD | WS_VISIBLE, client, this, m_controlId)) {
        ShowControlMissing(ControlMissingText());
        return E_FAIL;
    }
    IUnknown* control = m_site.GetControlUnknown();
    if (!control)
        return E_FAIL;
    kvcom::com_ptr<IKelvarinLinkController2> link;
    if (FAILED(control->QueryInterface(IID_IKelvarinLinkController2, link.put_void())) || !link)
        return E_NOINTERFACE;
    m_link = std::move(link);
    // A sink whose advise is refused stays owned until the view goes.
    m_sink = MakeEventSink();
    if (!m_sink->Connect(control))
        return E_FAIL;
    if (!ConnectToolbarEvents(control, FALSE))
        return E_FAIL;
    if (FAILED(control->QueryInterface(IID_IDiagnosticInfo, m_info.put_void())) || !m_info)
        return E_NOINTERFACE;
    try {
        CString folder;
        m_pSettings->GetScanToolParFilesDirectory(folder);
        RaiseIfFailed(m_link->put_Location(BstrFromText(folder).get()),
                      IID_IKelvarinLinkController);
        ConfigureNewControl();
        RaiseIfFailed(m_link->ActivateLiveMode(), IID_IKelvarinLinkController);
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
        return error.Result();
    }
    return S_OK;
}

BOOL CLinkControllerView::IsConnected() const {
    VARIANT_BOOL connected = VARIANT_FALSE;
    if (!m_link || FAILED(m_link->IsConnected(&connected)))
        return FALSE;
    return connected != VARIANT_FALSE;
}

void CLinkControllerView::UnfreezeDisplay() {
    if (m_link)
        m_link->FreezeDisplay(VARIANT_FALSE);
}

void CLinkControllerView::FreezeDisplay() {
    if (m_link)
        m_link->FreezeDisplay(VARIANT_TRUE);
}

// The status bar asks on every update: a control that cannot answer shows no
// value rather than raise into the frame's drawing.
int CLinkControllerView::GetComPort() const {
    SHORT port = 0;
    if (!m_link || FAILED(m_link->get_COMPort(&port)) || port < 1 || port > kMaxShownComPort)
        return 0;
    return port;
}

long CLinkControllerView::GetBaudRate() const {
    LONG baud = 0;
    if (!m_link || FAILED(m_link->get_BaudRate(&baud)))
        return 0;
    return baud;
}

int CLinkControllerView::GetConnectionStatus() const {
    _KVW_S2_CONNECTION_STATUS status = KVW_S2_STATUS_NOT_CONNECTED;
    if (!m_link || FAILED(m_link->get_ConnectionStatus(&status)))
        return 0;
    return status;
}

void CLinkControllerView::OnDataValid(BOOL valid) {
    SetDeviceDataValid(valid);
    if (!valid)
        m_printReady = false;
}

void CLinkControllerView::OnConnectionStatus(long) {
    if (ILiveViewsFrame* main = MainFrame())
        main->UpdateDeviceToolbars();
    if (!IsConnected())
        SetDeviceDataValid(FALSE);
}

void CLinkControllerView::OnDataReady() {
    if (GetControlUnknown())
        CaptureDeviceRecord();
}

void CLinkControllerView::OnPrintReady(BOOL ready) {
    // Any true value counts: a control may fire VARIANT_TRUE (-1) as well as 1.
    m_printReady = ready != 0;
}

void CLinkControllerView::OnSize(UINT type, int cx, int cy) {
    CSerialTesterView::OnSize(type, cx, cy);
    if (m_site.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_site.MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLinkControllerView::ReleaseControl() {
    if (m_sink)
        m_sink->Disconnect();
    m_sink.reset();
    m_link.reset();
    m_info.reset();
}

void CLinkControllerView::OnDestroy() {
    ReleaseControl();
    CSerialTesterView::OnDestroy();
}
