// Construction and creation of the main frame: tool bars, user bar, status
// bar, document bar, home page and the backdrop.
#include "MainFrame.h"

#include "KelvarinApp.h"
#include "SplashScreen.h"
#include "resource.h"

#include "documents/KelvarinDocArchDoc.h"
#include "documents/SearchFilesDlg.h"
#include "corvel/Corvel.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"
#include "users/TechnicianImport.h"
#include "shopmgmt/ShopMgmt.h"

namespace {

// OnTimer compares incoming timer ids with this value; ids that differ go on to the base class.
constexpr UINT_PTR kPartnerTimer = 3;
// In milliseconds, so 120000 is one tick every two minutes.
constexpr UINT kPartnerInterval = 120000;

// Member order of the tool bars: kinds 2, 1, 4, 16, 8, 32, 48, 64, 80, 96, 112, 128.
constexpr int kKindOrder[CMainFrame::kToolbarCount] = {2,  1,  4,  16, 8,   32,
                                                       48, 64, 80, 96, 112, 128};

// The index found here is also the bar's index in m_toolBars, so kKindOrder must not be reordered
// on its own. Kind 16 gives slot 3; a value outside the table, such as 0, gives -1 and must be
// caught before it is used as an index.
int SlotOfKind(int kind) {
    for (int i = 0; i < CMainFrame::kToolbarCount; ++i)
        if (kKindOrder[i] == kind)
            return i;
    return -1;
}

// Supplies the command of the drop-down button that ends each tool bar. Kind 128 takes the default
// branch; unknown kinds don't get this far, as CreateToolBar turns them away first.
UINT BandOfKind(int kind) {
    switch (kind) {
    case 1:
        return ID_BAND_MAIN;
    case 2:
        return ID_BAND_DIAGNOSTICS;
    case 4:
        return ID_BAND_CAPTURE;
    case 8:
        return ID_BAND_DEVICES;
    case 16:
        return ID_BAND_ROVIEWER;
    case 32:
        return ID_BAND_HOMEPAGE;
    case 48:
        return ID_BAND_IMAGE;
    case 64:
        return ID_BAND_ROBROWSER;
    case 80:
        return ID_BAND_PARTSLABOR;
    case 96:
        return ID_BAND_SHOPROVIEWER;
    case 112:
        return ID_BAND_SPARE;
    default:
        return ID_BAND_WEBPAGE;
    }
}

// Image list from a tool bar strip: the grey background becomes the button
// face, black is transparent.
HIMAGELIST LoadStripImages(UINT bitmapId) {
    // LR_CREATEDIBSECTION keeps the pixels in memory the process can address. Without it there
    // would be no bmBits to recolour below.
    HBITMAP bitmap =
        static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return nullptr;
    DIBSECTION dib{};
    // GetObject fills a whole DIBSECTION only for a DIB section. A strip that isn't 24 bits deep
    // skips the recolouring and goes into the list with its own colours.
    if (::GetObject(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBitsPixel == 24) {
        COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        auto* bits = static_cast<BYTE*>(dib.dsBm.bmBits);
        for (int y = 0; y < dib.dsBm.bmHeight; ++y) {
            // Rows are stepped by bmWidthBytes, not by width times 3, because they are padded: 25
            // pixels take 75 bytes but occupy 76.
            BYTE* row = bits + y * dib.dsBm.bmWidthBytes;
            for (int x = 0; x < dib.dsBm.bmWidth; ++x) {
                BYTE* p = row + x * 3;
                if (p[0] == 191 && p[1] == 191 && p[2] == 191) {
                    // 24-bit DIB pixels are stored blue, green, red, the reverse of the order in
                    // the COLORREF name RGB.
                    p[0] = GetBValue(face);
                    p[1] = GetGValue(face);
                    p[2] = GetRValue(face);
                }
            }
        }
    }
    // The 25 by 20 image size must match the one CreateToolBar passes to SetButtonSizes. The list
    // starts with room for 32 images and grows by 4.
    HIMAGELIST list = ImageList_Create(25, 20, ILC_COLOR24 | ILC_MASK, 32, 4);
    // The image list takes its own copy of the pixels, so the bitmap can be deleted straight
    // afterwards.
    if (list)
        ImageList_AddMasked(list, bitmap, RGB(0, 0, 0));
    ::DeleteObject(bitmap);
    return list;
}

// One button waiting to be added to a bar: text is its caption, menuText its wording in the bar's
// menu. Both pointers refer to string literals, so nothing has to be freed.
struct ButtonSpec {
    UINT command;
    BYTE style;
    int image;
    const char* text;
    const char* menuText;
};

} // namespace

// No window exists yet; the flags and sizes worked out here decide what OnCreate and CreateToolBar
// build later. The application pointer may be null and is tested, while the settings pointer is
// used without a test and must be valid.
CMainFrame::CMainFrame() : m_pApp(GetKelvarinApp()), m_pSettings(GetAppSettings()) {
    m_statusBarVisible = m_pSettings->IsSettingEnabled("Status Bar Visible") != FALSE;
    m_documentBarVisible = m_pSettings->IsSettingEnabled("Doc Toolbar Visible") != FALSE;
    m_mainToolbarVisible = m_pSettings->IsSettingEnabled("Toolbar Visible") != FALSE;
    m_wideScreen = ::GetSystemMetrics(SM_CXSCREEN) >= 1024;
    m_buttonWidth = m_buttonHeight = m_wideScreen ? 50 : 40;
    m_ashgrovePresent = m_pApp && m_pApp->IsAshgrovePresent();
    m_corvelPresent = m_pApp && m_pApp->IsCorvelPresent();
    m_homePageAvailable = m_pSettings->IsSplashPageEnabled();
    m_verticalToolbarState = m_pSettings->GetVerticalToolbarState();
    m_menu.LoadToolbar(IDR_MENU_IMAGES_MAIN);
    m_menu.AddToolbar(IDR_MENU_IMAGES_DOC);
    m_menu.AddToolbar(IDR_MENU_IMAGES_VIEW);
    // Optional buttons of the main tool bar, by screen width and partner.
    m_showROList = m_showTechNotes = m_ashgrovePresent;
    // A narrow screen with a partner present drops New, Search and Screen; a narrow one without a
    // partner still gets New. Screen needs both a wide display and no partner.
    m_showNew = m_wideScreen || (!m_ashgrovePresent && !m_corvelPresent);
    m_showSearch = m_wideScreen;
    m_showFullScreen = m_wideScreen && !m_ashgrovePresent && !m_corvelPresent;
    // Gas, engine, scan tool, generic OBD and N6 items, the VCI and Brava.
    m_deviceButtonCount = 0;
    // These conditions mirror the KindDevices case of CreateToolBar and must change together with
    // it. With everything shown the count is 3 + 1 + 1 + 1 + 1 = 7; generic OBD and the VCI are
    // counted whatever the settings say.
    for (KvDevice d : {KvDevice::GasAnalyzer, KvDevice::EngineAnalyzer, KvDevice::ScanTool})
        if (m_pSettings->IsDeviceShown(d))
            ++m_deviceButtonCount;
    ++m_deviceButtonCount; // generic OBD
    if (m_pSettings->IsDeviceShown(KvDevice::N6Analyzer))
        ++m_deviceButtonCount;
    ++m_deviceButtonCount; // VCI
    if (m_bravaMenuPresent)
        ++m_deviceButtonCount;
    MapCommands();
    MapMessage(WM_KV_CREATE_CONTEXT_BARS, &CMainFrame::OnCreateContextBars);
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The base class goes first because the style assigned below replaces whatever it has put
    // there.
    if (!CSpawnMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The bars and the MDI client cover the whole client area: the frame
    // does not paint under them first.
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_MAXIMIZE | WS_CLIPCHILDREN;
    return TRUE;
}

// Null means either an unknown kind or a bar that hasn't been made yet; EnsureToolBar handles the
// second case. The frame keeps ownership of the bar returned.
CMainFrmToolBar* CMainFrame::GetToolBar(int kind) const {
    int slot = SlotOfKind(kind);
    return slot < 0 ? nullptr : m_toolBars[static_cast<size_t>(slot)].get();
}

// Returning -1 makes window creation fail. The rebar has to exist before the first bar, because
// CreateToolBar puts each new bar into it as a band, and bands appear in the order they are added.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CSpawnMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_TOP);
    if (!m_wndReBar.Create(this, RBS_BANDBORDERS,
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                           AFX_IDW_REBAR))
        return -1;
    if (!CreateToolBar(KindMain))
        return -1;
    if (!m_wndUserBar.Create(this, IDD_USER_BAR, CBRS_TOP, AFX_IDW_DIALOGBAR))
        return -1;
    // The technicians are imported before FillUserList below, so the first filling of the list
    // comes after the import. Ashgrove wins when both partners are present.
    if (m_ashgrovePresent)
        ImportAGTechnicians();
    else if (m_corvelPresent)
        ImportCorvelTechnicians();
    m_wndReBar.AddBar(&m_wndUserBar, nullptr, nullptr, RBBS_NOGRIPPER);
    m_wndUserBar.FillUserList();
    // Attached after the first filling, so a selection made while the list fills can't reach
    // OnCurrentUserChanged through this handler.
    m_wndUserBar.SetUserChangedHandler([this] { OnCurrentUserChanged(); });
    if (m_deviceButtonCount > 0 && !CreateToolBar(KindDevices))
        return -1;
    // The context bars of documents, devices and browsers come right after
    // the first paint (or when one is needed before).
    m_contextBarsPending = true;
    // Posted, not sent, so that start-up goes on without waiting for these bars. If EnsureToolBar
    // makes them earlier, the message finds the pending flag cleared and does nothing.
    PostMessage(WM_KV_CREATE_CONTEXT_BARS);
    if (!CreateStatusBar())
        return -1;
    ShowControlBar(&m_wndStatusBar, m_statusBarVisible && !m_fullScreen, FALSE);
    if (!m_wndDocumentBar.Create(this, IDD_DOCUMENT_BAR, 0x2804, TRUE))
        return -1;
    ShowControlBar(&m_wndDocumentBar, m_documentBarVisible && !m_fullScreen, FALSE);
    if (m_homePageAvailable) {
        // The bar comes before the frame because CreateHomePageFrame takes it away again when the
        // home page can't be made.
        if (!CreateToolBar(KindHomePage))
            return -1;
        CreateHomePageFrame();
        if (m_mainToolbarVisible)
            ShowHomePageToolbars();
    } else if (m_mainToolbarVisible) {
        // Kinds still waiting to be made come back null and are skipped; CreatePendingToolBars
        // adds them hidden later.
        for (int kind : {2, 4, 16, 48, 64, 80, 96, 112, 128})
            if (CMainFrmToolBar* bar = GetToolBar(kind))
                ShowBand(bar->m_hWnd, FALSE);
    }
    if (m_mainToolbarVisible)
        ShowMainToolbarSet();
    else
        HideMainToolbarSet();
    // The backdrop takes over the MDI client's window procedure here, and OnDestroy gives it back.
    if (m_wndBackdrop.SubclassWindow(m_hWndMDIClient))
        m_wndBackdrop.LoadBackdropBitmap();
    if (m_ashgrovePresent || m_corvelPresent)
        m_partnerTimer = SetTimer(kPartnerTimer, kPartnerInterval);
    // Posted so that the resolver starts from the message loop, once this creation has returned.
    PostMessage(WM_KV_START_VCI_RESOLVER);
    // The menu bar and its popups are drawn by the frame's menu object.
    m_menu.ConvertMenu(GetMenu());
    DrawMenuBar();
    RecalcLayout();
    return 0;
}

void CMainFrame::OnDestroy() {
    // The search dialog goes first: its search lets go of its worker.
    if (m_pSearchFilesDlg && m_pSearchFilesDlg->m_hWnd)
        m_pSearchFilesDlg->DestroyWindow();
    m_pSearchFilesDlg.reset();
    if (m_partnerTimer)
        KillTimer(m_partnerTimer);
    // Zero is what IsPartnerTimerRunning tests. OnClose clears the id in the same way, so the
    // timer isn't killed twice when the frame was closed normally.
    m_partnerTimer = 0;
    // Child windows are destroyed after their parent's WM_DESTROY, so the MDI client still exists
    // here and can get its own window procedure back.
    if (m_wndBackdrop.m_hWnd)
        m_wndBackdrop.UnsubclassWindow();
    CSpawnMDIFrameWnd::OnDestroy();
}

// A missing bar causes all the waiting bars to be made, not just the one asked for. The result can
// still be null: for an unknown kind, before the frame has its window, or when creation failed.
CMainFrmToolBar* CMainFrame::EnsureToolBar(int kind) {
    if (CMainFrmToolBar* bar = GetToolBar(kind))
        return bar;
    if (SlotOfKind(kind) < 0)
        return nullptr;
    CreatePendingToolBars();
    return GetToolBar(kind);
}

void CMainFrame::CreatePendingToolBars() {
    // Without a window the flag stays set, so a later call can still do the work.
    if (!m_contextBarsPending || !m_hWnd)
        return;
    // Cleared before the work, so the bars are attempted once; one that fails to be created isn't
    // tried again from here.
    m_contextBarsPending = false;
    std::vector<int> kinds{KindDiagnostics};
    if (m_deviceButtonCount > 0)
        kinds.push_back(KindCapture);
    kinds.insert(kinds.end(), {48, 16, 64, 80, 96, 112, 128});
    // Made as hidden bands: only one context bar shows at a time, and the
    // current one is shown when it is among them.
    for (int kind : kinds)
        CreateToolBar(kind, TRUE);
    // A document or device may have chosen its context while its bar didn't exist yet, so the
    // choice is applied now. The home page is left out because its bar is made in OnCreate. A
    // context kind of 0 finds no bar, and nothing is shown.
    if (!m_fullScreen && m_mainToolbarVisible && m_currentContextKind != KindHomePage)
        if (CMainFrmToolBar* bar = GetToolBar(m_currentContextKind)) {
            ShowBand(bar->m_hWnd, TRUE);
            UpdateReBar();
        }
}

LRESULT CMainFrame::OnCreateContextBars(WPARAM, LPARAM) {
    CreatePendingToolBars();
    return 0;
}

// Builds the bar in a local unique_ptr and stores it in its slot only when it is complete, so an
// early return destroys a half-made bar. Call it once per kind: a second call would replace the
// stored bar and add another band. Null means an unknown kind or a failed creation.
CMainFrmToolBar* CMainFrame::CreateToolBar(int kind, BOOL hidden) {
    int slot = SlotOfKind(kind);
    if (slot < 0)
        return nullptr;
    auto bar = std::make_unique<CMainFrmToolBar>();
    if (!bar->CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                       CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return nullptr;
    // The first bar supplies the tool tip window, whose handle is kept below; later bars are given
    // that same window.
    if (m_hToolTips && ::IsWindow(m_hToolTips))
        bar->SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(m_hToolTips));
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    if (!m_hToolTips || !::IsWindow(m_hToolTips))
        m_hToolTips = reinterpret_cast<HWND>(bar->SendMessage(TB_GETTOOLTIPS));
    bar->SetKind(kind);
    bar->SetButtonSizes(m_buttonWidth, m_buttonHeight, 25, 20);
    // The static lists are loaded on the first call and shared by all bars, so the button face
    // colour in them is the one in force at that moment.
    static HIMAGELIST normal = LoadStripImages(IDB_TOOLBAR_IMAGES);
    static HIMAGELIST disabled = LoadStripImages(IDB_TOOLBAR_IMAGES_DISABLED);
    bar->SetImageList(normal);
    bar->SetHotImageList(normal);
    bar->SetDisabledImageList(disabled);

    std::vector<ButtonSpec> buttons;
    // Collects the buttons in the order they will appear on the bar. Without a menu text the
    // caption serves for both; ID_VIEW_FULLSCREEN differs, with "Screen" on the button and "Full
    // Screen" in the menu.
    auto add = [&](UINT c, int image, const char* text, BYTE style = 0,
                   const char* menu = nullptr) {
        buttons.push_back({c, style, image, text, menu ? menu : text});
    };
    switch (kind) {
    case KindMain:
        if (m_showROList)
            add(ID_AG_ROLIST, 0, "RO List");
        if (m_corvelPresent)
            add(ID_CORVEL_ROLIST, 32, "Tallis");
        if (m_showNew)
            add(ID_FILE_NEW, 1, "New");
        add(ID_FILE_OPEN, 2, "Open");
        if (m_showSearch)
            add(ID_FILE_SEARCH, 19, "Search");
        add(ID_FILE_SAVE, 3, "Save");
        // With Ashgrove present, Print is a drop-down with its own command; otherwise the button
        // prints directly.
        if (m_ashgrovePresent)
            add(ID_PRINT_MENU_BUTTON, 26, "Print", TBSTYLE_DROPDOWN);
        else
            add(ID_FILE_PRINT_DIRECT, 4, "Print");
        if (m_homePageAvailable)
            add(ID_HOME_BUTTON, 27, "Home", TBSTYLE_DROPDOWN);
        if (m_showTechNotes)
            add(ID_TECH_NOTES, 10, "DAdaze");
        if (m_showFullScreen)
            add(ID_VIEW_FULLSCREEN, 11, "Screen", 0, "Full Screen");
        break;
    case KindDiagnostics:
        add(ID_DATA_IMPORT, 9, "Import");
        add(ID_DATA_MEMO, 10, "Memo");
        add(ID_VIEW_RECORDLIST, 13, "List");
        add(ID_VIEW_RECORDNOTES, 20, "Notes");
        break;
    case KindCapture:
    case KindImage:
        add(ID_DATA_CAPTURE, 8, "Capture");
        break;
    // The optional buttons here follow the same tests as m_deviceButtonCount in the constructor.
    case KindDevices:
        add(ID_TOOLS_VCI, 28, "VCI");
        if (m_pSettings->IsDeviceShown(KvDevice::ScanTool))
            add(ID_TOOLS_SCANTOOL, 7, "Scan");
        if (m_pSettings->IsDeviceShown(KvDevice::EngineAnalyzer))
            add(ID_TOOLS_ENGINE, 6, "Engine");
        add(ID_TOOLS_GENERICOBD, 25, "OBD II");
        if (m_pSettings->IsDeviceShown(KvDevice::GasAnalyzer))
            add(ID_TOOLS_GAS, 5, "5-Gas");
        if (m_pSettings->IsDeviceShown(KvDevice::N6Analyzer))
            add(ID_TOOLS_N6, 22, "NVH");
        if (m_bravaMenuPresent)
            add(ID_TOOLS_BRAVA, 29, "Brava");
        break;
    case KindROViewer:
        add(ID_DATA_IMPORT, 9, "Import");
        break;
    case KindHomePage:
        add(ID_BROWSER_BACK, 14, "Back");
        add(ID_BROWSER_FORWARD, 15, "Forward");
        add(ID_BROWSER_STOP, 16, "Stop");
        add(ID_BROWSER_REFRESH, 17, "Refresh");
        break;
    case KindROBrowser:
        add(ID_ROBROWSER_REFRESH, 23, "Refresh");
        add(ID_ROBROWSER_PREVIEW, 24, "Preview");
        break;
    case KindPartsLabor:
    case KindSpare:
        add(ID_REFRESH, 23, "Refresh");
        break;
    case KindShopROViewer:
        add(ID_DATA_IMPORT, 9, "Import");
        add(ID_REFRESH, 23, "Refresh");
        break;
    case KindWebPage:
        add(ID_WEB_BACK, 14, "Back");
        add(ID_WEB_FORWARD, 15, "Forward");
        add(ID_WEB_STOP, 16, "Stop");
        add(ID_WEB_REFRESH, 17, "Refresh");
        add(ID_WEB_CLOSETAB, 30, "Close Tab");
        break;
    default:
        return nullptr;
    }
    for (const ButtonSpec& b : buttons) {
        bar->AddButton(b.command, b.style, b.image, b.text);
        bar->AddMenuItem(b.command, b.menuText);
    }
    // Every bar ends with this drop-down button, whose command tells the bars apart.
    bar->AddDropDownButton(BandOfKind(kind), 31);
    // The raw pointer is taken before the move, which leaves bar empty.
    CMainFrmToolBar* made = bar.get();
    m_toolBars[static_cast<size_t>(slot)] = std::move(bar);
    AddBandForBar(made, hidden);
    return made;
}

// The rebar first adds the band with default sizes, then this method replaces them with sizes
// measured from the bar's buttons. The buttons must therefore be in the bar already.
void CMainFrame::AddBandForBar(CMainFrmToolBar* bar, BOOL hidden) {
    m_wndReBar.AddBar(bar, nullptr, nullptr, RBBS_NOGRIPPER | RBBS_CHILDEDGE);
    // AddBar appends, so the new band has the highest index: with three bands now present it is 2.
    int last = m_wndReBar.GetBandCount() - 1;
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    band.fStyle = RBBS_CHILDEDGE | RBBS_NOGRIPPER;
    band.cxMinChild = static_cast<UINT>(bar->GetRequiredWidth());
    // Equal minimum and maximum heights keep the band from being resized vertically. A first
    // button 50 high gives 55.
    band.cyMinChild = band.cyMaxChild = static_cast<UINT>(bar->GetFirstButtonHeight() + 5);
    band.cx = band.cxIdeal = static_cast<UINT>(bar->GetOrdinaryButtonsWidth() + 5);
    m_wndReBar.SendMessage(RB_SETBANDINFO, static_cast<WPARAM>(last),
                           reinterpret_cast<LPARAM>(&band));
    // Hidden as a band, which hides its window too.
    if (hidden)
        ShowBand(bar->m_hWnd, FALSE);
}

// DT_CALCRECT measures without drawing. The status bar's own font is selected so that the width
// matches what the pane shows, and the old font goes back before the DC is released. The status
// bar window must already exist.
int CMainFrame::MeasureStatusText(const CString& text) {
    CClientDC dc(m_wndStatusBar.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_wndStatusBar.GetTextFont());
    RECT r{0, 0, 0, 0};
    ::DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    return r.right - r.left;
}

BOOL CMainFrame::CreateStatusBar() {
    static const UINT indicators[] = {
        IDS_PANE_VEHICLE, IDS_PANE_CUSTOMER_LABEL, IDS_PANE_CUSTOMER, IDS_PANE_RO_LABEL,
        IDS_PANE_RO,      IDS_PANE_TECH_LABEL,     IDS_PANE_TECH};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, 7))
        return FALSE;
    // The label panes are sized from their loaded text, so a longer wording in the resources
    // widens its pane. The three leading spaces add some room.
    auto measured = [this](UINT id) {
        CString text;
        text.LoadString(id);
        return MeasureStatusText("   " + text);
    };
    // The stretching pane takes the width the others leave, with 150 as its minimum.
    m_wndStatusBar.SetPaneInfo(0, IDS_PANE_VEHICLE, SBPS_STRETCH, 150);
    m_wndStatusBar.SetPaneInfo(1, IDS_PANE_CUSTOMER_LABEL, SBPS_NOBORDERS,
                               measured(IDS_PANE_CUSTOMER_LABEL));
    m_wndStatusBar.SetPaneInfo(2, IDS_PANE_CUSTOMER, SBPS_NORMAL, 150);
    m_wndStatusBar.SetPaneInfo(3, IDS_PANE_RO_LABEL, SBPS_NOBORDERS, measured(IDS_PANE_RO_LABEL));
    m_wndStatusBar.SetPaneInfo(4, IDS_PANE_RO, SBPS_NORMAL, 80);
    m_wndStatusBar.SetPaneInfo(5, IDS_PANE_TECH_LABEL, SBPS_NOBORDERS,
                               measured(IDS_PANE_TECH_LABEL));
    m_wndStatusBar.SetPaneInfo(6, IDS_PANE_TECH, SBPS_NORMAL, 170);
    // One item per pane, appended in pane order. The 7 must stay equal to the length of indicators
    // and the count given to SetIndicators.
    for (int i = 0; i < 7; ++i) {
        CStatusPaneItem item;
        item.opaqueText = TRUE;
        m_wndStatusBar.AppendPaneItem(item);
    }
    return TRUE;
}

