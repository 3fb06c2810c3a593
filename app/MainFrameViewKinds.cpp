// What kind of window is active, the tool bar set that goes with it, the
// seven status panes for it, the vertical tool bar state the frame hands to
// every view, and full-screen mode.
#include "MainFrame.h"

#include <algorithm>

#include "KelvarinApp.h"
#include "SplashScreen.h"
#include "resource.h"
#include "documents/SearchFilesDlg.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/ImgKelvarinDoc.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "users/TechnicianImport.h"
#include "shopmgmt/ShopMgmt.h"

namespace {

// Context tool bars: every kind but the main tool bar and the device bar.
constexpr int kContextKinds[] = {2, 4, 16, 32, 48, 64, 80, 96, 112, 128};

// Connection texts of the serial testers by their status code.
CString SerialStatusText(int status, bool n6) {
    static const char* const kTesters[] = {"Connected",
                                           "Ready",
                                           "Receiving Data",
                                           "Invalid Tester Response",
                                           "Communication Error",
                                           "Framing Error (Baud Mismatch)",
                                           "COM Port Not Available"};
    static const char* const kN6[] = {"Communication Error",
                                      "Ready",
                                      "Receiving Data",
                                      "Invalid Tester Response",
                                      "Framing Error (Baud Mismatch)",
                                      "COM Port Not Available"};
    // Codes count from 1 and the two tables differ: 5 is "Communication Error" for the other
    // testers but "Framing Error (Baud Mismatch)" for the N6. Zero, negative and too large codes
    // all read "No Connection".
    if (n6)
        return status >= 1 && status <= 6 ? kN6[status - 1] : "No Connection";
    return status >= 1 && status <= 7 ? kTesters[status - 1] : "No Connection";
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString StatusLabel() {
    return CString("          ") + LoadText(IDS_PANE_STATUS);
}

CString ConnectedText(BOOL connected) {
    return LoadText(connected ? IDS_PANE_CONNECTED : IDS_PANE_NO_CONNECTION);
}

// "<label> on COM<port>   Baud Rate <baud>", when the link is set.
CString SerialLinkText(const char* label, const CSerialTesterView& view) {
    CString text;
    if (view.GetComPort() > 0 && view.GetBaudRate() > 0)
        text.Format("%s on COM%d   Baud Rate %ld", label, view.GetComPort(), view.GetBaudRate());
    return text;
}

// Each non-empty text followed by a blank.
CString JoinItems(std::initializer_list<CString> items) {
    CString text;
    for (const CString& item : items)
        if (!item.IsEmpty())
            text += item + " ";
    return text;
}

} // namespace

// --- bookkeeping

void CMainFrame::SetActiveLiveFrame(CFrameWnd* frame) {
    // Indexed by Device, so the entries must stand in the order of that enumeration.
    // OnLiveFrameClosed holds the same table, and the two must be changed together.
    static const int kKinds[DeviceCount] = {ViewGas,        ViewEngine, ViewScanTool, ViewCamera,
                                            ViewGenericOBD, ViewN6,     ViewS2,       ViewBrava};
    Device device = DeviceOfFrame(frame);
    // A frame that belongs to no device leaves the active kind as it was; the tool bars and panes
    // are still refreshed.
    if (device != DeviceCount)
        m_nActiveViewKind = kKinds[device];
    ShowLiveViewToolbars();
    UpdateDeviceToolbars();
}

void CMainFrame::SetROBrowserActive(CFrameWnd*) {
    m_nActiveViewKind = ViewROBrowser;
    ShowROBrowserToolbars();
    UpdateDeviceToolbars();
}

void CMainFrame::SetActiveDocumentFrame(CKelvarinDocArchDoc* doc) {
    // Null is stored too, which is how the target gets cleared. The active kind and the panes then
    // stay as they are until another window becomes active.
    m_pTargetDocument = doc;
    if (!doc)
        return;
    m_nActiveViewKind = ViewDocument;
    UpdateDeviceToolbars();
}

void CMainFrame::SetActiveDocumentFrame(CDocument* doc) {
    // A document of another type turns into null in the cast and so clears the target.
    SetActiveDocumentFrame(dynamic_cast<CKelvarinDocArchDoc*>(doc));
}

void CMainFrame::SetActiveImageFrame(CImgKelvarinDoc* doc) {
    // As with the document frame, null only clears the pointer and leaves kind and panes alone.
    m_pActiveImageDocument = doc;
    if (!doc)
        return;
    m_nActiveViewKind = ViewImage;
    UpdateDeviceToolbars();
}

void CMainFrame::SetHomePageActive() {
    if (!m_pHomePageFrame)
        return;
    m_nActiveViewKind = ViewHomePage;
    UpdateDeviceToolbars();
}

void CMainFrame::OnLiveFrameClosed(CFrameWnd* frame) {
    static const int kKinds[DeviceCount] = {ViewGas,        ViewEngine, ViewScanTool, ViewCamera,
                                            ViewGenericOBD, ViewN6,     ViewS2,       ViewBrava};
    Device device = DeviceOfFrame(frame);
    if (device == DeviceCount)
        return;
    // The slot is emptied first, so nothing called below can reach the closing frame through
    // m_devices.
    m_devices[device] = DeviceSlot{};
    // Closing a device window in the background must not take the active kind away from the window
    // in front.
    if (m_nActiveViewKind == kKinds[device])
        m_nActiveViewKind = ViewNone;
    // In VCI mode the scan tool's card type comes from the S2 view, so the mode ends when that
    // view goes.
    if (device == S2) {
        if (auto* scanTool = DeviceView<CLiveScanToolView>(ScanTool))
            scanTool->SetVCIMode(FALSE);
    }
    // Nothing is refreshed while the main window itself is closing. The notice is posted rather
    // than sent, so it is handled only after the current message is finished.
    if (m_hWnd && !m_closing) {
        UpdateDeviceToolbars();
        PostMessage(WM_KV_CHILD_FRAME_CLOSED);
    }
}

void CMainFrame::OnROBrowserClosed(CFrameWnd*) {
    m_pROBrowserFrame = nullptr;
    m_nActiveViewKind = ViewNone;
    UpdateDeviceToolbars();
    PostMessage(WM_KV_CHILD_FRAME_CLOSED);
}

// Both pointers are plain references that own nothing. They have to be cleared before the document
// is destroyed, or GetTargetDocument would hand out a dead one.
void CMainFrame::ForgetDocumentFrame(CKelvarinDocArchDoc* doc) {
    if (m_pLastCaptureDocument == doc)
        m_pLastCaptureDocument = nullptr;
    if (m_pTargetDocument == doc)
        m_pTargetDocument = nullptr;
}

// Returns the image document that was active before the call. That is doc itself if it was active;
// otherwise it is another one, which stays active, or null.
CImgKelvarinDoc* CMainFrame::ForgetImageFrame(CImgKelvarinDoc* doc) {
    CImgKelvarinDoc* previous = m_pActiveImageDocument;
    if (m_pActiveImageDocument == doc)
        m_pActiveImageDocument = nullptr;
    return previous;
}

CKelvarinDocArchDoc* CMainFrame::GetTargetDocument() const {
    if (m_pTargetDocument)
        return m_pTargetDocument;
    if (!m_pApp)
        return nullptr;
    // With no target set, the first document of the right type is taken in the order of the
    // templates, not the one used last. GetNextDocTemplate and GetNextDoc move the position on,
    // and it becomes null after the last entry, which ends each loop.
    for (POSITION t = m_pApp->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = m_pApp->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;)
            if (auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(tmpl->GetNextDoc(d)))
                return doc;
    }
    return nullptr;
}

