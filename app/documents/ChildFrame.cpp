#include "ChildFrame.h"

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

void CChildFrame::ActivateFrame(int showCmd) {
    // The first (or only) document frame comes up maximised.
    BOOL maximized = FALSE;
    CMDIFrameWnd* main = GetMDIFrame();
    CMDIChildWnd* active = main ? main->MDIGetActive(&maximized) : nullptr;
    if (showCmd == -1 && (!active || active == this || maximized))
        showCmd = SW_SHOWMAXIMIZED;
    CSpawnMDIChildWnd::ActivateFrame(showCmd);
}

BOOL CFileOnlyView::OnEraseBkgnd(HDC) {
    return TRUE;
}

void CFileOnlyView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    CRect band(client.left, client.top, client.right, client.top + 28);
    dc->FillSolidRect(&band, RGB(30, 80, 180));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    CDocument* doc = GetDocument();
    CString title = doc ? doc->GetTitle() : CString();
    CRect text = band;
    text.DeflateRect(8, 0);
    dc->DrawText(title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    CRect body(client.left + 8, band.bottom + 8, client.right - 8, client.bottom);
    CString path = doc ? doc->GetPathName() : CString();
    dc->DrawText(path.IsEmpty() ? CString("New repair order") : path, -1, &body,
                 DT_LEFT | DT_TOP | DT_SINGLELINE | DT_PATH_ELLIPSIS);
}
