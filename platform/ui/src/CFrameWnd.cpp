/*
 * Implements the frame window that holds a view, control bars, a menu and a title. LoadFrame
 * gathers the resources and calls Create, during which OnCreate builds the client view and lays
 * out the window. InitialUpdateFrame then activates and updates the views. Commands go through
 * OnCmdMsg to the active view, the frame and the application in turn, while menu and tool bar
 * notices end up as text in the status bar. Layout and title work can be put off through
 * m_nIdleFlags until OnIdleUpdateCmdUI runs.
 */
#include "kvui/CFrameWnd.h"
#include "kvui/CControlBar.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CDocument.h"
#include "kvui/CView.h"
#include "kvui/CWinApp.h"

#include <algorithm>

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::~CFrameWnd() {
    if (m_ownsMenu && m_hMenuDefault && !::IsMenu(m_hMenuDefault))
        m_hMenuDefault = nullptr;
    // Bars can outlive the frame and must not keep a pointer to it. OnDestroy has normally emptied
    // the list by now, so this serves frames whose window was never destroyed.
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    CWnd::PreCreateWindow(cs);
    // Only a missing or default class is replaced; one registered by the caller, as LoadFrame does
    // for an icon, is kept.
    if (!cs.lpszClass || cs.lpszClass == kvuiWndClass)
        cs.lpszClass = kvuiFrameClass;
    if ((cs.style & FWS_ADDTOTITLE) && !(cs.style & WS_CHILD))
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE * 0;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect,
                       CWnd* parent, LPCTSTR menuName, DWORD exStyle, CCreateContext* context) {
    HMENU menu = nullptr;
    // For a child window the menu argument of window creation is the control's id, so no menu is
    // loaded.
    if (menuName && !(style & WS_CHILD)) {
        menu = ::LoadMenu(AfxGetResourceHandle(), menuName);
        m_ownsMenu = menu != nullptr;
    }
    m_strTitle = title;
    m_hMenuDefault = menu;
    // OnCreate runs inside CreateEx and picks the context up here. The pointer is cleared right
    // afterwards because the context belongs to the caller and may not live on.
    m_pPendingContext = context;
    BOOL ok =
        CreateEx(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, menu, context);
    m_pPendingContext = nullptr;
    return ok;
}

// One resource id serves the title string, icon, menu and accelerators. Without an icon cls stays
// null and PreCreateWindow chooses the class; without a string the title is empty.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    CString title;
    title.LoadString(resourceId);
    // The document string's first field is the frame's title.
    int nl = title.Find(_T('\n'));
    if (nl >= 0)
        title = title.Left(nl);
    HINSTANCE inst = AfxGetResourceHandle();
    HICON icon = ::LoadIcon(inst, MAKEINTRESOURCE(resourceId));
    LPCTSTR cls = nullptr;
    if (icon)
        cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    if (!Create(cls, title, style, rectDefault, parent, MAKEINTRESOURCE(resourceId), 0, context))
        return FALSE;
    // A table that is already set is kept, so a second load does not replace it.
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(inst, MAKEINTRESOURCE(resourceId));
    if (!context)
        ::SendMessage(m_hWnd, WM_INITIALUPDATE, 0, 0);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CCreateContext* context = m_pPendingContext;
    // A child frame is left out because, under an MDI client, lpCreateParams points to an
    // MDICREATESTRUCT and not to a context.
    if (!context && cs->lpCreateParams && !(cs->style & WS_CHILD))
        context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Returning -1 makes the window creation fail. The layout comes after this step so that the
    // new view is there to be sized.
    if (!OnCreateClient(cs, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A context made by hand may name only the template: its view class serves.
    if (context && !context->m_pNewViewClass && context->m_pNewDocTemplate)
        context->m_pNewViewClass = context->m_pNewDocTemplate->m_pViewClass;
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* made = context->m_pNewViewClass->CreateObject();
    // A class that does not derive from CWnd yields null here, and the object just made is deleted
    // again.
    CWnd* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return nullptr;
    }
    // The empty rectangle is enough, since RecalcLayout in OnCreate gives the view its real size.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id,
                      context))
        return nullptr; // the view deleted itself
    return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old)
        return;
    // Set before the notices go out, so a handler that asks for the active view already gets the
    // new one. The old view is told first, then the new one; either may be null.
    m_pViewActive = view;
    if (notify && old)
        old->OnActivateView(FALSE, view, old);
    if (notify && view)
        view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    if (CView* v = GetActiveView())
        return v->GetDocument();
    return nullptr;
}

