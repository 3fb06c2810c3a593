// Setup of the gas analyzer, scan tool, N6 and engine analyzer: refused while
// the device is connected; afterwards an open view takes the new settings.
#include "MainFrame.h"

#include "liveviews/CameraSetupDlg.h"
#include "liveviews/DeviceSetupDialogs.h"
#include "liveviews/NoTwainDriverDlg.h"
#include "liveviews/LiveViews.h"
#include "areas/kelvarin_ids.h"

void CMainFrame::RunDeviceSetup(Device device, CDialog& dialog) {
    CLiveViewChildFrame* frame = m_devices[device].frame;
    // Ports and rates cannot change under a live connection.
    if (frame && frame->IsViewConnected())
        return;
    if (dialog.DoModal() != IDOK)
        return;
    if (CLiveViewChildFrame* open = m_devices[device].frame)
        open->ApplyDeviceSettings();
}

void CMainFrame::OnSetupGas() {
    CGasAnalyzerSetupDlg dialog(this);
    RunDeviceSetup(Gas, dialog);
}

void CMainFrame::OnSetupScanTool() {
    CScanToolSetupDlg dialog(this);
    RunDeviceSetup(ScanTool, dialog);
}

void CMainFrame::OnSetupN6() {
    CNvhAnalyzerSetupDlg dialog(this);
    RunDeviceSetup(N6, dialog);
}

void CMainFrame::OnSetupEngine() {
    CEngineAnalyzerSetupDlg dialog(this);
    RunDeviceSetup(Engine, dialog);
}

void CMainFrame::OnSetupCamera() {
    CLiveViewChildFrame* frame = m_devices[Camera].frame;
    if (frame && frame->IsViewConnected())
        return;
    if (CCameraSetupDlg(this).GetTwainSourceCount() == 0) {
        CNoTwainDriverDlg(this).DoModal();
        return;
    }
    CCameraSetupDlg dialog(this);
    RunDeviceSetup(Camera, dialog);
}
