// The MDI main frame of Kelvarin: rebar with the user bar and the tool bars,
// document bar, status bar, the live frames it opens and its command map.
#pragma once

#include "ControlBars.h"
#include "UserSelectionDialogBar.h"
#include "documents/AddRecordDlg.h"
#include "documents/DocumentsFrame.h"
#include "PostedTextQueue.h"
#include "liveviews/LiveViewsFrame.h"
#include "liveviews/VCIAppGroups.h"
#include "liveviews/VCIResolver.h"
#include "frame/MainViewLinks.h"
#include "shopmgmt/ShopMgtHost.h"
#include "frame/FrameMessages.h"
#include "frame/SpawnMDIFrameWnd.h"

#include <array>
#include <memory>
#include <vector>

class CKelvarinApp;
class CKelvarinDocArchDoc;
class CKelvarinSettings;
class CImgKelvarinDoc;
class CLiveView;
class CLiveViewChildFrame;
class CLiveGenericOBDView;
class CLiveEngineAnalyzerView;
class CROBrowserFrame;
class CSearchFilesDlg;
class CSplashScreenFrame;
enum class KvTemplate;

// The connection kind (0 none, 1 Ethernet, 2 USB, 3 wireless) and serial
// number in a VCI configuration string.
void ParseVCIConfiguration(const CString& configuration, int& kind, unsigned long& serial);

