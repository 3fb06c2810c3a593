#include "LiveS2View.h"

// Before the resource ids, whose message numbers it also declares.
#include "LiveViewsFrame.h"
#include "frame/FrameMessages.h"

#include "LiveS2ChildFrame.h"
#include "S2ControlHost.h"
#include "VCIAppGroups.h"
#include "VCIInfoDlg.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsServices.h"
#include "shell/TextFunctions.h"

namespace {

constexpr int kNoControlRecordDataType = 8;

CString Ansi(BSTR text) {
    return CString(KvAnsiFromWide(text ? text : L""));
}

// A BSTR of ours for one call.
class WideText {
public:
    explicit WideText(const char* text) : m_text(::SysAllocString(KvWideFromAnsi(text))) {}
    ~WideText() { ::SysFreeString(m_text); }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

class OutText {
public:
    OutText() = default;
    ~OutText() { ::SysFreeString(m_text); }
    OutText(const OutText&) = delete;
    OutText& operator=(const OutText&) = delete;
    BSTR* put() {
        ::SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    CString ansi() const { return Ansi(m_text); }

private:
    BSTR m_text = nullptr;
};

void Warn(UINT textId) {
    AfxMessageBox(textId, MB_OK | MB_ICONWARNING);
}

} // namespace

CLiveS2View::CLiveS2View() : CLiveView(IDD_LIVE_S2) {
    MapMessage(WM_KV_S2_CONNECTED, &CLiveS2View::OnConnectedVersion);
    MapMessage(WM_HELP, &CLiveS2View::OnHelp);
}

CLiveS2View::~CLiveS2View() {
    ReleaseHost();
}

IUnknown* CLiveS2View::GetControlUnknown() const {
    return m_host ? m_host->HostedControl() : nullptr;
}

int CLiveS2View::GetRecordDataType() const {
    long type = 0;
    IDiagnosticInfo* info = m_host ? m_host->RecordInfo() : nullptr;
    if (!info || FAILED(info->GetRecordDataType(&type)))
        return kNoControlRecordDataType;
    return static_cast<int>(type);
}

int CLiveS2View::CreateDeviceControl() {
    if (m_host)
        return S_OK;
    auto host = std::make_unique<CS2ControlHost>(this);
    CRect client;
    GetClientRect(&client);
    if (FAILED(host->CreateControl(client, IDC_LIVE_S2_CONTROL)))
        return E_FAIL; // the view stays empty; the next Tools command tries again
    m_host = std::move(host);
    CString path;
    if (m_pSettings)
        m_pSettings->GetVCISubAppPath(path);
    if (path.IsEmpty() || !FileExists(path)) {
        Warn(IDS_VCI_SUBAPP_FILE_MISSING);
    } else if (IZuzeZudi* scan = m_host->ScanControl()) {
        WideText wide(path);
        if (FAILED(scan->SetSubApplicationInfoPath(wide.get())))
            Warn(IDS_VCI_SUBAPP_FILE_INVALID);
    }
    ApplyVCIAddress();
    ApplyKeypadOption();
    // The tool bar events through the view's own sink, with the kept state.
    if (IUnknown* control = m_host->HostedControl())
        ConnectToolbarEvents(control, TRUE);
    if (IZuzeZudi* scan = m_host->ScanControl())
        scan->Activate();
    return S_OK;
}

void CLiveS2View::ReleaseHost() {
    if (!m_host)
        return;
    ForgetControlInterfaces();
    m_host->ReleaseControl();
    m_host.reset();
}

int CLiveS2View::ConnectionState() const {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    KarstS2ConnectionState state = KarstS2_STATE_NOT_CONNECTED;
    if (!scan || FAILED(scan->get_ConnectionState(&state)))
        return 0;
    return static_cast<int>(state);
}

void CLiveS2View::ApplyDeviceSettings() {
    ApplyVCIAddress();
    ApplyKeypadOption();
}

void CLiveS2View::ApplyVCIAddress() {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (!scan || ConnectionState() != 0)
        return;
    CString address;
    if (m_pMainFrame && m_pMainFrame->GetVCIIPAddress() != 0)
        FormatIPAddress(m_pMainFrame->GetVCIIPAddress(), address);
    WideText wide(address);
    scan->put_TesterIPAddress(wide.get());
}

void CLiveS2View::ApplyKeypadOption() {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (!scan || !m_pSettings)
        return;
    int keypad = 0;
    m_pSettings->GetVCIKeypad(keypad);
    const KarstS2KeypadOption option = keypad == 1   ? KarstS2_PHONE_KEYPAD
                                       : keypad == 2 ? KarstS2_VERTICAL_KEYPAD
                                                     : KarstS2_KEYBOARD_KEYPAD;
    scan->put_KeypadOption(option);
}

void CLiveS2View::UnfreezeDisplay() {
    if (IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr)
        scan->ResumeLiveUpdates();
}

void CLiveS2View::FreezeDisplay() {
    if (IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr)
        scan->SuspendLiveUpdates();
}

void CLiveS2View::OpenConnection() {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (scan && !IsConnected())
        scan->OpenConnection();
}

void CLiveS2View::CloseConnection() {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (scan && IsConnected())
        scan->CloseConnection();
}

void CLiveS2View::LaunchApplication(const char* description) {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (!scan || !description || !IsConnected())
        return;
    WideText wide(description);
    scan->LaunchApplication(wide.get());
}

void CLiveS2View::EnableApplicationButtons(BOOL enable) {
    if (IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr)
        scan->EnableApplicationButtons(enable ? 1 : 0);
}

BOOL CLiveS2View::GetSubApplicationInfo(int& active, int& isCartridge) const {
    active = 0;
    isCartridge = 0;
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    long id = 0;
    KarstS2RS232Option option = KarstS2_RS232_OPTION_NONE;
    if (!scan || FAILED(scan->GetSubApplicationInfo(&id, &option)))
        return FALSE;
    switch (option) {
    case KarstS2_RS232_OPTION_NONE:
        return TRUE;
    case KarstS2_RS232_OPTION_MSC:
        active = 1;
        isCartridge = 1;
        return TRUE;
    case KarstS2_RS232_OPTION_MFT:
        active = 1;
        return TRUE;
    default:
        return FALSE;
    }
}

void CLiveS2View::ReadInstalledApplications(CStringArray& ids, CStringArray& descriptions) const {
    ids.RemoveAll();
    descriptions.RemoveAll();
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    long count = 0;
    if (!scan || FAILED(scan->GetApplicationCount(&count)) || count < 1)
        return;
    ids.SetSize(count);
    descriptions.SetSize(count);
    for (long i = 0; i < count; ++i) {
        OutText id, description;
        if (SUCCEEDED(scan->GetApplicationInfo(static_cast<int>(i), id.put(), description.put()))) {
            ids[i] = id.ansi();
            descriptions[i] = description.ansi();
        }
    }
}

void CLiveS2View::ReadVCIApplicationGroups(CVCIAppGroups& groups) {
    CStringArray ids, descriptions;
    ReadInstalledApplications(ids, descriptions);
    for (int i = 0; i < ids.GetSize(); ++i)
        if (CVCIAppGroup* group = groups.FindGroup(ids[i]))
            group->m_caption = descriptions[i]; // a later one of the group wins
    if (ids.GetSize() > 0) {
        if (m_pMainFrame)
            m_pMainFrame->PostFrameMessage(WM_KV_VCI_APPLICATIONS_READ, 0, 0);
    } else {
        AfxMessageBox(IDS_VCI_NO_APPLICATIONS, MB_OK | MB_ICONERROR);
    }
}

void CLiveS2View::ShowVCIInformation() {
    IZuzeZudi* scan = m_host ? m_host->ScanControl() : nullptr;
    if (!scan)
        return;
    CVCIInfoDlg dialog(this);
    OutText unitId, unitType, emulator, boot;
    if (SUCCEEDED(scan->GetVCIInfo(unitId.put(), unitType.put(), emulator.put(), boot.put()))) {
        dialog.m_serialNumber = unitId.ansi();
        dialog.m_model = unitType.ansi();
        dialog.m_emulatorVersion = emulator.ansi();
        dialog.m_softwareVersion = boot.ansi();
    }
    // The rows show each installed application's description.
    CStringArray ids, descriptions;
    ReadInstalledApplications(ids, descriptions);
    for (int i = 0; i < descriptions.GetSize(); ++i)
        dialog.AddApplication(descriptions[i], ids[i]);
    dialog.DoModal();
}

LRESULT CLiveS2View::OnConnectedVersion(WPARAM version, LPARAM) {
    DWORD installed = 0;
    if (GetVCIAppsVersion(installed) && installed != static_cast<DWORD>(version) && m_pMainFrame)
        m_pMainFrame->PostFrameMessage(WM_KV_VCI_VERSION_MISMATCH, 0, 0);
    return 0;
}

void CLiveS2View::OnSize(UINT type, int cx, int cy) {
    CLiveView::OnSize(type, cx, cy);
    if (m_host && m_host->m_hWnd)
        m_host->MoveWindow(0, 0, cx, cy);
}

void CLiveS2View::OnDestroy() {
    ReleaseHost();
    CLiveView::OnDestroy();
}

CLiveS2ChildFrame::CLiveS2ChildFrame() : CLiveDeviceChildFrame(ID_TOOLS_VCI) {}