void CFrameWnd::ActivateFrame(int showCmd) {
    // -1 means that the caller has no preference: a visible frame keeps its present size and
    // state, a hidden one is shown normally.
    if (showCmd == -1)
        showCmd = ::IsWindowVisible(m_hWnd) ? SW_SHOW : SW_SHOWNORMAL;
    ::ShowWindow(m_hWnd, showCmd);
    ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    CView* view = GetActiveView();
    if (!view) {
        // With no active view yet, the pane made by OnCreateClient is used if it is a CView. It is
        // set silently, because OnActivateView is called below once the frame is shown.
        CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
        view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane ? pane->m_hWnd : nullptr));
        if (view)
            SetActiveView(view, FALSE);
    }
    if (makeVisible) {
        // Every view of this frame gets its first update.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        int cmd = -1;
        // Only the main window, or a first frame before one is set, takes the show command of the
        // program start; others pass -1 to ActivateFrame.
        if (CWinApp* app = AfxGetApp())
            if (app->m_pMainWnd == nullptr || app->m_pMainWnd == this)
                cmd = app->m_nCmdShow;
        ActivateFrame(cmd);
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    if (doc)
        doc->UpdateAllViews(nullptr);
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE) || !addToTitle)
        return;
    CDocument* doc = GetActiveDocument();
    // Keep the conversion inside the call: if GetTitle returns a temporary string, it lives only
    // until the end of this statement.
    UpdateFrameTitleForDocument(doc ? static_cast<LPCTSTR>(doc->GetTitle()) : nullptr);
}

// With the document "Notes" and the title "App", FWS_PREFIXTITLE gives "Notes - App", otherwise
// "App - Notes". A null or empty name leaves "App" alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR docName) {
    CString text;
    if (docName && *docName)
        text = (GetStyle() & FWS_PREFIXTITLE) ? CString(docName) + _T(" - ") + m_strTitle
                                              : m_strTitle + _T(" - ") + docName;
    else
        text = m_strTitle;
    // Setting the same text again would only repaint the caption.
    if (GetWindowText() != text)
        SetWindowText(text);
}

HWND CFrameWnd::LayoutClientWindow() const {
    return ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The bars are placed first; the client window then gets the rectangle as LayoutBars leaves
    // it.
    kvui::LayoutBars(m_listControlBars, rect);
    if (HWND client = LayoutClientWindow())
        ::MoveWindow(client, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
    // Adding a bar twice keeps one entry. No layout happens here, so the caller has to ask for it.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) ==
        m_listControlBars.end())
        m_listControlBars.push_back(bar);
    bar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                            m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
    // Bars without a window are passed over, as they have no control id to compare.
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar || !bar->m_hWnd)
        return;
    // SW_SHOWNA shows the bar without taking the activation away from the current window.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // A delayed request only sets a flag, so several bars can change and still cost one layout at
    // idle time.
    if (delay)
        m_nIdleFlags |= idleLayout;
    else
        RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar() {
    CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR);
    if (!bar) {
        // A frame without its own status bar borrows that of the top-level frame; the test against
        // this ends the recursion there.
        if (CFrameWnd* top = GetTopLevelFrame(); top && top != this)
            return top->GetMessageBar();
    }
    return bar;
}

void CFrameWnd::SetMessageText(LPCTSTR text) {
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(text);
}

void CFrameWnd::GetMessageString(UINT id, CString& text) const {
    text.Empty();
    CString full;
    // "Open a file\nOpen" gives "Open a file", the prompt; OnBarNotify uses the other half as the
    // tool tip. An unknown id leaves the text empty.
    if (full.LoadString(id)) {
        int nl = full.Find(_T('\n'));
        text = nl >= 0 ? full.Left(nl) : full;
    }
}

void CFrameWnd::SetMessageText(UINT id) {
    CString text;
    GetMessageString(id, text);
    SetMessageText(text);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    // The order sets the priority: the first target that handles the command ends the search, so a
    // view can override the frame, and the frame the application.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(nID, nCode, pExtra, pInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    if (CWinApp* app = AfxGetApp())
        if (app->OnCmdMsg(nID, nCode, pExtra, pInfo))
            return TRUE;
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // TRUE means that the key became a command and must not be dispatched as well.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg);
    return FALSE;
}

BOOL CFrameWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_SETMESSAGESTRING:
        // A text pointer in lParam wins; without one, wParam is the id of a string.
        if (lParam)
            SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
        else
            SetMessageText(static_cast<UINT>(wParam));
        *result = 0;
        return TRUE;
    case WM_MENUSELECT: {
        // For a popup entry the low word is a position and not a command id, so popups and
        // separators count as 0 and show the idle message.
        UINT id = LOWORD(wParam), flags = HIWORD(wParam);
        if (flags == 0xFFFF && !lParam)
            id = AFX_IDS_IDLEMESSAGE; // menu closed
        else if (flags & (MF_POPUP | MF_SEPARATOR))
            id = 0;
        // The last id is remembered, so repeated notices for the same item do not set the text
        // again.
        if (id != m_nIDTracking) {
            m_nIDTracking = id;
            SetMessageText(id ? id : static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
        }
        *result = 0;
        return TRUE;
    }
    case WM_INITIALUPDATE:
        *result = 0;
        return TRUE;
    default:
        break;
    }
    BOOL handled = CWnd::OnWndMsg(msg, wParam, lParam, result);
    // The high word of lParam is set for the window menu, which holds no commands of the frame.
    if (msg == WM_INITMENUPOPUP && !HIWORD(lParam))
        m_nIdleFlags |= idleMenu;
    // The base class has the first say on a notice; only what it leaves unhandled is tried as a
    // bar notice.
    if (!handled && msg == WM_NOTIFY)
        handled = OnBarNotify(reinterpret_cast<NMHDR*>(lParam), result);
    return handled;
}

