// The main frame's command and message map, as one table, with the record
// of which handler each command reaches. Commands whose work is not in this
// build are mapped to their handler's name and stay disabled.
#include "MainFrame.h"

#include "resource.h"

namespace {
std::vector<MainFrameRoute>& Routes() {
    static std::vector<MainFrameRoute> routes;
    return routes;
}
} // namespace

const std::vector<MainFrameRoute>& CMainFrame::GetRoutes() {
    return Routes();
}

const MainFrameRoute* CMainFrame::FindRoute(UINT id) {
    for (const MainFrameRoute& r : Routes())
        if (id >= r.first && id <= r.last)
            return &r;
    return nullptr;
}

void CMainFrame::MapCommands() {
    using Command = void (CMainFrame::*)();
    using Update = void (CMainFrame::*)(CCmdUI*);
    struct Built {
        UINT id;
        const char* name;
        Command fn;
        Update update;
    };
    struct Later {
        UINT id;
        const char* name;
    };
    using F = CMainFrame;
    static const Built built[] = {
        {ID_APP_ABOUT, "CMainFrame::OnAppAbout", &F::OnAppAbout, nullptr},
        {ID_HELP_APPLICATION, "CMainFrame::OnHelp", &F::OnHelp, nullptr},
        {ID_HELP, "CMainFrame::OnHelp", &F::OnHelp, nullptr},
        {ID_DATA_CAPTURE, "CMainFrame::OnDataCapture", &F::OnDataCapture, &F::OnUpdateDataCapture},
        {ID_TOOLS_GAS, "CMainFrame::OnToolsGasAnalyzer", &F::OnToolsGasAnalyzer, &F::OnUpdateTools},
        {ID_TOOLS_ENGINE, "CMainFrame::OnToolsEngineAnalyzer", &F::OnToolsEngineAnalyzer,
         &F::OnUpdateTools},
        {ID_TOOLS_SCANTOOL, "CMainFrame::OnToolsScanTool", &F::OnToolsScanTool, &F::OnUpdateTools},
        {ID_TOOLS_CAMERA, "CMainFrame::OnToolsCamera", &F::OnToolsCamera, &F::OnUpdateTools},
        {ID_TOOLS_GENERICOBD, "CMainFrame::OnToolsGenericOBD", &F::OnToolsGenericOBD,
         &F::OnUpdateTools},
        {ID_TOOLS_N6, "CMainFrame::OnToolsN6", &F::OnToolsN6, &F::OnUpdateTools},
        {ID_TOOLS_BRAVA, "CMainFrame::OnToolsBravaB5", &F::OnToolsBravaB5, &F::OnUpdateTools},
        {ID_TOOLS_VCI, "CMainFrame::OnToolsVCI", &F::OnToolsVCI, &F::OnUpdateTools},
        {ID_VIEW_MAINTOOLBAR, "CMainFrame::OnViewMainToolbar", &F::OnViewMainToolbar,
         &F::OnUpdateViewMainToolbar},
        {ID_VIEW_STATUSBAR, "CMainFrame::OnViewStatusBar", &F::OnViewStatusBar,
         &F::OnUpdateViewStatusBar},
        {ID_VIEW_DOCUMENTBAR, "CMainFrame::OnViewDocumentBar", &F::OnViewDocumentBar,
         &F::OnUpdateViewDocumentBar},
        {ID_VIEW_FULLSCREEN, "CMainFrame::OnViewFullScreen", &F::OnViewFullScreen,
         &F::OnUpdateViewFullScreen},
        {ID_CANCEL_FULLSCREEN, "CMainFrame::OnCancelFullScreen", &F::OnCancelFullScreen, nullptr},
        {ID_CONTROL_TOOLBAR_HIDE, "CMainFrame::OnControlToolbarHide", &F::OnControlToolbarHide,
         &F::OnUpdateControlToolbar},
        {ID_CONTROL_TOOLBAR_MINIMIZE, "CMainFrame::OnControlToolbarMinimize",
         &F::OnControlToolbarMinimize, &F::OnUpdateControlToolbar},
        {ID_CONTROL_TOOLBAR_MAXIMIZE, "CMainFrame::OnControlToolbarMaximize",
         &F::OnControlToolbarMaximize, &F::OnUpdateControlToolbar},
        {ID_HOME_BUTTON, "CMainFrame::OnHomeButton", &F::OnHomeButton, &F::OnUpdateShowHomePage},
        {ID_AG_ROLIST, "CMainFrame::OnAshgroveROList", &F::OnAshgroveROList,
         &F::OnUpdateAshgroveROList},
        {ID_CORVEL_ROLIST, "CMainFrame::OnCorvelROList", &F::OnCorvelROList,
         &F::OnUpdateCorvelROList},
        {ID_WINDOW_CLOSE, "CMainFrame::OnWindowClose", &F::OnWindowClose, &F::OnUpdateWindowClose},
        {ID_WINDOW_CLOSEALL, "CMainFrame::OnWindowCloseAll", &F::OnWindowCloseAll,
         &F::OnUpdateWindowCloseAll},
        {ID_WINDOW_CASCADE_ALL, "CMainFrame::OnWindowCascade", &F::OnWindowCascade,
         &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_TILE_ALL, "CMainFrame::OnWindowTile", &F::OnWindowTile,
         &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_ARRANGE_ALL, "CMainFrame::OnWindowArrange", &F::OnWindowArrange,
         &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_HOMEPAGE, "CMainFrame::ShowHomePage", &F::ShowHomePage,
         &F::OnUpdateShowHomePage},
        {ID_SETUP_VCI, "CMainFrame::OnSetupVCI", &F::OnSetupVCI, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_J2534, "CMainFrame::OnSetupJ2534", &F::OnSetupJ2534, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_USERS, "CMainFrame::OnSetupUsers", &F::OnSetupUsers, nullptr},
        {ID_SETUP_VEHICLEDB, "CMainFrame::OnSetupVehicleDatabase", &F::OnSetupVehicleDatabase,
         nullptr},
        {ID_SETUP_OPTIONS, "CMainFrame::OnSetupOptions", &F::OnSetupOptions,
         &F::OnUpdateSetupOptions},
    };
    static const Later later[] = {
        {ID_FILE_SEARCH, "CMainFrame::OnFileSearch"},
        {ID_SETUP_GAS, "CMainFrame::OnSetupGasAnalyzer"},
        {ID_SETUP_ENGINE, "CMainFrame::OnSetupEngineAnalyzer"},
        {ID_SETUP_SCANTOOL, "CMainFrame::OnSetupScanTool"},
        {ID_SETUP_CAMERA, "CMainFrame::OnSetupCamera"},
        {ID_SETUP_N6, "CMainFrame::OnSetupN6"},
        {ID_WINDOWS_DIALOG, "CMainFrame::OnWindowsDialog"},
        {ID_TESTER_INFO, "CMainFrame::OnTesterInfo"},
    };
    // Only the first frame of the process writes the record.
    const bool record = Routes().empty();
    auto route = [&](UINT first, UINT last, const char* handler, bool available) {
        if (record)
            Routes().push_back({first, last, handler, available});
    };
    for (const Built& b : built) {
        route(b.id, b.id, b.name, true);
        MapCommand(b.id, b.fn);
        if (b.update)
            MapUpdate(b.id, b.update);
    }
    for (const Later& l : later) {
        route(l.id, l.id, l.name, false);
        MapCommand(l.id, &F::OnUnavailable);
        MapUpdate(l.id, &F::OnUpdateUnavailable);
    }
    route(ID_BAND_MAIN, ID_BAND_WEBPAGE, "CMainFrame::OnUpdateToolbarDropDown", true);
    MapUpdateRange(ID_BAND_MAIN, ID_BAND_WEBPAGE, &F::OnUpdateAlwaysEnabled);
    route(ID_PRINT_MENU_BUTTON, ID_PRINT_MENU_BUTTON, "CMainFrame::OnUpdatePrintMenuButton", true);
    MapUpdate(ID_PRINT_MENU_BUTTON, &F::OnUpdateAlwaysEnabled);
    // Enabled only by the record view of a document, never by the frame.
    for (UINT id : {ID_VIEW_RECORDLIST, ID_VIEW_RECORDNOTES}) {
        route(id, id, "CMainFrame::OnUpdateNoRecordView", false);
        MapUpdate(id, &F::OnUpdateUnavailable);
    }
    MapNotify(TBN_DROPDOWN, AFX_IDW_TOOLBAR, &F::OnToolbarDropDown);
    MapMessage(WM_KV_VERTICAL_TOOLBAR, &F::OnVerticalToolbarState);
    MapMessage(WM_KV_CHILD_FRAME_CLOSED, &F::OnChildFrameClosed);
    MapMessage(WM_GETMINMAXINFO, &F::OnGetMinMaxInfo);
    MapMessage(WM_KV_PARTNER_REFRESH, &F::OnPartnerRefresh);
    MapVCIMessages();
    // The application's File commands, for the record of who handles them.
    route(ID_FILE_NEW, ID_FILE_NEW, "CKelvarinApp::OnFileNew", true);
    route(ID_FILE_OPEN, ID_FILE_OPEN, "CKelvarinApp::OnFileOpen", true);
    route(ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, "CKelvarinApp::OnFilePrintSetup", true);
    route(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, "CKelvarinApp::OnOpenRecentFile", true);
    route(ID_APP_EXIT, ID_APP_EXIT, "CWinApp::OnAppExit", true);
}