CDocument* CMainFrame::GetActiveViewDocument() const {
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

void CMainFrame::CommitTargetROViewer() {
    if (m_pTargetDocument)
        m_pTargetDocument->CommitROViewer();
}

void CMainFrame::UpdateUserBar(long userId) {
    m_wndUserBar.SelectUserById(userId);
}

void CMainFrame::ReimportROBrowserTechnicians() {
    // The import comes first, so that the list is filled with the technicians it brought in.
    ImportAGTechnicians();
    m_wndUserBar.FillUserList();
}

void CMainFrame::OnCurrentUserChanged() {
    // The Search Files dialog starts anew for the user; the generic OBD view
    // picks up the new user's device settings.
    if (m_pSearchFilesDlg && m_pSearchFilesDlg->m_hWnd)
        m_pSearchFilesDlg->PostMessage(WM_SEARCHFILES_RESET);
    if (CLiveViewChildFrame* frame = m_devices[GenericOBD].frame)
        frame->ApplyDeviceSettings();
}

// --- tool bar sets

void CMainFrame::ShowBand(HWND child, BOOL show) {
    // A null child must stop here: info starts zeroed, so a band without a child window would
    // match it.
    if (!child || !m_wndReBar.m_hWnd)
        return;
    // The band is searched for by its child window each time, because a band's index changes when
    // bands are moved and cannot be kept.
    int count = m_wndReBar.GetBandCount();
    for (int i = 0; i < count; ++i) {
        REBARBANDINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD;
        m_wndReBar.SendMessage(RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
        if (info.hwndChild == child)
            m_wndReBar.SendMessage(RB_SHOWBAND, i, show);
    }
}

BOOL CMainFrame::IsToolBarShown(int kind) const {
    CMainFrmToolBar* bar = GetToolBar(kind);
    // IsWindowVisible also looks at the parents, so the answer is FALSE for every bar while the
    // frame itself is hidden.
    if (!bar || !m_wndReBar.m_hWnd || !m_wndReBar.IsWindowVisible())
        return FALSE;
    int count = m_wndReBar.GetBandCount();
    for (int i = 0; i < count; ++i) {
        REBARBANDINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD | RBBIM_STYLE;
        m_wndReBar.SendMessage(RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
        // A bar can exist and still be hidden in the rebar, so the band's style decides and not
        // the bar's existence.
        if (info.hwndChild == bar->m_hWnd)
            return (info.fStyle & RBBS_HIDDEN) == 0;
    }
    return FALSE;
}

// The rebar stays in the layout only while one of its bands is shown.
void CMainFrame::UpdateReBar() {
    bool any = false;
    int count = m_wndReBar.GetBandCount();
    // The loop stops at the first shown band, as one is enough to keep the rebar.
    for (int i = 0; i < count && !any; ++i) {
        REBARBANDINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_STYLE;
        m_wndReBar.SendMessage(RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
        any = (info.fStyle & RBBS_HIDDEN) == 0;
    }
    ShowControlBar(&m_wndReBar, any, FALSE);
    RecalcLayout();
}

// Leaves one context bar shown: the others are hidden first, then the wanted one is shown, and the
// layout is done once at the end.
void CMainFrame::ShowContextToolbars(int kind) {
    if (!m_fullScreen && m_mainToolbarVisible) {
        for (int other : kContextKinds)
            if (other != kind)
                if (CMainFrmToolBar* bar = GetToolBar(other))
                    ShowBand(bar->m_hWnd, FALSE);
        if (CMainFrmToolBar* bar = EnsureToolBar(kind))
            ShowBand(bar->m_hWnd, TRUE);
        UpdateReBar();
    }
    // Remembered even when nothing could be shown, in full screen or with the tool bars switched
    // off, so that ShowMainToolbarSet later brings up the bar for the window then active.
    m_currentContextKind = kind;
}

void CMainFrame::ShowHomePageToolbars() {
    ShowContextToolbars(KindHomePage);
    UpdateDeviceToolbars();
}

void CMainFrame::ShowMainToolbarSet() {
    // In full screen the call does the opposite and hides everything, so code that runs meanwhile
    // cannot bring the bars back. LeaveFullScreen therefore clears the flag before it calls this.
    if (m_fullScreen) {
        HideMainToolbarSet();
        ShowControlBar(&m_wndStatusBar, FALSE, FALSE);
        ShowControlBar(&m_wndDocumentBar, FALSE, FALSE);
        RecalcLayout();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        return;
    }
    if (!m_mainToolbarVisible)
        return;
    if (CMainFrmToolBar* context = EnsureToolBar(m_currentContextKind))
        ShowBand(context->m_hWnd, TRUE);
    if (CMainFrmToolBar* main = GetToolBar(KindMain))
        ShowBand(main->m_hWnd, TRUE);
    ShowBand(m_wndUserBar.m_hWnd, TRUE);
    // The device band stays hidden while it has no buttons, otherwise an empty strip would show.
    if (m_deviceButtonCount > 0)
        if (CMainFrmToolBar* devices = GetToolBar(KindDevices))
            ShowBand(devices->m_hWnd, TRUE);
    UpdateReBar();
}

// Only the bands are hidden. The current context kind and the visibility flags are kept, and
// ShowMainToolbarSet works from them when the bars return.
void CMainFrame::HideMainToolbarSet() {
    for (int kind : kContextKinds)
        if (CMainFrmToolBar* bar = GetToolBar(kind))
            ShowBand(bar->m_hWnd, FALSE);
    ShowBand(m_wndUserBar.m_hWnd, FALSE);
    for (int kind : {KindDevices, KindMain})
        if (CMainFrmToolBar* bar = GetToolBar(kind))
            ShowBand(bar->m_hWnd, FALSE);
    UpdateReBar();
}

void CMainFrame::OnSetPreviewMode(BOOL entering) {
    if (entering) {
        // The two visibility flags are not changed on entering, so on leaving they still say which
        // of the status and document bars to bring back.
        HideMainToolbarSet();
        ShowControlBar(&m_wndStatusBar, FALSE, FALSE);
        ShowControlBar(&m_wndDocumentBar, FALSE, FALSE);
        RecalcLayout();
        return;
    }
    ShowMainToolbarSet();
    ShowControlBar(&m_wndStatusBar, m_statusBarVisible, FALSE);
    ShowControlBar(&m_wndDocumentBar, m_documentBarVisible, FALSE);
    RecalcLayout();
}

// --- status panes

void CMainFrame::ResetStatusPaneColors() {
    for (int i = 0; i < m_wndStatusBar.GetCount(); ++i)
        if (CStatusPaneItem* item = m_wndStatusBar.GetPaneItem(i)) {
            // Colours set for one view stay on a pane until they are replaced. Without this reset
            // the white on green of a connected VCI would remain under the next view's text.
            item->text = ::GetSysColor(COLOR_MENUTEXT);
            item->background = ::GetSysColor(COLOR_MENU);
            item->fillBackground = FALSE;
            item->opaqueText = TRUE;
        }
    m_wndStatusBar.Invalidate(FALSE);
}

void CMainFrame::SetPane(int index, const CString& text, UINT style) {
    UINT id = 0, oldStyle = 0;
    int width = 0;
    // SetPaneInfo replaces id, style and width together, so the current values are read first. The
    // width only grows here: a label needing 90 in a pane of 60 makes it 90, and a shorter label
    // later leaves it at 90.
    m_wndStatusBar.GetPaneInfo(index, id, oldStyle, width);
    // A label pane grows to show its whole text (the status labels are
    // longer than the repair-order labels the pane was measured for).
    if ((style & SBPS_NOBORDERS) && !(style & SBPS_STRETCH) && !text.IsEmpty())
        width = std::max(width, MeasureStatusText(text));
    m_wndStatusBar.SetPaneInfo(index, id, style, width);
    // The text is set without redrawing; UpdateDeviceToolbars redraws the whole bar once after the
    // last pane.
    m_wndStatusBar.SetPaneText(index, text, FALSE);
}

void CMainFrame::ClearStatusPanes() {
    // Pane 0 stretches to take the free space. The empty text keeps SetPane from measuring, so the
    // widths stay as they are.
    for (int i = 0; i < m_wndStatusBar.GetCount(); ++i)
        SetPane(i, CString(), i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NOBORDERS);
}

void CMainFrame::UpdateDeviceToolbars() {
    // The cases below write up to pane 6, so a bar with fewer than seven panes is left alone. This
    // also allows calls before the status bar has been created.
    if (!m_wndStatusBar.m_hWnd || m_wndStatusBar.GetCount() < 7)
        return;
    // Every update starts from blank panes in menu colours, so a case sets only the panes it
    // needs, and a view that has closed leaves none of its text behind.
    ResetStatusPaneColors();
    ClearStatusPanes();
    switch (m_nActiveViewKind) {
    case ViewGas:
    case ViewEngine:
    case ViewScanTool:
    case ViewCamera:
    case ViewGenericOBD:
    case ViewN6:
        FillLivePanes();
        break;
    case ViewS2:
        if (m_devices[S2].frame)
            FillVCIPanes();
        break;
    case ViewDocument:
        FillDocumentPanes();
        break;
    case ViewImage:
        if (m_pActiveImageDocument) {
            CString title = m_pActiveImageDocument->GetTitle();
            // A title of 60 characters becomes its first 50 and "...", 53 in all; one of exactly
            // 50 is shown whole.
            if (title.GetLength() > 50)
                title = title.Left(50) + "...";
            SetPane(0, title, SBPS_STRETCH);
        }
        break;
    case ViewBrava:
        if (m_devices[Brava].frame)
            SetPane(0, "Brava", SBPS_STRETCH);
        break;
    case ViewROBrowser:
        if (m_pROBrowserFrame) {
            CString items;
            items.Format("%d Items", m_pROBrowserFrame->GetItemCount());
            SetPane(0, items, SBPS_STRETCH);
        }
        break;
    default:
        break; // none, and the home page: the start page view has no status text here
    }
    ::RedrawWindow(m_wndStatusBar.m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Each case asks for its view again and writes nothing when there is none, which leaves the panes
// blank as UpdateDeviceToolbars prepared them.
void CMainFrame::FillLivePanes() {
    auto statusLine = [this](const CString& connection) {
        SetPane(5, StatusLabel(), SBPS_NOBORDERS);
        SetPane(6, connection, SBPS_NORMAL);
    };
    switch (m_nActiveViewKind) {
    case ViewGas:
        if (auto* view = DeviceView<CLiveGasAnalyzerView>(Gas)) {
            SetPane(0, SerialLinkText("Gas Analyzer", *view), SBPS_STRETCH);
            statusLine(SerialStatusText(view->GetConnectionStatus(), false));
        }
        break;
    case ViewEngine:
        if (auto* view = DeviceView<CLiveEngineAnalyzerView>(Engine)) {
            // Without a known address the sentence would stop half-way.
            CString address = view->GetTesterIPAddress();
            SetPane(0,
                    address.IsEmpty() ? CString("Engine Analyzer")
                                      : "Engine Analyzer at IP address " + address,
                    SBPS_STRETCH);
            statusLine(ConnectedText(view->IsConnected()));
        }
        break;
    case ViewScanTool:
        if (auto* view = DeviceView<CLiveScanToolView>(ScanTool)) {
            CString card;
            // In VCI mode the scan tool is reached through the S2 connection, so the link text and
            // the card type come from there and not from the COM port and the settings.
            if (view->GetVCIMode()) {
                COLORREF back = 0, fore = 0;
                SetPane(0, VCIStatusText(back, fore), SBPS_STRETCH); // in the menu colours
                int reported = 0, value = 0;
                auto* s2 = DeviceView<CLiveS2View>(S2);
                if (s2 && s2->GetSubApplicationInfo(reported, value))
                    card = value != 0 ? "Mass Storage Cartridge (MSC)" : "MFT Program Card";
                else
                    card = "<none>";
            } else {
                SetPane(0, SerialLinkText("Scan Tool", *view), SBPS_STRETCH);
                card = m_pSettings->GetScanToolType() == 1 ? "Mass Storage Cartridge (MSC)"
                                                           : "MFT Program Card";
            }
            SetPane(1, "Comm Type:", SBPS_NOBORDERS);
            SetPane(2, card, SBPS_NORMAL);
            statusLine(SerialStatusText(view->GetConnectionStatus(), false));
        }
        break;
    case ViewCamera:
        if (auto* view = DeviceView<CLiveView>(Camera)) {
            CString name;
            m_pSettings->GetCameraDeviceName(name);
            SetPane(0, name, SBPS_STRETCH);
            statusLine(ConnectedText(view->IsConnected()));
        }
        break;
    case ViewGenericOBD:
        if (auto* view = DeviceView<CLiveGenericOBDView>(GenericOBD)) {
            CString maker = view->GetDeviceMfgName(), name = view->GetDeviceName(),
                    version = view->GetDeviceVersion();
            // Names reported by a connected device win. When it is not connected or reports none
            // of the three, all three come from the device chosen in the settings, so the line
            // does not mix two devices.
            if (!view->IsConnected() || (maker.IsEmpty() && name.IsEmpty() && version.IsEmpty())) {
                CPassThruDevice device;
                m_pSettings->GetSelectedPassThruDevice(device);
                maker = device.m_strVendorName;
                name = device.m_strDeviceName;
                version = device.m_strVersion;
            }
            // The dash is put only between parts that have text: maker "A", no name and version
            // "2" give "A - 2".
            CString text;
            for (const CString& part : {maker, name, version})
                if (!part.IsEmpty())
                    text += (text.IsEmpty() ? "" : " - ") + part;
            SetPane(0, text, SBPS_STRETCH);
            statusLine(ConnectedText(view->IsConnected()));
        }
        break;
    case ViewN6:
        if (auto* view = DeviceView<CLiveN6View>(N6)) {
            SetPane(0, SerialLinkText("Karst N6", *view), SBPS_STRETCH);
            // The flag selects the N6 table, whose codes do not mean the same as those of the
            // other serial testers.
            statusLine(SerialStatusText(view->GetConnectionStatus(), true));
        }
        break;
    default:
        break;
    }
}

void CMainFrame::FillDocumentPanes() {
    CKelvarinDocArchDoc* doc = m_pTargetDocument;
    // No target document, or one without a repair-order page, leaves the panes blank.
    CROViewerPageTab* page = doc ? doc->GetROViewerPage() : nullptr;
    if (!page)
        return;
    auto item = [page](int section, int index) { return page->GetSectionItemText(section, index); };
    SetPane(0, JoinItems({item(0, 0), item(0, 1), item(0, 2)}), SBPS_STRETCH);
    SetPane(1, "   Customer:", SBPS_NOBORDERS);
    SetPane(2, JoinItems({item(1, 1), item(1, 0)}), SBPS_NORMAL);
    SetPane(3, "   Repair Order:", SBPS_NOBORDERS);
    SetPane(4, item(2, 0), SBPS_NORMAL);
    SetPane(5, "   Technician:", SBPS_NOBORDERS);
    SetPane(6, JoinItems({item(5, 1), item(5, 0)}), SBPS_NORMAL);
}

void CMainFrame::FillVCIPanes() {
    COLORREF back = 0, fore = 0;
    SetPane(0, VCIStatusText(back, fore), SBPS_STRETCH);
    // The menu colour as background is how VCIStatusText marks a missing configuration. The pane
    // then keeps the colours from the reset.
    if (back != ::GetSysColor(COLOR_MENU))
        m_wndStatusBar.SetPaneColors(0, back, fore);
    // The text is empty, but the style matters: ClearStatusPanes took the border off this pane,
    // and this puts it back.
    SetPane(3, CString(), SBPS_NORMAL);
    SetPane(4, CString(), SBPS_NOBORDERS);
    SetPane(5, CString("          ") + LoadText(IDS_PANE_APP_STATUS), SBPS_NOBORDERS);
    // A missing view counts as not connected, so the pane then reads no connection on red.
    BOOL connected = FALSE;
    if (auto* view = DeviceView<CLiveS2View>(S2))
        connected = view->IsConnected();
    SetPane(6, ConnectedText(connected), SBPS_NORMAL);
    m_wndStatusBar.SetPaneColors(6, connected ? RGB(0, 128, 0) : RGB(128, 0, 0),
                                 RGB(255, 255, 255));
}

// --- vertical tool bar

void CMainFrame::RequestVerticalToolbarState(int state) {
    // Nothing happens on the home page or when the state is already set. The message is sent, not
    // posted, so it has been handled by the time this returns.
    if (m_nActiveViewKind != ViewHomePage && state != m_verticalToolbarState)
        SendMessage(WM_KV_VERTICAL_TOOLBAR, static_cast<WPARAM>(state));
}

void CMainFrame::OnUpdateControlToolbar(CCmdUI* ui) {
    // 0 is hidden, 1 minimized, and every other command using this handler counts as 2. The
    // command for the current state is disabled.
    int state = ui->m_nID == ID_CONTROL_TOOLBAR_HIDE       ? 0
                : ui->m_nID == ID_CONTROL_TOOLBAR_MINIMIZE ? 1
                                                           : 2;
    ui->Enable(m_verticalToolbarState != state);
}

LRESULT CMainFrame::OnVerticalToolbarState(WPARAM wParam, LPARAM) {
    int state = static_cast<int>(wParam);
    // The state arrives as a bare message parameter, so it is checked before it reaches the
    // settings, where a bad value would outlast this run.
    if (state < 0 || state > 2)
        return 0;
    m_pSettings->SetVerticalToolbarState(state);
    SetVerticalToolbarState(state);
    return 0;
}

// Hands the state to the open documents and live frames but does not write it to the settings.
// That lets RestoreVerticalToolbarState tell a passing state from the stored one and go back to
// it.
void CMainFrame::SetVerticalToolbarState(int state) {
    m_verticalToolbarState = state;
    // Without the application object the documents cannot be listed; the live frames below still
    // get the state.
    if (m_pApp) {
        for (POSITION t = m_pApp->GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* tmpl = m_pApp->GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
                CDocument* doc = tmpl->GetNextDoc(d);
                if (auto* file = dynamic_cast<CKelvarinDocArchDoc*>(doc))
                    file->SetVerticalToolbarState(state);
                else if (auto* image = dynamic_cast<CImgKelvarinDoc*>(doc))
                    image->SetVerticalToolbarState(state);
            }
        }
    }
    for (Device device : {ScanTool, Gas, Engine, Camera, GenericOBD, N6})
        if (CLiveViewChildFrame* frame = m_devices[device].frame)
            frame->ForwardToolbarCommand(state);
    if (CLiveViewChildFrame* last =
            m_devices[S2].frame ? m_devices[S2].frame : m_devices[Brava].frame)
        last->ForwardToolbarCommand(state);
}

void CMainFrame::RestoreVerticalToolbarState() {
    int stored = m_pSettings->GetVerticalToolbarState();
    // The views are bothered only when the state in use has moved away from the stored one.
    if (stored != m_verticalToolbarState)
        SetVerticalToolbarState(stored);
}

// --- full screen

void CMainFrame::OnViewFullScreen() {
    if (m_fullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* ui) {
    // The command stays enabled in full screen whatever window is active, as it is a way out.
    if (m_fullScreen) {
        ui->Enable(TRUE);
        ui->SetCheck(1);
        return;
    }
    CMDIChildWnd* child = MDIGetActive();
    // Entering needs an open child window, because EnterFullScreen enlarges that child.
    ui->Enable(child && child != static_cast<CWnd*>(this));
    ui->SetCheck(0);
}

void CMainFrame::OnCancelFullScreen() {
    if (m_fullScreen)
        LeaveFullScreen();
}

void CMainFrame::EnterFullScreen() {
    CMDIChildWnd* child = MDIGetActive();
    if (!child || m_fullScreen)
        return;
    // Set before the window is resized: OnGetMinMaxInfo allows a size beyond the screen only while
    // this flag is on.
    m_fullScreen = true;
    ::LockWindowUpdate(m_hWnd);
    // Drawing is held from here until the new placement is set, so the steps do not flicker.
    // Windows can lock only one window at a time, so no return may be added before the lock is
    // released.
    HideMainToolbarSet();
    ShowControlBar(&m_wndStatusBar, FALSE, FALSE);
    ShowControlBar(&m_wndDocumentBar, FALSE, FALSE);
    HideVerticalToolbar();
    // Windows requires the length to be filled in before the call. The placement is saved before
    // the frame is resized and goes back unchanged in LeaveFullScreen, including whether the
    // window was maximized.
    m_savedPlacement.length = sizeof(m_savedPlacement);
    ::GetWindowPlacement(m_hWnd, &m_savedPlacement);
    // The desktop enlarged by the frame's borders, caption and menu.
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    RECT client = desktop;
    // The rectangle is grown so that the client area covers the desktop and the rest falls outside
    // it. With a 1920 by 1080 desktop, borders of 8 and 50 for caption and menu, it runs from -8,
    // -58 to 1928, 1088.
    DWORD style = static_cast<DWORD>(GetStyle()) & ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
    ::AdjustWindowRectEx(&client, style | WS_CAPTION, TRUE, static_cast<DWORD>(GetExStyle()));
    // OnGetMinMaxInfo reads this rectangle while the placement is being set, so it must be stored
    // before that.
    m_fullScreenRect = client;
    // Restored first, so that a child which is already maximized goes through the change as well.
    child->MDIRestore();
    child->MDIMaximize();
    // A copy is changed, because m_savedPlacement is still needed for the way back.
    WINDOWPLACEMENT placement = m_savedPlacement;
    // The normal rectangle sizes the window only in the normal state; with a saved maximized state
    // Windows would use the maximized size instead.
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = m_fullScreenRect;
    ::SetWindowPlacement(m_hWnd, &placement);
    ::LockWindowUpdate(nullptr);
    // Full screen works without this bar: if creating or loading it fails, it is dropped and the
    // mode goes on. Its left edge is 150 pixels from the right of the enlarged rectangle, so a
    // right edge of 1928 puts it at 1778.
    m_fullScreenToolBar = std::make_unique<CToolBar>();
    if (!m_fullScreenToolBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP) ||
        !m_fullScreenToolBar->LoadToolBar(IDR_FULLSCREEN_TOOLBAR))
        m_fullScreenToolBar.reset();
    else
        m_fullScreenToolBar->SetWindowPos(nullptr, m_fullScreenRect.right - 50 - 100, 10, 0, 0,
                                          SWP_NOSIZE | SWP_NOZORDER);
    if (CDocument* doc = GetActiveViewDocument())
        doc->UpdateAllViews(nullptr);
    RecalcLayout();
}

void CMainFrame::LeaveFullScreen() {
    if (!m_fullScreen)
        return;
    // Cleared before anything else, because OnGetMinMaxInfo would still force the enlarged size on
    // the restored window and ShowMainToolbarSet would hide the bars instead of showing them.
    m_fullScreen = false;
    // The window is destroyed before its object is released. The bar may be absent if it could not
    // be created.
    if (m_fullScreenToolBar && m_fullScreenToolBar->m_hWnd)
        m_fullScreenToolBar->DestroyWindow();
    m_fullScreenToolBar.reset();
    ::LockWindowUpdate(m_hWnd);
    ::SetWindowPlacement(m_hWnd, &m_savedPlacement);
    CMDIChildWnd* child = MDIGetActive();
    if (child && child != static_cast<CWnd*>(this)) {
        // The caption style is put back while the child is in its restored state, and only then is
        // it maximized again inside the smaller frame.
        child->MDIRestore();
        child->ModifyStyle(0, WS_CAPTION);
        child->MDIMaximize();
    }
    ::LockWindowUpdate(nullptr);
    // Entering hid the vertical tool bar, so the views are taken back to the state held in the
    // settings.
    RestoreVerticalToolbarState();
    ShowControlBar(&m_wndStatusBar, m_statusBarVisible, FALSE);
    ShowMainToolbarSet();
    ShowControlBar(&m_wndDocumentBar, m_documentBarVisible, FALSE);
    RecalcLayout();
}

LRESULT CMainFrame::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    // The default handling runs first and the sizes are overwritten afterwards; the other way
    // round it could replace them.
    LRESULT result = Default();
    if (m_fullScreen) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        POINT size{m_fullScreenRect.right - m_fullScreenRect.left,
                   m_fullScreenRect.bottom - m_fullScreenRect.top};
        // Windows normally limits a window to about the size of the screen, which would cut the
        // enlarged rectangle. In the example of 1920 by 1080 both limits become 1936 by 1146.
        info->ptMaxSize = size;
        info->ptMaxTrackSize = size;
    }
    return result;
}
