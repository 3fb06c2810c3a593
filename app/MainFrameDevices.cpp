// The live device frames: opening them from the Tools menu and the device
// tool bar, the frames' creation from the application's kept templates, and
// their destruction by the main frame.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "resource.h"

#include "liveviews/CameraSetupDlg.h"
#include "liveviews/DeviceSetupDialogs.h"
#include "liveviews/NoTwainDriverDlg.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

namespace {

// Ties a device slot to the template its frame is made from, the value m_nActiveViewKind takes
// while it is active, and its Tools menu command.
struct DeviceInfo {
    KvTemplate tmpl;
    int kind;
    UINT toolsCommand;
};

// Indexed directly by Device, so the rows must stand in the order of that enumeration; a row out
// of place would open another device's template.
constexpr DeviceInfo kDeviceInfo[CMainFrame::DeviceCount] = {
    {KvTemplate::LiveGas, CMainFrame::ViewGas, ID_TOOLS_GAS},
    {KvTemplate::LiveEngine, CMainFrame::ViewEngine, ID_TOOLS_ENGINE},
    {KvTemplate::LiveScanTool, CMainFrame::ViewScanTool, ID_TOOLS_SCANTOOL},
    {KvTemplate::LiveCamera, CMainFrame::ViewCamera, ID_TOOLS_CAMERA},
    {KvTemplate::LiveGenericOBD, CMainFrame::ViewGenericOBD, ID_TOOLS_GENERICOBD},
    {KvTemplate::LiveN6, CMainFrame::ViewN6, ID_TOOLS_N6},
    {KvTemplate::LiveS2, CMainFrame::ViewS2, ID_TOOLS_VCI},
    {KvTemplate::LiveBrava, CMainFrame::ViewBrava, ID_TOOLS_BRAVA},
};

// A missing value reads as the default 0, so a rate never saved and a rate saved as 0 both count
// as not set.
bool IsRateSet(const CKelvarinSettings* settings, const char* name) {
    return settings->ReadInt(kvreg::kSettings, name, 0) > 0;
}

// Before a device's first opening the settings it cannot work without are
// asked for; false when they are missing and the user cancels.
bool HaveDeviceSettings(CMainFrame::Device device, CKelvarinSettings* settings, CWnd* parent,
                        bool vciOpen) {
    // Gas, N6, scan tool and engine take IDOK from the dialog as the answer without reading the
    // settings again; the camera case does read them again.
    switch (device) {
    case CMainFrame::Gas:
        if (settings->GetGasAnalyzerPort() > 0 && IsRateSet(settings, kvreg::kGasAnalyzerBaud))
            return true;
        return CGasAnalyzerSetupDlg(parent).DoModal() == IDOK;
    case CMainFrame::N6:
        if (settings->GetN6Port() > 0 && IsRateSet(settings, kvreg::kN6Baud))
            return true;
        return CNvhAnalyzerSetupDlg(parent).DoModal() == IDOK;
    case CMainFrame::ScanTool:
        // Over the VCI the tester needs no port of its own.
        if (vciOpen ||
            (settings->GetScanToolPort() > 0 && IsRateSet(settings, kvreg::kScanToolBaud) &&
             settings->GetScanToolType() != 0))
            return true;
        return CScanToolSetupDlg(parent).DoModal() == IDOK;
    // Only the return value matters here; address exists because the call needs somewhere to put
    // its result.
    case CMainFrame::Engine: {
        DWORD address = 0;
        if (settings->GetEngineAnalyzerPort(address))
            return true;
        return CEngineAnalyzerSetupDlg(parent).DoModal() == IDOK;
    }
    // Without a TWAIN source there is nothing to choose from, so the user gets the notice instead
    // of the setup dialog and the opening ends.
    case CMainFrame::Camera: {
        if (CCameraSetupDlg(parent).GetTwainSourceCount() == 0) {
            CNoTwainDriverDlg(parent).DoModal();
            return false;
        }
        CString name;
        settings->GetCameraDeviceName(name);
        if (!name.IsEmpty())
            return true;
        if (CCameraSetupDlg(parent).DoModal() != IDOK)
            return false;
        // IDOK alone is not enough for the camera: the name is read again, and if it is still
        // empty the opening is refused.
        settings->GetCameraDeviceName(name);
        return !name.IsEmpty();
    }
    default:
        return true;
    }
}

} // namespace

// Gives null both when the device has no frame and when its view is of another class, so callers
// test the result before using it.
template <class View> View* CMainFrame::DeviceView(Device device) const {
    CLiveViewChildFrame* frame = m_devices[device].frame;
    return frame ? dynamic_cast<View*>(frame->GetLiveView()) : nullptr;
}