class CMainFrame : public CSpawnMDIFrameWnd,
                   public IMainViewFrame,
                   public IROBrowserOwner,
                   public IShopMgtFrame,
                   public IDocumentsFrame,
                   public ILiveViewsFrame {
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

    // Active view kinds.
    enum ViewKind {
        ViewNone = 0,
        ViewGas = 1,
        ViewEngine = 2,
        ViewScanTool = 3,
        ViewCamera = 4,
        ViewGenericOBD = 5,
        ViewN6 = 6,
        ViewS2 = 7,
        ViewHomePage = 8,
        ViewDocument = 9,
        ViewImage = 10,
        ViewBrava = 11,
        ViewROBrowser = 12
    };

    // The live devices, in the order of their frame members.
    enum Device { Gas = 0, Engine, ScanTool, Camera, GenericOBD, N6, S2, Brava, DeviceCount };

    CMainFrame();
    ~CMainFrame() override;
    // The new, visible event file a capture stores into; null when none
    // could be made.
    virtual CKelvarinDocArchDoc* OpenNewEventFile();
    // The folder dialog of EnsureSaveDirectory; TRUE with the chosen folder.
    virtual BOOL PickSaveDirectory(const CString& start, CString& chosen);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;

    CMainFrmToolBar* CreateToolBar(int kind, BOOL hidden = FALSE);
    BOOL CreateStatusBar();
    CMainFrmToolBar* GetToolBar(int kind) const;
    // The bar of that kind, made now when it was still waiting to be made.
    CMainFrmToolBar* EnsureToolBar(int kind);
    // TRUE when the bar of that kind is a shown band of the rebar.
    BOOL IsToolBarShown(int kind) const;
    int MeasureStatusText(const CString& text);
    void RefreshUserBarFromRepairOrder();
    void ResetTargetROViewerPage();

    // Active view kind bookkeeping, called by the frames, views and documents.
    int GetActiveViewKind() const { return m_nActiveViewKind; }
    void SetActiveLiveFrame(CFrameWnd* frame) override;
    void SetROBrowserActive(CFrameWnd* frame) override;
    BOOL IsClosingAll() const override { return m_closing; }
    void SetActiveDocumentFrame(CKelvarinDocArchDoc* doc);
    // The tabbed views' side of the frame.
    void SetActiveDocumentFrame(CDocument* doc) override;
    CDocumentBar* GetDocumentBar() override {
        return m_wndDocumentBar.m_hWnd ? &m_wndDocumentBar : nullptr;
    }
    void SetActiveImageFrame(CImgKelvarinDoc* doc) override;
    void SetHomePageActive();
    void OnLiveFrameClosed(CFrameWnd* frame) override;
    void OnROBrowserClosed(CFrameWnd* frame) override;
    CROBrowserFrame* GetROBrowserFrame() const override { return m_pROBrowserFrame; }
    // The shop-management save directory, ending with a backslash; asks for
    // a folder (at most twice) while the stored one is empty or missing.
    BOOL EnsureSaveDirectory(CString& directory) override;
    // The RO browser's horizontal splitter bar, for the RO viewer page.
    void SetPreviewSplitterRect(int left, int top, int right, int bottom) override {
        m_previewSplitterRect = CRect(left, top, right, bottom);
    }
    const CRect& GetPreviewSplitterRect() const { return m_previewSplitterRect; }
    void ForgetDocumentFrame(CKelvarinDocArchDoc* doc) override;
    CImgKelvarinDoc* ForgetImageFrame(CImgKelvarinDoc* doc) override;
    CKelvarinDocArchDoc* GetTargetDocument() const override;
    CKelvarinDocArchDoc* GetLastCaptureDocument() const { return m_pLastCaptureDocument; }
    CDocument* GetActiveViewDocument() const;
    void CommitTargetROViewer();
    void UpdateDeviceToolbars() override;
    // The live views' side of the frame.
    BOOL PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return PostMessage(message, wParam, lParam);
    }
    void UpdateUserBar(long userId);
    void RefreshROBrowserBars() override { UpdateDeviceToolbars(); }
    void SelectROBrowserTechnician(long id) override { UpdateUserBar(id); }
    void ReimportROBrowserTechnicians() override;
    void OnCurrentUserChanged();
    CLiveViewChildFrame* GetDeviceFrame(Device device) const { return m_devices[device].frame; }
    CSearchFilesDlg* GetSearchFilesDlg() const { return m_pSearchFilesDlg.get(); }
    // The Brava B5 item of the Tools menu and the device tool bar, and whether
    // its command is enabled; no installed tester is looked for, so both stay
    // TRUE and a missing one is reported when its frame opens.
    BOOL m_bravaMenuPresent = TRUE;
    BOOL m_bravaEnabled = TRUE;

    // Tool bar sets: one context bar beside the main set.
    void ShowDiagnosticsTabToolbars() override { ShowContextToolbars(KindDiagnostics); }
    void ShowLiveViewToolbars() { ShowContextToolbars(KindCapture); }
    void ShowROViewerTabToolbars() override { ShowContextToolbars(KindROViewer); }
    void ShowHomePageToolbars();
    void ShowImageViewToolbars() override { ShowContextToolbars(KindImage); }
    void ShowROBrowserToolbars() override { ShowContextToolbars(KindROBrowser); }
    void ShowRepairInfoTabToolbars() override { ShowContextToolbars(KindPartsLabor); }
    void ShowShopROViewerTabToolbars() override { ShowContextToolbars(KindShopROViewer); }
    void ShowNoDocumentToolbars() override { ShowContextToolbars(KindHomePage); }
    void ShowWebSurferTabToolbars() override { ShowContextToolbars(KindWebPage); }
    void ShowServiceInfoTabToolbars() override { ShowContextToolbars(0); }
    int GetCurrentContextKind() const { return m_currentContextKind; }
    void ShowMainToolbarSet();
    void HideMainToolbarSet();
    void OnSetPreviewMode(BOOL entering);

    // The vertical tool bar of the device controls.
    void SetVerticalToolbarState(int state);
    int GetVerticalToolbarState() const override { return m_verticalToolbarState; }
    void HideVerticalToolbar() { SetVerticalToolbarState(0); }
    void RestoreVerticalToolbarState();

    // Full-screen mode.
    BOOL IsFullScreen() const { return m_fullScreen; }
    void EnterFullScreen();
    void LeaveFullScreen();

    // Record capture.
    void SetGasAnalyzerDataValid(BOOL valid) override { SetDeviceDataValid(Gas, valid); }
    void SetEngineAnalyzerDataValid(BOOL valid) override { SetDeviceDataValid(Engine, valid); }
    void SetScanToolDataValid(BOOL valid) override { SetDeviceDataValid(ScanTool, valid); }
    void SetCameraDataValid(BOOL valid) override { SetDeviceDataValid(Camera, valid); }
    void SetGenericOBDDataValid(BOOL valid) override { SetDeviceDataValid(GenericOBD, valid); }
    void SetN6DataValid(BOOL valid) override { SetDeviceDataValid(N6, valid); }
    void SetS2DataValid(BOOL valid) override { SetDeviceDataValid(S2, valid); }
    BOOL IsActiveDeviceDataValid() const;
    BOOL CaptureGasAnalyzerRecord() override;
    BOOL CaptureScanToolRecord() override;
    void CaptureGenericOBDRecord() override;
    BOOL CaptureImageRecord(IUnknown* control);
    BOOL FillAddRecordAndStore(IUnknown* control, int origin, int recordKind);
    // Stores the control's record in the document, or in a new event file
    // when doc is null (the new document comes back through doc). FALSE,
    // after telling the user, when the record could not be stored; the
    // record then stays in the device view.
    BOOL StoreRecordInEventFile(IUnknown* control, const CString& notes,
                                CKelvarinDocArchDoc*& doc) override;
    BOOL AddCapturedRecord(IUnknown* control, const CString& notes,
                           CKelvarinDocArchDoc* doc) override;
    CAddRecordDlg& GetAddRecordDialog() override { return m_dlgAddRecord; }

    // The VCI.
    CFVCIResolver& GetVCIResolver() { return m_resolver; }
    DWORD GetVCIIPAddress() const override { return m_vciIPAddress; }
    int GetVCIConnectionKind() const { return m_vciConnectionKind; }
    unsigned long GetVCISerialNumber() const { return m_vciSerial; }
    void RestartResolving();
    void EnableVCIApplications(BOOL enable);
    // Keeps the text in the frame's queue and posts message (1181, 1188)
    // to the frame, which takes the text back when the notice arrives.
    BOOL PostVCIText(UINT message, const CString& text) override;
    size_t GetPostedTextCount() const { return m_postedTexts.Count(); }
    // After OnConnected: the installed applications into the groups, the
    // groups marked read and the application buttons on.
    void ReloadVCIApplicationGroups() override;
    const CVCIAppGroups& GetVCIAppGroups() const { return m_vciAppGroups; }
    BOOL AreVCIGroupsRead() const { return m_vciGroupsRead; }
    // After OnDisconnected: the scan tool's tester type is asked again.
    void ResetScanToolTesterType() override;
    BOOL IsPartnerTimerRunning() const { return m_partnerTimer != 0; }

    CKelvarinDocArchDoc* m_pTargetDocument = nullptr;
    int m_nActiveViewKind = 0;
    CColorStatusBar m_wndStatusBar;
    CDocumentBar m_wndDocumentBar;
    CUserSelectionDialogBar m_wndUserBar;
    CReBar m_wndReBar;
    // One tool tip window serves every tool bar of the frame (a top-level
    // window each would cost start-up time for nothing).
    HWND m_hToolTips = nullptr;

