#include "LiveN6View.h"

#include "LiveViewChildFrame.h"
#include "LiveViewsFrame.h"
#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include "DiagnosticContract.h"
#include "DnvWBits.h"

namespace {
constexpr int kDefaultRecordDataType = 8;
constexpr long kDefaultN6Baud = 115200;
constexpr int kMaxShownComPort = 99;
} // namespace

CLiveN6View::CLiveN6View() : CSerialTesterView(IDD_LIVE_N6) {}

CLiveN6View::~CLiveN6View() {
    ReleaseControl();
}

ILiveViewsFrame* CLiveN6View::MainFrame() const {
    if (m_pMainFrame)
        return m_pMainFrame;
    auto* frame = dynamic_cast<CLiveViewChildFrame*>(GetParentFrame());
    return frame ? frame->m_pMainFrame : nullptr;
}

IUnknown* CLiveN6View::GetControlUnknown() const {
    return m_site.m_hWnd ? m_site.GetControlUnknown() : nullptr;
}

int CLiveN6View::GetRecordDataType() const {
    LONG type = 0;
    if (!m_info || FAILED(m_info->GetRecordDataType(&type)))
        return kDefaultRecordDataType;
    return type;
}

int CLiveN6View::CreateDeviceControl() {
    if (m_screen)
        return S_OK;
    CRect client;
    GetClientRect(&client);
    if (!m_site.m_hWnd && !m_site.CreateControl(CLSID_DnvWBitsCtrl, nullptr, WS_CHILD | WS_VISIBLE,
                                                client, this, IDC_N6_CONTROL))
        return E_FAIL;
    IUnknown* control = m_site.GetControlUnknown();
    if (!control)
        return E_FAIL;
    kvcom::com_ptr<IDnvWBitsCtrl> screen;
    if (FAILED(control->QueryInterface(IID_IDnvWBitsCtrl, screen.put_void())) || !screen)
        return E_NOINTERFACE;
    m_screen = std::move(screen);
    m_sink = std::make_unique<CN6EventSink>(this);
    if (!m_sink->Connect(control) || !ConnectToolbarEvents(control, FALSE))
        return E_FAIL;
    if (FAILED(control->QueryInterface(IID_IDiagnosticInfo, m_info.put_void())) || !m_info)
        return E_NOINTERFACE;
    ApplyDeviceSettings();
    m_screen->put_TesterType(DNV_WBITS_TESTER_TYPE_NVH_N6);
    if (ILiveViewsFrame* main = MainFrame())
        SetToolbarState(main->GetVerticalToolbarState());
    kvcom::com_ptr<IDnvWBitsCtrl2> buttons;
    if (SUCCEEDED(control->QueryInterface(IID_IDnvWBitsCtrl2, buttons.put_void())) && buttons) {
        buttons->put_ShowReturnButton(VARIANT_FALSE);
        buttons->put_ShowConnectButton(VARIANT_TRUE);
    }
    // A port that does not open is the control's to tell the user.
    m_screen->Activate();
    return S_OK;
}

void CLiveN6View::ApplyDeviceSettings() {
    if (!m_screen)
        return;
    int port = m_pSettings->GetN6Port();
    m_screen->put_COMPort(static_cast<SHORT>(port > 0 ? port : 1));
    const int baud = m_pSettings->ReadInt(kvreg::kSettings, kvreg::kN6Baud, 0);
    m_screen->put_BaudRate(baud > 0 ? baud : kDefaultN6Baud);
}

BOOL CLiveN6View::IsConnected() const {
    return GetConnectionStatus() == DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE;
}

void CLiveN6View::UnfreezeDisplay() {
    if (m_screen)
        m_screen->FreezeDisplay(FALSE);
}

void CLiveN6View::FreezeDisplay() {
    if (m_screen)
        m_screen->FreezeDisplay(TRUE);
}

int CLiveN6View::GetComPort() const {
    SHORT port = 0;
    if (!m_screen || FAILED(m_screen->get_COMPort(&port)) || port < 1 || port > kMaxShownComPort)
        return 0;
    return port;
}

long CLiveN6View::GetBaudRate() const {
    LONG baud = 0;
    if (!m_screen || FAILED(m_screen->get_BaudRate(&baud)))
        return 0;
    return baud;
}

int CLiveN6View::GetConnectionStatus() const {
    DNV_WBITS_COMMUNICATION_STATUS status = DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED;
    if (!m_screen || FAILED(m_screen->get_ConnectionStatus(&status)))
        return 0;
    return status;
}

void CLiveN6View::OnDataValid(BOOL valid) {
    if (ILiveViewsFrame* main = MainFrame())
        main->SetN6DataValid(valid);
    if (!valid)
        m_printReady = false;
}

void CLiveN6View::OnConnectionStatus(long status) {
    ILiveViewsFrame* main = MainFrame();
    if (main)
        main->UpdateDeviceToolbars();
    // Ready keeps what was shown valid; any other state ends it.
    if (main && status != DNV_WBITS_COMMUNICATION_STATUS_READY)
        main->SetN6DataValid(FALSE);
}

void CLiveN6View::OnPrintReady(BOOL ready) {
    m_printReady = ready != 0;
}

void CLiveN6View::OnSize(UINT type, int cx, int cy) {
    CSerialTesterView::OnSize(type, cx, cy);
    if (m_site.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_site.MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLiveN6View::ReleaseControl() {
    if (m_sink)
        m_sink->Disconnect();
    m_sink.reset();
    m_screen.reset();
    m_info.reset();
}

void CLiveN6View::OnDestroy() {
    ReleaseControl();
    CSerialTesterView::OnDestroy();
}