// Makes the home page's frame from its template without a document. A missing application,
// template or frame, or a frame of another class, all end as a null pointer and take the same
// fallback, which lets start-up go on without a home page.
void CMainFrame::CreateHomePageFrame() {
    CMultiDocTemplate* tmpl = m_pApp ? m_pApp->Template(KvTemplate::HomePage) : nullptr;
    CFrameWnd* frame = tmpl ? tmpl->CreateNewFrame(nullptr, nullptr) : nullptr;
    m_pHomePageFrame = dynamic_cast<CSplashScreenFrame*>(frame);
    if (!m_pHomePageFrame) {
        // Written to the settings as well as cleared in the member, so the change outlasts this
        // run.
        m_pSettings->WriteInt(kvreg::kSettings, kvreg::kSplashPageEnabled, 0);
        m_homePageAvailable = FALSE;
        // No home page tool bar either.
        if (CMainFrmToolBar* bar = GetToolBar(KindHomePage)) {
            int count = m_wndReBar.GetBandCount();
            // Counting down keeps the remaining indices valid: deleting band 2 of four moves band
            // 3, which has already been visited.
            for (int i = count - 1; i >= 0; --i) {
                REBARBANDINFO info{};
                info.cbSize = sizeof(info);
                info.fMask = RBBIM_CHILD;
                m_wndReBar.SendMessage(RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&info));
                if (info.hwndChild == bar->m_hWnd)
                    m_wndReBar.SendMessage(RB_DELETEBAND, i);
            }
            // The shared tool tips stay with the other bars.
            bar->SendMessage(TB_SETTOOLTIPS, 0);
            // The band is gone by now, so the rebar no longer refers to this window when it is
            // destroyed.
            bar->DestroyWindow();
            // SlotOfKind can't return -1 here, since GetToolBar has just found the bar through the
            // same slot.
            m_toolBars[static_cast<size_t>(SlotOfKind(KindHomePage))].reset();
        }
        AfxMessageBox(IDS_HOME_PAGE_UNAVAILABLE, MB_ICONINFORMATION);
        return;
    }
    tmpl->InitialUpdateFrame(m_pHomePageFrame, nullptr, TRUE);
    m_pHomePageFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    m_pHomePageFrame->ShowView();
    // 8 is ViewHomePage.
    m_nActiveViewKind = 8;
}

