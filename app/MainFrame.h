// The MDI main frame of Kelvarin: rebar with the user bar and the tool bars,
// document bar, status bar, the live frames it opens and its command map.
#pragma once

#include "ControlBars.h"
#include "UserSelectionDialogBar.h"
#include "shell/SpawnMDIFrameWnd.h"

#include <array>
#include <memory>

class CKelvarinApp;
class CKelvarinDocArchDoc;
class CKelvarinSettings;
class CLiveViewChildFrame;
class CROBrowserFrame;
class CSplashScreenFrame;
enum class KvTemplate;

// One entry of the frame's command map: the command, the handler the
// command reaches, and whether the work behind it is in this build.
struct MainFrameRoute {
    UINT first, last;
    const char* handler;
    bool available;
};

class CMainFrame : public CSpawnMDIFrameWnd {
public:
    enum ToolbarKind {
        KindMain = 1,
        KindDiagnostics = 2,
        KindCapture = 4,
        KindDevices = 8,
        KindROViewer = 16,
        KindHomePage = 32,
        KindImage = 48,
        KindROBrowser = 64,
        KindPartsLabor = 80,
        KindShopROViewer = 96,
        KindSpare = 112,
        KindWebPage = 128
    };
    static constexpr int kToolbarCount = 12;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

    CMainFrmToolBar* CreateToolBar(int kind);
    BOOL CreateStatusBar();
    CMainFrmToolBar* GetToolBar(int kind) const;
    int MeasureStatusText(const CString& text);
    void ShowMainToolbarSet(BOOL show);
    void RefreshUserBarFromRepairOrder();
    void ResetTargetROViewerPage();

    // The command map as the frame registered it (for the program's own checks).
    static const std::vector<MainFrameRoute>& GetRoutes();
    static const MainFrameRoute* FindRoute(UINT id);

    CKelvarinDocArchDoc* m_pTargetDocument = nullptr;
    int m_nActiveViewKind = 0;
    CColorStatusBar m_wndStatusBar;
    CDocumentBar m_wndDocumentBar;
    CUserSelectionDialogBar m_wndUserBar;
    CReBar m_wndReBar;

private:
    void MapCommands();
    void OnAppAbout();
    void OnHelp();
    void OnUnavailable();
    void OnUpdateUnavailable(CCmdUI* ui);
    void OnUpdateAlwaysEnabled(CCmdUI* ui);
    void OnToolsGasAnalyzer();
    void OnToolsEngineAnalyzer();
    void OnToolsScanTool();
    void OnToolsCamera();
    void OnToolsGenericOBD();
    void OnToolsN6();
    void OnToolsBravaB5();
    void OnToolsVCI();
    void OnUpdateTools(CCmdUI* ui);
    void OpenLiveFrame(KvTemplate which, CLiveViewChildFrame*& frame, int kind);
    void OnViewMainToolbar();
    void OnUpdateViewMainToolbar(CCmdUI* ui);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* ui);
    void OnViewDocumentBar();
    void OnUpdateViewDocumentBar(CCmdUI* ui);
    void OnCancelFullScreen();
    void OnHomeButton();
    void ShowHomePage();
    void OnUpdateShowHomePage(CCmdUI* ui);
    void OnAshgroveROList();
    void OnCorvelROList();
    void OnUpdateAshgroveROList(CCmdUI* ui);
    void OnUpdateCorvelROList(CCmdUI* ui);
    void OpenROBrowser(KvTemplate which, const char* failure);
    void OnWindowClose();
    void OnUpdateWindowClose(CCmdUI* ui);
    void OnWindowCloseAll();
    void OnUpdateWindowCloseAll(CCmdUI* ui);
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnToolbarDropDown(NMHDR* hdr, LRESULT* result);
    void RebuildWindowMenu(HMENU popup);
    void RebuildHelpMenu(HMENU popup);
    void TrimToolsMenu(HMENU popup);
    void TrimSetupMenu(HMENU popup);
    void CreateHomePageFrame();
    void AddBandForBar(CMainFrmToolBar* bar);
    void ShowBand(HWND child, BOOL show);

    CKelvarinApp* m_pApp;
    CKelvarinSettings* m_pSettings;
    std::array<std::unique_ptr<CMainFrmToolBar>, kToolbarCount> m_toolBars;
    CBackdropWnd m_wndBackdrop;
    CLiveViewChildFrame* m_pGasFrame = nullptr;
    CLiveViewChildFrame* m_pEngineFrame = nullptr;
    CLiveViewChildFrame* m_pScanToolFrame = nullptr;
    CLiveViewChildFrame* m_pCameraFrame = nullptr;
    CLiveViewChildFrame* m_pGenericOBDFrame = nullptr;
    CLiveViewChildFrame* m_pN6Frame = nullptr;
    CLiveViewChildFrame* m_pS2Frame = nullptr;
    CLiveViewChildFrame* m_pBravaFrame = nullptr;
    CSplashScreenFrame* m_pHomePageFrame = nullptr;
    CROBrowserFrame* m_pROBrowserFrame = nullptr;
    bool m_statusBarVisible = true;
    bool m_documentBarVisible = true;
    bool m_mainToolbarVisible = true;
    bool m_fullScreen = false;
    int m_buttonWidth = 50;
    int m_buttonHeight = 50;
    BOOL m_wideScreen = TRUE;
    int m_deviceButtonCount = 0;
    BOOL m_homePageAvailable = FALSE;
    BOOL m_ashgrovePresent = FALSE;
    BOOL m_corvelPresent = FALSE;
    BOOL m_showROList = FALSE, m_showTechNotes = FALSE, m_showNew = FALSE, m_showSearch = FALSE,
         m_showFullScreen = FALSE;
    UINT_PTR m_partnerTimer = 0;
    BOOL m_closing = FALSE;
};
