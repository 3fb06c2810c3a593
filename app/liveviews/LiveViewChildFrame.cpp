#include "LiveViewChildFrame.h"

#include "LiveViewsFrame.h"

BOOL CLiveViewChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

CLiveView* CLiveViewChildFrame::GetLiveView() const {
    if (m_pView)
        return m_pView;
    return dynamic_cast<CLiveView*>(m_pViewActive);
}

BOOL CLiveViewChildFrame::IsViewConnected() const {
    CLiveView* view = GetLiveView();
    return view ? view->IsConnected() : FALSE;
}

BOOL CLiveViewChildFrame::IsViewConnecting() const {
    CLiveView* view = GetLiveView();
    return view ? view->IsConnecting() : FALSE;
}

void CLiveViewChildFrame::ApplyDeviceSettings() {
    if (CLiveView* view = GetLiveView())
        view->ApplyDeviceSettings();
}

int CLiveViewChildFrame::ShowAndConnect() {
    ActivateFrame(SW_SHOWMAXIMIZED);
    CLiveView* view = GetLiveView();
    if (!view || !view->m_hWnd)
        return 0;
    view->ShowWindow(SW_SHOW);
    return view->CreateDeviceControl();
}

long CLiveViewChildFrame::ForwardToolbarState(long state) {
    CLiveView* view = GetLiveView();
    return view ? view->SetToolbarState(state) : 0;
}

void CLiveViewChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (activate && m_pMainFrame)
        m_pMainFrame->SetActiveLiveFrame(this);
}

void CLiveViewChildFrame::OnSize(UINT type, int cx, int cy) {
    CSpawnMDIChildWnd::OnSize(type, cx, cy);
    // A view the frame made itself is not the framework's pane: keep it filling.
    if (m_pView && m_pView->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_pView->MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    }
}

void CLiveViewChildFrame::OnDestroy() {
    if (m_pMainFrame)
        m_pMainFrame->OnLiveFrameClosed(this);
    CSpawnMDIChildWnd::OnDestroy();
}