// The argument is ignored, so the title stays the product title even when a child window is
// maximized. Without an application object the title is empty.
void CMainFrame::OnUpdateFrameTitle(BOOL) {
    SetWindowText(m_pApp ? m_pApp->GetProductTitle() : CString());
}

namespace {

// Ctrl+A, C, V, X and Z typed into a text box are the box's own (select
// all, copy, paste, cut, undo), as everywhere in Windows; the frame's
// accelerators take them everywhere else.
bool IsTextBoxEditingKey(const MSG& msg) {
    // GetKeyState is negative while a key is down. Combinations with Alt are refused, which also
    // covers AltGr, since Windows reports that as Ctrl plus Alt.
    if (msg.message != WM_KEYDOWN || ::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0)
        return false;
    // For letter keys wParam is the virtual-key code, equal to the capital letter whatever the
    // state of Shift or Caps Lock.
    switch (msg.wParam) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
        break;
    default:
        return false;
    }
    char name[32] = {};
    if (!msg.hwnd || !::GetClassNameA(msg.hwnd, name, sizeof name))
        return false;
    if (lstrcmpiA(name, "Edit") == 0)
        return true;
    // Cutting the name to eight characters lets one comparison match the different rich edit
    // versions. Shorter names already end before this position and are unchanged.
    name[8] = '\0'; // "RichEdit20A", "RichEdit50W", ...
    return lstrcmpiA(name, "RichEdit") == 0;
}

} // namespace

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // FALSE without calling the base class keeps the frame's accelerators from seeing the key, so
    // it is dispatched to the text box as usual.
    if (IsTextBoxEditingKey(*msg))
        return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        // 7 is ViewS2: F1 isn't taken here while that view is active and goes on to the window
        // that has the focus.
        if (m_nActiveViewKind == 7)
            return FALSE;
        OnHelp();
        return TRUE;
    }
    return CSpawnMDIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id == kPartnerTimer) {
        // The refresh is posted instead of run here, which lets OnPartnerRefresh merge ticks that
        // have piled up.
        PostMessage(WM_KV_PARTNER_REFRESH);
        return;
    }
    CSpawnMDIFrameWnd::OnTimer(id);
}

