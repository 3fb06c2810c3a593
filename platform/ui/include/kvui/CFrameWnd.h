// Frame windows: a frame with its active view, control bars and title; the
// MDI main frame with its MDI client; MDI child frames.
#pragma once

#include "kvui/CWnd.h"

#include <vector>

class CControlBar;
class CDocument;
class CDocTemplate;
class CView;
class CMDIChildWnd;
struct CCreateContext;

#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// Frames delete themselves when their window is gone (PostNcDestroy): make
// them with new or by run-time class, never as members or on the stack.
class CFrameWnd : public CWnd {
public:
    static const CRect rectDefault;
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

    CFrameWnd() = default;
    ~CFrameWnd() override;

    BOOL IsFrameWnd() const override { return TRUE; }
    // The title from string id, the menu, accelerators and icon from resource id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCTSTR menuName = nullptr,
                DWORD exStyle = 0, CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int showCmd = -1);
    virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR docName);
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void SetTitle(LPCTSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }

    // Bars: top and bottom bars take their height, the client the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CControlBar* GetControlBar(UINT id) const;
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    void EnableDocking(DWORD) {}
    // Prompts go to the status bar's pane with id 0 (none: nowhere).
    void SetMessageText(LPCTSTR text);
    void SetMessageText(UINT id);
    virtual void GetMessageString(UINT id, CString& text) const;
    virtual CWnd* GetMessageBar();

    // Active view, then this frame, then the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    UINT m_nIdleFlags = 0;
    CString m_strTitle;
    std::vector<CControlBar*> m_listControlBars;

protected:
    virtual HWND LayoutClientWindow() const;
    // Tool tips and fly-by prompts of the bars' buttons.
    BOOL OnBarNotify(NMHDR* hdr, LRESULT* result);
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pPendingContext = nullptr;
    UINT m_nIDTracking = 0;
    bool m_ownsMenu = false;
    // The bar whose button's fly-by prompt shows: the mouse can reach the
    // next bar's button before the notice that it left the previous bar.
    HWND m_hFlyByBar = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {
public:
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    // The MDI client; its window list goes into the popup holding ID_WINDOW_* items.
    virtual BOOL CreateClient(LPCREATESTRUCT cs, HMENU windowMenu);
    HMENU GetWindowMenuPopup(HMENU menuBar) const;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDIMaximize(CWnd* child);
    void MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); }
    void MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    HMENU MDISetMenu(HMENU frameMenu, HMENU windowMenu);

    CFrameWnd* GetActiveFrame() override;
    // The active child frame's chain first, then this frame's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    // The bars' layout places the MDI client; the default frame procedure's
    // own sizing of it to the whole client area is left out, so that it is
    // not moved and painted twice.
    void OnSize(UINT type, int cx, int cy) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    HWND LayoutClientWindow() const override { return m_hWndMDIClient; }
};

class CMDIChildWnd : public CFrameWnd {
public:
    // parent NULL: the application's main window. The template's menu and
    // accelerators come with the create context.
    BOOL LoadFrame(UINT resourceId,
                   DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    virtual BOOL Create(LPCTSTR className, LPCTSTR title,
                        DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr,
                        CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void ActivateFrame(int showCmd = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void MDIDestroy();

    HMENU m_hMenuShared = nullptr;
};