private:
    struct DeviceSlot {
        CLiveViewChildFrame* frame = nullptr;
        HWND hwnd = nullptr;
        BOOL dataValid = FALSE;
    };

    void MapCommands();
    void OnAppAbout();
    void OnHelp();
    void OnTesterInfo();
    void OnUpdateTesterInfo(CCmdUI* ui);
    CLiveEngineAnalyzerView* ConnectedEngineAnalyzerView();
    void OnUnavailable();
    void OnFileSearch();
    // Opens a Search Files result; alreadyOpen when its document came forward.
    bool OpenSearchResult(const CString& path, bool& alreadyOpen);
    // The five texts of the partner RO browser's repair order (see CSearchFilesDlg).
    int GetCurrentROSummary(CString texts[5]) const;
    void OnUpdateUnavailable(CCmdUI* ui);
    void OnUpdateAlwaysEnabled(CCmdUI* ui);

    // Devices (MainFrameDevices.cpp).
    void OnToolsGasAnalyzer() { OpenDevice(Gas); }
    void OnToolsEngineAnalyzer() { OpenDevice(Engine); }
    void OnToolsScanTool() { OpenDevice(ScanTool); }
    void OnToolsCamera() { OpenDevice(Camera); }
    void OnToolsGenericOBD();
    void OnToolsN6() { OpenDevice(N6); }
    void OnToolsBravaB5() { OpenDevice(Brava); }
    void OnToolsVCI();
    void OnUpdateTools(CCmdUI* ui);
    void OpenDevice(Device device);
    CLiveViewChildFrame* CreateDeviceFrame(Device device);
    void DestroyDeviceFrame(Device device);
    BOOL IsDeviceEnabled(Device device) const;
    Device DeviceOfFrame(const CFrameWnd* frame) const;
    template <class View> View* DeviceView(Device device) const;

    // Active view kinds, tool bar sets and panes (MainFrameViewKinds.cpp).
    void ShowContextToolbars(int kind);
    void ShowBand(HWND child, BOOL show);
    void UpdateReBar();
    void ResetStatusPaneColors();
    void ClearStatusPanes();
    void SetPane(int index, const CString& text, UINT style);
    void FillLivePanes();
    void FillDocumentPanes();
    void FillVCIPanes();
    // Pane 0 of the VCI: its configuration and resolution, with its colours.
    CString VCIStatusText(COLORREF& background, COLORREF& text) const;
    void OnControlToolbarHide() { RequestVerticalToolbarState(0); }
    void OnControlToolbarMinimize() { RequestVerticalToolbarState(1); }
    void OnControlToolbarMaximize() { RequestVerticalToolbarState(2); }
    void OnUpdateControlToolbar(CCmdUI* ui);
    void RequestVerticalToolbarState(int state);
    LRESULT OnVerticalToolbarState(WPARAM wParam, LPARAM lParam);
    void OnViewFullScreen();
    void OnUpdateViewFullScreen(CCmdUI* ui);
    void OnCancelFullScreen();
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);

    // Capture (MainFrameCapture.cpp).
    void SetDeviceDataValid(Device device, BOOL valid);
    void OnDataCapture();
    void OnUpdateDataCapture(CCmdUI* ui);
    BOOL CaptureFromView(Device device, int origin);
    BOOL ReadTimeStamp(IUnknown* control, DATE& stamp);
    void AddOBDIIHistoryEntry(CLiveGenericOBDView* view, DATE stamp);
    CKelvarinDocArchDoc* NewCaptureDocument();
    BOOL AddRecordToDocument(IUnknown* control, const CString& notes, CKelvarinDocArchDoc* doc);
    void ReportCaptureProblem(UINT textId, HRESULT hr = S_OK);

    // View, window and partner commands (MainFrameCommands.cpp).
    void OnViewMainToolbar();
    void OnUpdateViewMainToolbar(CCmdUI* ui);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* ui);
    void OnViewDocumentBar();
    void OnUpdateViewDocumentBar(CCmdUI* ui);
    void OnHomeButton();
    void ShowHomePage();
    void OnUpdateShowHomePage(CCmdUI* ui);
    void OnAshgroveROList();
    void OnCorvelROList();
    void OnUpdateAshgroveROList(CCmdUI* ui);
    void OnUpdateCorvelROList(CCmdUI* ui);
    void OpenROBrowser(KvTemplate which, UINT failureId);
    // Opens the browser from a template: a frame that cannot connect is
    // reported with the text and destroyed.
    void OpenROBrowser(CMultiDocTemplate* tmpl, UINT failureId);
    void OnWindowClose();
    void OnUpdateWindowClose(CCmdUI* ui);
    void OnWindowCloseAll();
    void OnUpdateWindowCloseAll(CCmdUI* ui);
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnToolbarDropDown(NMHDR* hdr, LRESULT* result);
    void RebuildWindowMenu(HMENU popup);
    // The other visible children that the Window menu numbers, in z-order.
    std::vector<HWND> ListedWindows() const;
    void OnWindowListItem(UINT id);
    void OnUpdateWindowListItem(CCmdUI* ui);
    void OnWindowsDialog();
    void TrackHomePageMenu(const RECT& button);
    void RebuildHelpMenu(HMENU popup);
    void TrimToolsMenu(HMENU popup);
    void TrimSetupMenu(HMENU popup);
    void CreateHomePageFrame();
    void AddBandForBar(CMainFrmToolBar* bar, BOOL hidden = FALSE);
    // The context bars that start-up leaves for later: none is shown before
    // the user opens a document or a device, and each costs start-up time.
    void CreatePendingToolBars();
    LRESULT OnCreateContextBars(WPARAM, LPARAM);
    bool m_contextBarsPending = false;
    LRESULT OnChildFrameClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnPartnerRefresh(WPARAM wParam, LPARAM lParam);
    void OnSetupUsers();
    void OnSetupVehicleDatabase();
    void OnSetupOptions();
    void OnUpdateSetupOptions(CCmdUI* ui);

    // The VCI (MainFrameVCI.cpp).
    void MapVCIMessages();
    void OnSetupVCI();
    // Setup > J2534 (MainFrameJ2534Setup.cpp).
    void OnSetupJ2534();
    // Setup of the serial devices and the engine analyzer (MainFrameDeviceSetup.cpp).
    void OnSetupGas();
    void OnSetupScanTool();
    void OnSetupN6();
    void OnSetupEngine();
    void OnSetupCamera();
    void RunDeviceSetup(Device device, CDialog& dialog);
    LRESULT OnStartVCIResolver(WPARAM, LPARAM);
    LRESULT OnVCIResolved(WPARAM, LPARAM);
    LRESULT OnVCIResolveFailed(WPARAM, LPARAM);
    LRESULT OnVCIResolveCancelled(WPARAM, LPARAM);
    LRESULT OnVCIApplicationBusy(WPARAM, LPARAM);
    LRESULT OnVCIAppNotInstalled(WPARAM, LPARAM);
    LRESULT OnVCIApplicationsRead(WPARAM, LPARAM);
    LRESULT OnVCIReconnectRequest(WPARAM, LPARAM);
    LRESULT OnVCIApplicationState(WPARAM, LPARAM);
    LRESULT OnVCIConfigurationChanged(WPARAM, LPARAM);
    LRESULT OnInvalidVCIConfiguration(WPARAM, LPARAM);
    LRESULT OnVCIVersionMismatch(WPARAM, LPARAM);
    LRESULT OnOpenScanToolRequest(WPARAM, LPARAM);
    LRESULT OnOpenVCIRequest(WPARAM, LPARAM);
    LRESULT OnLaunchVCISelector(WPARAM, LPARAM);
    LRESULT OnVCISelectorSaved(WPARAM, LPARAM);
    LRESULT OnVCISelectorCancelled(WPARAM, LPARAM);

    CKelvarinApp* m_pApp;
    CKelvarinSettings* m_pSettings;
    std::array<std::unique_ptr<CMainFrmToolBar>, kToolbarCount> m_toolBars;
    CBackdropWnd m_wndBackdrop;
    CAddRecordDlg m_dlgAddRecord;
    std::unique_ptr<CSearchFilesDlg> m_pSearchFilesDlg; // made on first File > Search
    std::array<DeviceSlot, DeviceCount> m_devices{};
    CSplashScreenFrame* m_pHomePageFrame = nullptr;
    CROBrowserFrame* m_pROBrowserFrame = nullptr;
    CRect m_previewSplitterRect;
    CKelvarinDocArchDoc* m_pLastCaptureDocument = nullptr;
    CImgKelvarinDoc* m_pActiveImageDocument = nullptr;
    bool m_statusBarVisible = true;
    bool m_documentBarVisible = true;
    bool m_mainToolbarVisible = true;
    bool m_fullScreen = false;
    int m_currentContextKind = 0;
    int m_verticalToolbarState = 2;
    std::unique_ptr<CToolBar> m_fullScreenToolBar;
    RECT m_fullScreenRect{};
    WINDOWPLACEMENT m_savedPlacement{};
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
    CFVCIResolver m_resolver;
    unsigned long m_vciSerial = 0;
    int m_vciConnectionKind = 0;
    DWORD m_vciIPAddress = 0;
    CString m_vciConfiguration;
    int m_vciApplicationState = 0;
    BOOL m_vciGroupsRead = FALSE;
    CVCIAppGroups m_vciAppGroups;
    CPostedTextQueue m_postedTexts;
};
