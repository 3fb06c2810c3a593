// The start page ("Home Page"): an MDI child of the main frame showing a web
// page in a browser view, one of the configured start pages or, without an
// internet connection, the offline page installed with the program. Before
// it navigates the view checks the connection on its own worker thread.
#pragma once

#include "kvui/CHtmlView.h"
#include "frame/SpawnMDIFrameWnd.h"

class CInternetConnectThread;
class CKelvarinSettings;
class CMainFrame;
class CSplashScreenView;

class CSplashScreenFrame : public CSpawnMDIChildWnd {
public:
    static constexpr UINT kViewId = 109;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    // The view is made by OnCreate, not from the create context.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;

    // Shows the view window; the main frame calls it whenever it makes the
    // start page visible.
    void ShowView();
    // NULL when the browser could not be created.
    CSplashScreenView* GetView() const { return m_pView; }
    // The main frame that created this frame (or the application's main
    // window when it is one).
    CMainFrame* GetMainFrame() const;

    CMainFrame* m_pMainFrame = nullptr;

private:
    friend class CSplashScreenView;
    CSplashScreenView* m_pView = nullptr;
    BOOL m_bSizing = FALSE;
};

class CSplashScreenView : public CHtmlView {
public:
    CSplashScreenView();
    ~CSplashScreenView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitialUpdate() override;
    void OnDocumentComplete(LPCTSTR url) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Shows start page number (or the first configured one, or the offline page).
    void NavigateToPage(int number);
    void ShowOfflinePage();
    // The system works offline, or the last check succeeded.
    BOOL IsOnline() const;

    // What the view last asked of the browser, and the last address it sent
    // the browser to.
    enum class BrowserAction { None, Navigate, Stop, Back, Forward, Refresh };
    BrowserAction GetLastBrowserAction() const { return m_lastAction; }
    BOOL WasLastActionStop() const { return m_lastAction == BrowserAction::Stop; }
    const CString& GetNavigatedAddress() const { return m_strNavigated; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    // The worker's last result (0 or the failure code); -1 before the first.
    LPARAM GetLastCheckResult() const { return m_lastResult; }
    const CString& GetLoadedAddress() const { return m_strLoaded; }
    CInternetConnectThread* GetWorker() const { return m_pWorker; }

    CMainFrame* m_pMainFrame = nullptr;
    CSplashScreenFrame* m_pFrame = nullptr;

protected:
    // The system's connection state (IsWorkOffline, IsDialUpConnection).
    virtual BOOL IsSystemOffline() const;
    virtual BOOL IsSystemDialUp() const;

private:
    LRESULT OnConnectResult(WPARAM, LPARAM result);
    void OnBack();
    void OnForward();
    void OnStop();
    void OnRefresh();
    void OnUpdateBrowserCommand(CCmdUI* ui);
    void OnPrintPreview();
    void OnUpdatePrint(CCmdUI* ui);
    void OnConnect();
    void OnUpdateConnect(CCmdUI* ui);
    BOOL CanConnect() const;
    void Go(const CString& address);
    void StopBrowser();
    CString OfflinePage() const;

    CKelvarinSettings* m_pSettings;
    CInternetConnectThread* m_pWorker = nullptr;
    int m_nCurrentPage;
    CString m_strLoaded;
    CString m_strNavigated;
    BrowserAction m_lastAction = BrowserAction::None;
    LPARAM m_lastResult = -1;
};

// The web page the connectivity check opens: the machine value
// "Connection Check Page" of the product's "Settings", else the program's own.
CString GetConnectionCheckAddress();
