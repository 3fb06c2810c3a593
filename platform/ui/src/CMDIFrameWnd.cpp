#include "kvui/CFrameWnd.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CDocument.h"
#include "kvui/CView.h"
#include "kvui/CWinApp.h"

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    CFrameWnd::PreCreateWindow(cs);
    if (cs.lpszClass == kvuiFrameClass)
        cs.lpszClass = kvuiMDIFrameClass;
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) const {
    if (!menuBar)
        return nullptr;
    // Only a popup holding the framework's window commands gets the window list.
    int count = ::GetMenuItemCount(menuBar);
    for (int i = count - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(menuBar, i);
        if (!popup)
            continue;
        int n = ::GetMenuItemCount(popup);
        for (int j = 0; j < n; ++j) {
            UINT id = ::GetMenuItemID(popup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT)
                return popup;
        }
    }
    return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) {
    return CreateClient(cs, GetWindowMenuPopup(cs->hMenu));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU windowMenu) {
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = windowMenu;
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hWndMDIClient =
        ::CreateWindowEx(WS_EX_CLIENTEDGE, _T("MDICLIENT"), nullptr,
                         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL |
                             WS_HSCROLL | MDIS_ALLCHILDSTYLES,
                         0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST),
                         AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, msg, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT type, int cx, int cy) {
    if (!m_hWndMDIClient) {
        CFrameWnd::OnSize(type, cx, cy);
        return;
    }
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    if (!m_hWndMDIClient)
        return nullptr;
    BOOL max = FALSE;
    HWND h = reinterpret_cast<HWND>(
        ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
    if (maximized)
        *maximized = max;
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU frameMenu, HMENU windowMenu) {
    HMENU old = reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                                                      reinterpret_cast<WPARAM>(frameMenu),
                                                      reinterpret_cast<LPARAM>(windowMenu)));
    ::DrawMenuBar(m_hWnd);
    return old;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, pExtra, pInfo))
            return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    CMDIChildWnd* child = MDIGetActive();
    if (child && child->m_hAccelTable && ::TranslateAccelerator(m_hWnd, child->m_hAccelTable, msg))
        return TRUE;
    if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && m_hWndMDIClient)
        return ::TranslateMDISysAccel(m_hWndMDIClient, msg);
    return FALSE;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle)
        return;
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    UpdateFrameTitleForDocument(doc ? static_cast<LPCTSTR>(doc->GetTitle()) : nullptr);
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~idleMenu;
        ::DrawMenuBar(m_hWnd);
    }
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

void CMDIFrameWnd::OnClose() {
    CFrameWnd::OnClose();
}

// --- child frames

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    CFrameWnd::PreCreateWindow(cs);
    cs.style |= WS_CHILD;
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    CString title;
    title.LoadString(resourceId);
    int nl = title.Find(_T('\n'));
    if (nl >= 0)
        title = title.Left(nl);
    CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (!frame)
        return FALSE;
    // The template shares its menu and accelerators with all its frames.
    if (context && context->m_pNewDocTemplate) {
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = context->m_pNewDocTemplate->m_hAccelTable;
    }
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId));
    LPCTSTR cls = nullptr;
    if (icon)
        cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    if (!Create(cls, title, style, rectDefault, frame, context))
        return FALSE;
    if (!context)
        ::SendMessage(m_hWnd, WM_INITIALUPDATE, 0, 0);
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent, CCreateContext* context) {
    if (!parent)
        parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!parent || !parent->m_hWndMDIClient)
        return FALSE;
    m_strTitle = title;
    CREATESTRUCT cs{};
    cs.style = style & ~(WS_MAXIMIZE | WS_VISIBLE);
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent->m_hWnd;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCT mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = title;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    mcs.style = cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(context);
    m_pPendingContext = context;
    HookCreation(this);
    HWND h = reinterpret_cast<HWND>(
        ::SendMessage(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    UnhookCreation();
    m_pPendingContext = nullptr;
    if (!h)
        return FALSE;
    if (style & WS_VISIBLE) {
        ::ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        ::SendMessage(parent->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefMDIChildProc(m_hWnd, msg, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    HWND client = ::GetParent(m_hWnd);
    if (client) {
        ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
        return TRUE;
    }
    return CWnd::DestroyWindow();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) {
    // The MDI frame translates the active child's accelerators.
    return FALSE;
}

void CMDIChildWnd::ActivateFrame(int showCmd) {
    BOOL maximized = FALSE;
    CMDIFrameWnd* frame = GetMDIFrame();
    if (frame)
        frame->MDIGetActive(&maximized);
    if (showCmd == -1)
        showCmd = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    ::ShowWindow(m_hWnd, showCmd);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(addToTitle);
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle)
        return;
    CDocument* doc = GetActiveDocument();
    CString text = doc ? doc->GetTitle() : m_strTitle;
    if (GetWindowText() != text)
        SetWindowText(text);
}

BOOL CMDIChildWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_MDIACTIVATE) {
        HWND activated = reinterpret_cast<HWND>(lParam);
        HWND deactivated = reinterpret_cast<HWND>(wParam);
        OnMDIActivate(activated == m_hWnd, CWnd::FromHandle(activated),
                      CWnd::FromHandle(deactivated));
        *result = 0;
        return TRUE;
    }
    if (msg == WM_CREATE) {
        // The create context arrives inside the MDI creation data.
        auto* cs = reinterpret_cast<LPCREATESTRUCT>(lParam);
        if (!m_pPendingContext && cs->lpCreateParams)
            m_pPendingContext = reinterpret_cast<CCreateContext*>(
                static_cast<MDICREATESTRUCT*>(cs->lpCreateParams)->lParam);
    }
    return CFrameWnd::OnWndMsg(msg, wParam, lParam, result);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd*) {
    Default();
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame)
        return;
    if (activate) {
        HMENU menu = m_hMenuShared ? m_hMenuShared : frame->m_hMenuDefault;
        if (menu && ::GetMenu(frame->m_hWnd) != menu)
            frame->MDISetMenu(menu, frame->GetWindowMenuPopup(menu));
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    } else {
        if (m_pViewActive)
            m_pViewActive->OnActivateView(FALSE, m_pViewActive, m_pViewActive);
        // The last child going away brings back the frame's own menu.
        if (!activated && frame->m_hMenuDefault &&
            ::GetMenu(frame->m_hWnd) != frame->m_hMenuDefault)
            frame->MDISetMenu(frame->m_hMenuDefault,
                              frame->GetWindowMenuPopup(frame->m_hMenuDefault));
    }
    frame->DelayUpdateFrameTitle();
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(
        CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}
