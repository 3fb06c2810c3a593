#include "LiveScanToolView.h"

#include "BstrText.h"
#include "ComponentCallError.h"
#include "LiveViewsFrame.h"
#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"
#include "shell/TextFunctions.h"

#include "KvLinkController.h"

namespace {
constexpr long kDefaultScanToolBaud = 9600;
// The tester application "Mass Storage Cartridge" is the Pax1 tester.
constexpr int kMassStorageCartridge = 1;
constexpr long kVCIPortNumber = 5004;
// The control's own work ends before the view goes.
constexpr DWORD kDestroyWaitMs = 500;
} // namespace

CLiveScanToolView::CLiveScanToolView()
    : CLinkControllerView(IDD_LIVE_SCANTOOL, IDC_SCANTOOL_CONTROL) {
    MapMessage(WM_HELP, &CLiveScanToolView::OnHelp);
}

std::unique_ptr<CLiveDeviceEventSink> CLiveScanToolView::MakeEventSink() {
    return std::make_unique<CScanToolEventSink>(this);
}

void CLiveScanToolView::ConfigureNewControl() {
    ApplyDeviceSettingsOrRaise();
    ApplyToolbarState();
}

UINT CLiveScanToolView::ControlMissingText() const {
    return IDS_SCAN_TOOL_CONTROL_MISSING;
}

void CLiveScanToolView::ApplyDeviceSettings() {
    try {
        ApplyDeviceSettingsOrRaise();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveScanToolView::ApplyDeviceSettingsOrRaise() {
    if (!Link() || IsConnected())
        return;
    int port = m_pSettings->GetScanToolPort();
    Link()->put_COMPort(static_cast<SHORT>(port > 0 ? port : 1));
    const int baud = m_pSettings->ReadInt(kvreg::kSettings, kvreg::kScanToolBaud, 0);
    Link()->put_BaudRate(baud > 0 ? baud : kDefaultScanToolBaud);
    if (!m_vciMode) {
        const _TESTERTYPE type =
            m_pSettings->GetScanToolType() == kMassStorageCartridge ? TYPE_PAX1 : TYPE_FENNICK;
        RaiseIfFailed(Link()->put_TesterType(type), IID_IKelvarinLinkController);
    } else if (m_testerTypeRequested) {
        RaiseIfFailed(Link()->put_TesterType(static_cast<_TESTERTYPE>(m_requestedTesterType)),
                      IID_IKelvarinLinkController);
    }
    ApplyVCIMode();
}

void CLiveScanToolView::ApplyVCIMode() {
    if (!Link())
        return;
    if (!m_vciMode) {
        RaiseIfFailed(Link()->put_VCIMode(0), IID_IKelvarinLinkController2);
        return;
    }
    RaiseIfFailed(Link()->put_VCIMode(1), IID_IKelvarinLinkController2);
    CString address;
    ILiveViewsFrame* main = MainFrame();
    if (main && main->GetVCIIPAddress() != 0)
        FormatIPAddress(main->GetVCIIPAddress(), address);
    RaiseIfFailed(Link()->put_VCIIPAddress(BstrFromText(address).get()),
                  IID_IKelvarinLinkController2);
    RaiseIfFailed(Link()->put_VCIPortNumber(kVCIPortNumber), IID_IKelvarinLinkController2);
}

void CLiveScanToolView::SetVCIMode(BOOL on) {
    if ((on != FALSE) == m_vciMode)
        return;
    m_vciMode = on != FALSE;
    try {
        ApplyVCIMode();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveScanToolView::SetTesterType(BOOL requested, int testerType) {
    m_testerTypeRequested = requested != FALSE;
    m_requestedTesterType = testerType;
    if (!Link())
        return;
    try {
        if (m_testerTypeRequested) {
            _TESTERTYPE current = TYPE_FENNICK;
            RaiseIfFailed(Link()->get_TesterType(&current), IID_IKelvarinLinkController);
            if (current == testerType)
                return;
        }
        RaiseIfFailed(Link()->Disconnect(), IID_IKelvarinLinkController2);
        ApplyDeviceSettingsOrRaise();
    } catch (const CComponentCallError& error) {
        ReportComponentCallError(error);
    }
}

void CLiveScanToolView::SetDeviceDataValid(BOOL valid) {
    if (ILiveViewsFrame* main = MainFrame())
        main->SetScanToolDataValid(valid);
}

void CLiveScanToolView::CaptureDeviceRecord() {
    if (ILiveViewsFrame* main = MainFrame())
        main->CaptureScanToolRecord();
}

void CLiveScanToolView::OnDestroy() {
    if (GetControlUnknown())
        ::Sleep(kDestroyWaitMs);
    CLinkControllerView::OnDestroy();
}

LRESULT CLiveScanToolView::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Working_with_the_ScanTool.htm");
    return TRUE;
}