BOOL CFrameWnd::OnBarNotify(NMHDR* hdr, LRESULT* result) {
    if (!hdr)
        return FALSE;
    // Tool tips of bar buttons: the text after the "\n" of the command's string.
    if (hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXTW) {
        // Both pointers view the same memory, and only the one that fits hdr->code may be used.
        auto* tipA = reinterpret_cast<NMTTDISPINFOA*>(hdr);
        auto* tipW = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        UINT flags = hdr->code == TTN_NEEDTEXTA ? tipA->uFlags : tipW->uFlags;
        // With this flag idFrom is a window handle, so it cannot serve as a string id.
        if (flags & TTF_IDISHWND)
            return FALSE;
        CString full, tip;
        if (full.LoadString(static_cast<UINT>(hdr->idFrom))) {
            int nl = full.Find(_T('\n'));
            tip = nl >= 0 ? full.Mid(nl + 1) : full;
        }
        // The szText field holds 80 characters with the terminator, so longer tips are cut to 79.
        if (hdr->code == TTN_NEEDTEXTA)
            lstrcpynA(tipA->szText, CStringA(tip), 80);
        else
            lstrcpynW(tipW->szText, CStringW(tip), 80);
        *result = 0;
        return TRUE;
    }
    // Fly-by prompts of tool bars that ask for them.
    if (hdr->code == static_cast<UINT>(TBN_HOTITEMCHANGE)) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hdr->hwndFrom));
        if (bar && (bar->m_dwStyle & CBRS_FLYBY)) {
            auto* hot = reinterpret_cast<NMTBHOTITEM*>(hdr);
            UINT id = (hot->dwFlags & HICF_LEAVING) ? 0 : static_cast<UINT>(hot->idNew);
            if (id == 0) {
                // Some notices leave the new button out: the one under the
                // cursor is the hot one.
                POINT at{};
                ::GetCursorPos(&at);
                ::ScreenToClient(hdr->hwndFrom, &at);
                // A negative index means a separator or a spot with no button, and id stays 0.
                int index = static_cast<int>(
                    ::SendMessage(hdr->hwndFrom, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
                TBBUTTON button{};
                if (index >= 0 && ::SendMessage(hdr->hwndFrom, TB_GETBUTTON, index,
                                                reinterpret_cast<LPARAM>(&button)))
                    id = static_cast<UINT>(button.idCommand);
            }
            if (id) {
                // Notes which bar owns the prompt. When the mouse goes from one bar to a second,
                // the second is stored here, and a late leave notice from the first no longer
                // matches and is ignored.
                m_hFlyByBar = hdr->hwndFrom;
                SetMessageText(id);
            } else if (!m_hFlyByBar || m_hFlyByBar == hdr->hwndFrom) {
                // A late leave of a bar the mouse left earlier keeps the
                // prompt of the button it is on now.
                m_hFlyByBar = nullptr;
                SetMessageText(static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
            }
        }
        *result = 0;
        // The zero result allows the hot item to change; a nonzero one would stop it.
        return TRUE;
    }
    return FALSE;
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the main window closes every document first.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!m_hWnd)
            return;
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    // The document may refuse, for instance over unsaved changes, and the frame then stays open.
    if (doc && !doc->CanCloseFrame(this))
        return;
    // Closing the last frame of a document closes the document.
    if (doc && doc->m_bAutoDelete) {
        // Counts the document's views that sit in other frames, not the frames themselves. Zero is
        // all that matters: this is then the last frame, and closing is left to the document.
        int frames = 0;
        for (POSITION p = doc->GetFirstViewPosition(); p;) {
            CView* v = doc->GetNextView(p);
            if (v->GetParentFrame() != this)
                ++frames;
        }
        if (frames == 0) {
            doc->OnCloseDocument();
            return;
        }
    }
    // Reached without a document, with one that is not deleted automatically, or while other
    // frames still show it: only this window goes.
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // Cuts the links while the frame is still whole, since bars may be destroyed or deleted after
    // it.
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
    m_listControlBars.clear();
    // The menu of the window is destroyed with it unless it is a shared one.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault && m_ownsMenu)
        ::DestroyMenu(m_hMenuDefault);
    // WM_DESTROY reaches the parent before its children, so the view still exists here; clearing
    // the pointer keeps later code from using it once it has gone.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, and a layout would squeeze the bars and the
    // view to nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd) {
    // The frame passes the focus on so that typing goes to the active view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
    else
        CWnd::OnSetFocus(oldWnd);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (m_nIdleFlags & idleTitle) {
        // Each flag is cleared before its work is done, so a request raised during that work is
        // kept for the next idle pass.
        m_nIdleFlags &= ~idleTitle;
        OnUpdateFrameTitle(TRUE);
    }
    if (m_nIdleFlags & idleLayout) {
        m_nIdleFlags &= ~idleLayout;
        RecalcLayout();
    }
    return 0;
}

void CFrameWnd::PostNcDestroy() {
    // Frames must be created with new; one on the stack or inside another object would be deleted
    // wrongly.
    delete this;
}