// The template's body is in this source file, so other sources can link only to the view types
// instantiated here. A new view type needs its own line.
template CLiveView* CMainFrame::DeviceView<CLiveView>(Device) const;
template CLiveGasAnalyzerView* CMainFrame::DeviceView<CLiveGasAnalyzerView>(Device) const;
template CLiveEngineAnalyzerView* CMainFrame::DeviceView<CLiveEngineAnalyzerView>(Device) const;
template CLiveScanToolView* CMainFrame::DeviceView<CLiveScanToolView>(Device) const;
template CLiveGenericOBDView* CMainFrame::DeviceView<CLiveGenericOBDView>(Device) const;
template CLiveN6View* CMainFrame::DeviceView<CLiveN6View>(Device) const;
template CLiveS2View* CMainFrame::DeviceView<CLiveS2View>(Device) const;

// DeviceCount means "none of them" and must be tested for before the result is used as an index. A
// null frame is never matched, although closed devices have null slots.
CMainFrame::Device CMainFrame::DeviceOfFrame(const CFrameWnd* frame) const {
    for (int d = 0; d < DeviceCount; ++d)
        if (frame && m_devices[d].frame == frame)
            return static_cast<Device>(d);
    return DeviceCount;
}

BOOL CMainFrame::IsDeviceEnabled(Device device) const {
    switch (device) {
    case Gas:
        return m_pSettings->IsDeviceEnabled(KvDevice::GasAnalyzer);
    case Engine:
        return m_pSettings->IsDeviceEnabled(KvDevice::EngineAnalyzer);
    case ScanTool:
        return m_pSettings->IsDeviceEnabled(KvDevice::ScanTool);
    // The N6 has to be both shown and enabled; hiding it in the settings is enough to block its
    // opening.
    case N6:
        return m_pSettings->IsDeviceShown(KvDevice::N6Analyzer) &&
               m_pSettings->IsDeviceEnabled(KvDevice::N6Analyzer);
    case Brava:
        return m_bravaEnabled;
    default:
        return TRUE; // camera, generic OBD and VCI
    }
}

// Builds the frame and view from the template's runtime classes, without a document. The slot
// should be empty on entry, as it is simply overwritten; on failure the result is null and the
// slot is empty.
CLiveViewChildFrame* CMainFrame::CreateDeviceFrame(Device device) {
    CMultiDocTemplate* tmpl = m_pApp ? m_pApp->Template(kDeviceInfo[device].tmpl) : nullptr;
    if (!tmpl || !tmpl->m_pFrameClass)
        return nullptr;
    CObject* made = tmpl->m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CLiveViewChildFrame*>(made);
    // A class that is not a live view frame is deleted here, since no window exists yet that could
    // take the object down with it.
    if (!frame) {
        delete made;
        return nullptr;
    }
    // Known before the window exists, so its first activation is reported.
    frame->m_pMainFrame = this;
    m_devices[device].frame = frame;
    // The context tells the frame which view class to create inside LoadFrame; no document is set
    // in it.
    CCreateContext context;
    context.m_pNewViewClass = tmpl->m_pViewClass;
    context.m_pNewDocTemplate = tmpl;
    if (!frame->LoadFrame(tmpl->m_nIDResource,
                          WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_OVERLAPPEDWINDOW, this,
                          &context)) {
        m_devices[device] = DeviceSlot{}; // a frame that fails to load deletes itself
        return nullptr;
    }
    // The window handle is kept beside the pointer so that DestroyDeviceFrame can test and destroy
    // the window without touching the frame object.
    m_devices[device].hwnd = frame->m_hWnd;
    frame->InitialUpdateFrame(nullptr, TRUE);
    // A scan tool opened while the VCI frame exists starts in VCI mode with the tester type the
    // VCI view reports, or 0 and 0 if that view is not found. The opposite order of opening is
    // handled in OnToolsVCI.
    if (device == ScanTool) {
        if (auto* view = DeviceView<CLiveScanToolView>(ScanTool)) {
            view->SetVCIMode(m_devices[S2].frame != nullptr);
            if (view->GetVCIMode()) {
                int reported = 0, value = 0;
                if (auto* s2 = DeviceView<CLiveS2View>(S2))
                    s2->GetSubApplicationInfo(reported, value);
                view->SetTesterType(reported, value);
            }
        }
    }
    return frame;
}

