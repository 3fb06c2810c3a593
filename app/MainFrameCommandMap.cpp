// The main frame's command and message map, as one table. Commands whose
// work is not in this build are mapped and stay disabled.
#include "MainFrame.h"

#include "resource.h"

void CMainFrame::MapCommands() {
    using Command = void (CMainFrame::*)();
    using Update = void (CMainFrame::*)(CCmdUI*);
    struct Built {
        UINT id;
        Command fn;
        Update update;
    };
    using F = CMainFrame;
    static const Built built[] = {
        {ID_APP_ABOUT, &F::OnAppAbout, nullptr},
        {ID_HELP_APPLICATION, &F::OnHelp, nullptr},
        {ID_HELP, &F::OnHelp, nullptr},
        {ID_DATA_CAPTURE, &F::OnDataCapture, &F::OnUpdateDataCapture},
        {ID_TOOLS_GAS, &F::OnToolsGasAnalyzer, &F::OnUpdateTools},
        {ID_TOOLS_ENGINE, &F::OnToolsEngineAnalyzer, &F::OnUpdateTools},
        {ID_TOOLS_SCANTOOL, &F::OnToolsScanTool, &F::OnUpdateTools},
        {ID_TOOLS_CAMERA, &F::OnToolsCamera, &F::OnUpdateTools},
        {ID_TOOLS_GENERICOBD, &F::OnToolsGenericOBD, &F::OnUpdateTools},
        {ID_TOOLS_N6, &F::OnToolsN6, &F::OnUpdateTools},
        {ID_TOOLS_BRAVA, &F::OnToolsBravaB5, &F::OnUpdateTools},
        {ID_TOOLS_VCI, &F::OnToolsVCI, &F::OnUpdateTools},
        {ID_VIEW_MAINTOOLBAR, &F::OnViewMainToolbar, &F::OnUpdateViewMainToolbar},
        {ID_VIEW_STATUSBAR, &F::OnViewStatusBar, &F::OnUpdateViewStatusBar},
        {ID_VIEW_DOCUMENTBAR, &F::OnViewDocumentBar, &F::OnUpdateViewDocumentBar},
        {ID_VIEW_FULLSCREEN, &F::OnViewFullScreen, &F::OnUpdateViewFullScreen},
        {ID_CANCEL_FULLSCREEN, &F::OnCancelFullScreen, nullptr},
        {ID_CONTROL_TOOLBAR_HIDE, &F::OnControlToolbarHide, &F::OnUpdateControlToolbar},
        {ID_CONTROL_TOOLBAR_MINIMIZE, &F::OnControlToolbarMinimize, &F::OnUpdateControlToolbar},
        {ID_CONTROL_TOOLBAR_MAXIMIZE, &F::OnControlToolbarMaximize, &F::OnUpdateControlToolbar},
        {ID_HOME_BUTTON, &F::OnHomeButton, &F::OnUpdateShowHomePage},
        {ID_AG_ROLIST, &F::OnAshgroveROList, &F::OnUpdateAshgroveROList},
        {ID_FILE_SEARCH, &F::OnFileSearch, &F::OnUpdateAlwaysEnabled},
        {ID_CORVEL_ROLIST, &F::OnCorvelROList, &F::OnUpdateCorvelROList},
        {ID_WINDOW_CLOSE, &F::OnWindowClose, &F::OnUpdateWindowClose},
        {ID_WINDOW_CLOSEALL, &F::OnWindowCloseAll, &F::OnUpdateWindowCloseAll},
        {ID_WINDOW_CASCADE_ALL, &F::OnWindowCascade, &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_TILE_ALL, &F::OnWindowTile, &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_ARRANGE_ALL, &F::OnWindowArrange, &F::OnUpdateAlwaysEnabled},
        {ID_WINDOW_HOMEPAGE, &F::ShowHomePage, &F::OnUpdateShowHomePage},
        {ID_WINDOWS_DIALOG, &F::OnWindowsDialog, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_VCI, &F::OnSetupVCI, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_J2534, &F::OnSetupJ2534, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_GAS, &F::OnSetupGas, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_SCANTOOL, &F::OnSetupScanTool, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_N6, &F::OnSetupN6, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_ENGINE, &F::OnSetupEngine, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_CAMERA, &F::OnSetupCamera, &F::OnUpdateAlwaysEnabled},
        {ID_SETUP_USERS, &F::OnSetupUsers, nullptr},
        {ID_SETUP_VEHICLEDB, &F::OnSetupVehicleDatabase, nullptr},
        {ID_SETUP_OPTIONS, &F::OnSetupOptions, &F::OnUpdateSetupOptions},
    };
    for (const Built& b : built) {
        MapCommand(b.id, b.fn);
        if (b.update)
            MapUpdate(b.id, b.update);
    }
    // Tester Info: for the S2 view, the VCI's configuration.
    MapCommand(ID_TESTER_INFO, &F::OnTesterInfo);
    MapUpdate(ID_TESTER_INFO, &F::OnUpdateTesterInfo);
    MapCommandRange(ID_WINDOW_LIST_FIRST, ID_WINDOW_LIST_LAST, &F::OnWindowListItem);
    MapUpdateRange(ID_WINDOW_LIST_FIRST, ID_WINDOW_LIST_LAST, &F::OnUpdateWindowListItem);
    MapUpdateRange(ID_BAND_MAIN, ID_BAND_WEBPAGE, &F::OnUpdateAlwaysEnabled);
    MapUpdate(ID_PRINT_MENU_BUTTON, &F::OnUpdateAlwaysEnabled);
    // Enabled only by the record view of a document, never by the frame.
    for (UINT id : {ID_VIEW_RECORDLIST, ID_VIEW_RECORDNOTES})
        MapUpdate(id, &F::OnUpdateUnavailable);
    MapNotify(TBN_DROPDOWN, AFX_IDW_TOOLBAR, &F::OnToolbarDropDown);
    MapMessage(WM_KV_VERTICAL_TOOLBAR, &F::OnVerticalToolbarState);
    MapMessage(WM_KV_CHILD_FRAME_CLOSED, &F::OnChildFrameClosed);
    MapMessage(WM_GETMINMAXINFO, &F::OnGetMinMaxInfo);
    MapMessage(WM_KV_PARTNER_REFRESH, &F::OnPartnerRefresh);
    MapVCIMessages();
}