void CMainFrame::OnClose() {
    // The generic OBD view is still letting go of the vehicle: not now.
    if (auto* obd = DeviceView<CLiveGenericOBDView>(GenericOBD))
        if (obd->IsReleasingControl())
            return;
    // IsClosingAll reports this to the child frames and views while they are torn down below.
    m_closing = TRUE;
    CWaitCursor wait;
    // The worker posts nothing more, then it is stopped (at most a second).
    m_resolver.m_hNotifyWnd = nullptr;
    if (m_resolver.IsRunning())
        m_resolver.CancelResolution();
    m_resolver.Stop();
    // The browser is asked to close once; one that stays is destroyed below.
    if (m_pROBrowserFrame && ::IsWindow(m_pROBrowserFrame->m_hWnd)) {
        // The handle is copied because the frame object may be gone after WM_CLOSE; from then on
        // the handle is tested, not the pointer.
        HWND browser = m_pROBrowserFrame->m_hWnd;
        ::SendMessage(browser, WM_CLOSE, 0, 0);
        if (!::IsWindow(browser))
            m_pROBrowserFrame = nullptr;
    }
    // The frames delete themselves with their windows: destroyed here, never
    // deleted a second time.
    for (Device device : {Gas, Engine, ScanTool, S2, Camera, GenericOBD}) {
        DestroyDeviceFrame(device);
    }
    if (m_pROBrowserFrame) {
        HWND browser = m_pROBrowserFrame->m_hWnd;
        // The member is cleared before the window goes, so nothing called during its destruction
        // can reach the dying frame through it.
        m_pROBrowserFrame = nullptr;
        if (::IsWindow(browser))
            ::SendMessage(m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(browser), 0);
    }
    DestroyDeviceFrame(N6);
    if ((m_ashgrovePresent || m_corvelPresent) && m_partnerTimer) {
        KillTimer(m_partnerTimer);
        m_partnerTimer = 0;
    }
    DestroyDeviceFrame(Brava);
    // The base class comes last, once the resolver has been stopped and the device frames and
    // browser dealt with.
    CSpawnMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::OnPartnerRefresh(WPARAM, LPARAM) {
    // Ticks that piled up while the user interface was busy make one refresh.
    MSG queued;
    // The filter limits the removal to this one message for this window. With three refreshes
    // queued, the first brings control here, the loop removes the other two, and the work below
    // runs once.
    while (::PeekMessage(&queued, m_hWnd, WM_KV_PARTNER_REFRESH, WM_KV_PARTNER_REFRESH, PM_REMOVE))
        ;
    if (!m_pApp)
        return 0;
    if (m_ashgrovePresent && m_pROBrowserFrame && ::IsWindow(m_pROBrowserFrame->m_hWnd))
        if (auto* browser = dynamic_cast<CAGROBrowserView*>(m_pROBrowserFrame->GetView()))
            browser->OnIdleRefresh();
    // GetNextDocTemplate and GetNextDoc advance the position themselves, so the loops have no step
    // expression and end when it becomes null.
    for (POSITION t = m_pApp->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = m_pApp->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
            CDocument* doc = tmpl->GetNextDoc(d);
            // Ashgrove is tested first, so when both partners are present just its documents are
            // refreshed. The casts pass over documents of other kinds.
            if (m_ashgrovePresent) {
                if (auto* shop = dynamic_cast<CAGShopMgtDocument*>(doc))
                    shop->OnIdleRefresh();
            } else if (m_corvelPresent) {
                if (auto* shop = dynamic_cast<CCorvelShopMgtDocument*>(doc))
                    shop->OnIdleRefresh();
            }
        }
    }
    return 0;
}

void CMainFrame::RefreshUserBarFromRepairOrder() {
    // The new repair order's technician is confirmed through its Technician
    // section, which asks; only when there are users to choose from.
    if (m_pSettings->ReadInt(kvreg::kSettings, "Confirm User Option", 1) != 0) {
        // There may be no target document, or one without a viewer page; both leave page null, and
        // nothing is asked.
        CKelvarinDocArchDoc* doc = GetTargetDocument();
        CROViewerPageTab* page = doc ? doc->GetROViewerPage() : nullptr;
        CUserInfoArray users;
        m_pSettings->GetUserList(users);
        // ChangeTechnician stands last in the condition, so it runs only when there is a page and
        // at least one user. The list is refilled only when it returns TRUE.
        if (page && users.GetSize() > 0 && page->ChangeTechnician())
            m_wndUserBar.FillUserList();
    }
    m_wndUserBar.SetUserChangedHandler([this] { OnCurrentUserChanged(); });
}

void CMainFrame::ResetTargetROViewerPage() {
    if (m_pTargetDocument)
        RefreshUserBarFromRepairOrder();
}