// The frame deletes itself with its window (the framework's frames do), so
// the main frame only destroys the window and forgets the frame: one owner.
void CMainFrame::DestroyDeviceFrame(Device device) {
    // The slot is copied and cleared first, so code that runs during the destruction already finds
    // the device closed. The IsWindow test covers a window that has gone by itself.
    DeviceSlot slot = m_devices[device];
    m_devices[device] = DeviceSlot{};
    if (slot.hwnd && ::IsWindow(slot.hwnd))
        ::SendMessage(m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(slot.hwnd), 0);
}

// Brings an existing frame forward or makes a new one. Settings are asked for only when there is
// no frame, and a cancelled dialog leaves the active view kind and tool bars as they were.
void CMainFrame::OpenDevice(Device device) {
    if (!IsDeviceEnabled(device))
        return;
    if (device != N6)
        CommitTargetROViewer();
    CLiveViewChildFrame* frame = m_devices[device].frame;
    if (!frame) {
        if (!HaveDeviceSettings(device, m_pSettings, this, m_devices[S2].frame != nullptr))
            return;
        frame = CreateDeviceFrame(device);
    }
    if (!frame)
        return;
    m_nActiveViewKind = kDeviceInfo[device].kind;
    // The value -1 leaves the choice of show state to the framework.
    frame->ActivateFrame(-1);
    if (device == Brava) {
        if (auto* brava = dynamic_cast<CLiveBrava_B5ChildFrame*>(frame))
            brava->Activate();
    } else {
        frame->ShowAndConnect();
    }
    ShowLiveViewToolbars();
    UpdateDeviceToolbars();
}

// Generic OBD and the VCI are not kept open together: opening one closes the other after the user
// agrees. The connection is closed while the view still exists, and only then is the frame
// destroyed.
void CMainFrame::OnToolsGenericOBD() {
    if (!IsDeviceEnabled(GenericOBD))
        return;
    if (m_devices[S2].frame) {
        if (AfxMessageBox(IDS_OPEN_OBD_CLOSES_VCI, MB_ICONERROR | MB_OKCANCEL) != IDOK)
            return;
        if (auto* s2 = DeviceView<CLiveS2View>(S2))
            s2->CloseConnection();
        DestroyDeviceFrame(S2);
    }
    OpenDevice(GenericOBD);
}

void CMainFrame::OnToolsVCI() {
    if (m_devices[GenericOBD].frame) {
        if (AfxMessageBox(IDS_OPEN_VCI_CLOSES_OBD, MB_ICONERROR | MB_OKCANCEL) != IDOK)
            return;
        if (auto* obd = DeviceView<CLiveGenericOBDView>(GenericOBD))
            obd->ReleaseVehicleInterface();
        DestroyDeviceFrame(GenericOBD);
    }
    CommitTargetROViewer();
    if (!m_devices[S2].frame) {
        // A connected scan tool blocks only the creation of the VCI frame; a VCI frame that is
        // already open is just activated again below.
        if (m_devices[ScanTool].frame && m_devices[ScanTool].frame->IsViewConnected()) {
            AfxMessageBox(IDS_CLOSE_SCAN_TOOL_FIRST, MB_ICONERROR);
            return;
        }
        if (!CreateDeviceFrame(S2))
            return;
        // A scan tool that was opened before the VCI is switched over here, because
        // CreateDeviceFrame sets the mode only for one opened afterwards.
        if (auto* scanTool = DeviceView<CLiveScanToolView>(ScanTool))
            scanTool->SetVCIMode(TRUE);
    }
    CLiveViewChildFrame* frame = m_devices[S2].frame;
    m_nActiveViewKind = ViewS2;
    frame->ActivateFrame(-1);
    frame->ShowAndConnect();
    frame->ApplyDeviceSettings();
    // An address of 0 means none is known; the frame is then shown without opening this
    // connection.
    if (m_vciIPAddress != 0)
        if (auto* view = DeviceView<CLiveS2View>(S2))
            view->OpenConnection();
    ShowLiveViewToolbars();
    UpdateDeviceToolbars();
}

// Serves the Tools commands in the table by looking up the command's row. An ID without a row
// leaves the item untouched.
void CMainFrame::OnUpdateTools(CCmdUI* ui) {
    for (int d = 0; d < DeviceCount; ++d) {
        if (kDeviceInfo[d].toolsCommand != ui->m_nID)
            continue;
        ui->Enable(IsDeviceEnabled(static_cast<Device>(d)));
        ui->SetCheck(m_nActiveViewKind == kDeviceInfo[d].kind ? 1 : 0);
    }
}
