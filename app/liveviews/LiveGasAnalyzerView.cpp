/*
 * Sets up the link controller control as a gas analyzer and passes its data events on to the main
 * frame. Port and rate come from the settings each time ApplyDeviceSettings runs, for a new
 * control through ConfigureNewControl.
 */
#include "LiveGasAnalyzerView.h"

#include "ComponentCallError.h"
#include "LiveViewsFrame.h"
#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"

#include "KvLinkController.h"

namespace {
constexpr long kDefaultGasBaud = 9600;
} // namespace

CLiveGasAnalyzerView::CLiveGasAnalyzerView()
    : CLinkControllerView(IDD_LIVE_GAS_ANALYZER, IDC_GAS_ANALYZER_CONTROL) {
    MapMessage(WM_HELP, &CLiveGasAnalyzerView::OnHelp);
}

std::unique_ptr<CLiveDeviceEventSink> CLiveGasAnalyzerView::MakeEventSink() {
    return std::make_unique<CGasAnalyzerEventSink>(this);
}

void CLiveGasAnalyzerView::ApplyDeviceSettings() {
    if (!Link())
        return;
    int port = m_pSettings->GetGasAnalyzerPort();
    // Zero or negative settings count as unset, so a port of 0 becomes 1 and a rate of 0 becomes
    // 9600.
    Link()->put_COMPort(static_cast<SHORT>(port > 0 ? port : 1));
    const int baud = m_pSettings->ReadInt(kvreg::kSettings, kvreg::kGasAnalyzerBaud, 0);
    Link()->put_BaudRate(baud > 0 ? baud : kDefaultGasBaud);
}

void CLiveGasAnalyzerView::ConfigureNewControl() {
    ApplyDeviceSettings();
    // Unlike the port and rate, whose results are ignored, a refused tester type raises an error.
    // Link() must already be set here, as it is used without a test.
    RaiseIfFailed(Link()->put_TesterType(TYPE_GASANALYSER), IID_IKelvarinLinkController);
    ApplyToolbarState();
}

void CLiveGasAnalyzerView::SetDeviceDataValid(BOOL valid) {
    if (ILiveViewsFrame* main = MainFrame())
        main->SetGasAnalyzerDataValid(valid);
}

void CLiveGasAnalyzerView::CaptureDeviceRecord() {
    if (ILiveViewsFrame* main = MainFrame())
        main->CaptureGasAnalyzerRecord();
}

UINT CLiveGasAnalyzerView::ControlMissingText() const {
    return IDS_GAS_CONTROL_MISSING;
}

LRESULT CLiveGasAnalyzerView::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Working_with_the_Gas_Analyzer.htm");
    return TRUE;
}
