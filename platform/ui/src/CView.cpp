#include "kvui/CView.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CDocument.h"
#include "kvui/CFrameWnd.h"

#include <algorithm>

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    CWnd::PreCreateWindow(cs);
    if (cs.lpszClass == kvuiWndClass)
        cs.lpszClass = kvuiViewClass;
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

BOOL CView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id, void* context) {
    m_pPendingContext = static_cast<CCreateContext*>(context);
    BOOL ok = CWnd::Create(className, windowName, style, rect, parent, id, context);
    m_pPendingContext = nullptr;
    return ok;
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (m_pPendingContext && m_pPendingContext->m_pCurrentDoc)
        m_pPendingContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::PostNcDestroy() {
    delete this;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL activate, CView* activated, CView*) {
    if (activate && activated == this && m_hWnd && ::GetFocus() != m_hWnd &&
        !::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(m_hWnd);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pInfo) : FALSE;
}

BOOL CView::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_INITIALUPDATE) {
        OnInitialUpdate();
        *result = 0;
        return TRUE;
    }
    if (msg == WM_MOUSEACTIVATE) {
        // Clicking a view makes it the frame's active view.
        LRESULT r = Default();
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(this);
        *result = r;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}

void CView::OnPaint() {
    CPaintDC dc(m_hWnd);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// --- scroll view

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
    m_nMapMode = mapMode;
    m_totalLog = total;
    m_pageDev = CSize(page.cx ? page.cx : total.cx / 10, page.cy ? page.cy : total.cy / 10);
    m_lineDev = CSize(line.cx ? line.cx : m_pageDev.cx / 10, line.cy ? line.cy : m_pageDev.cy / 10);
    if (m_hWnd)
        UpdateBars();
}

void CScrollView::UpdateBars() {
    CRect client;
    GetClientRect(&client);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    si.nMax = m_totalLog.cx - 1;
    si.nPage = static_cast<UINT>(client.Width());
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    si.nMax = m_totalLog.cy - 1;
    si.nPage = static_cast<UINT>(client.Height());
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

CPoint CScrollView::GetScrollPosition() const {
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt) {
    CPoint old = GetScrollPosition();
    ::SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
    CPoint now = GetScrollPosition();
    ::ScrollWindow(m_hWnd, old.x - now.x, old.y - now.y, nullptr, nullptr);
}

void CScrollView::ScrollBy(int bar, UINT code) {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, bar, &si);
    int pos = si.nPos;
    int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    int page = static_cast<int>(si.nPage);
    switch (code) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    default:
        return;
    }
    CPoint p = GetScrollPosition();
    (bar == SB_HORZ ? p.x : p.y) = pos;
    ScrollToPosition(p);
}

BOOL CScrollView::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CView::OnWndMsg(msg, wParam, lParam, result))
        return TRUE;
    if ((msg == WM_HSCROLL || msg == WM_VSCROLL) && !lParam) {
        ScrollBy(msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        *result = 0;
        return TRUE;
    }
    if (msg == WM_SIZE && m_totalLog.cx + m_totalLog.cy > 0)
        UpdateBars();
    return FALSE;
}

void CScrollView::ResizeParentToFit(BOOL shrinkOnly) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CRect view, fr;
    GetWindowRect(&view);
    frame->GetWindowRect(&fr);
    int cx = fr.Width() - view.Width() + m_totalLog.cx;
    int cy = fr.Height() - view.Height() + m_totalLog.cy;
    if (shrinkOnly) {
        cx = std::min<int>(cx, fr.Width());
        cy = std::min<int>(cy, fr.Height());
    }
    frame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- form view

namespace {
INT_PTR CALLBACK FormDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}
} // namespace

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* context) {
    m_pPendingContext = static_cast<CCreateContext*>(context);
    HookCreation(this);
    HWND h = ::CreateDialogParam(AfxGetResourceHandle(), m_lpszTemplateName,
                                 parent ? parent->m_hWnd : nullptr, &FormDialogProc, 0);
    UnhookCreation();
    m_pPendingContext = nullptr;
    if (!h)
        return FALSE;
    // The template decides the look; the caller decides the place and visibility.
    CRect templ;
    ::GetWindowRect(h, &templ);
    m_totalLog = templ.Size();
    ModifyStyle(WS_BORDER | WS_CAPTION | WS_VISIBLE | WS_POPUP, WS_CHILD);
    if (parent && ::GetParent(h) != parent->m_hWnd)
        ::SetParent(h, parent->m_hWnd);
    SetDlgCtrlID(static_cast<int>(id));
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

LRESULT CFormView::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CWnd::DefWindowProc(msg, wParam, lParam);
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    // Tab and arrow keys move between the form's controls.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

void CFormView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
}
