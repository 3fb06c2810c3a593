#include "LiveViews.h"

#include "../MainFrame.h"

CLiveView::~CLiveView() {
    SetControlUnknown(nullptr);
}

void CLiveView::SetControlUnknown(IUnknown* control) {
    if (control)
        control->AddRef();
    if (m_control)
        m_control->Release();
    m_control = control;
}

void CLiveView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(20, 30, 40));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(200, 220, 240));
    CFrameWnd* frame = GetParentFrame();
    CString title = frame ? frame->GetTitle() : CString();
    dc->DrawText(title + " - not connected", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BOOL CLiveViewChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_MAXIMIZE;
    return TRUE;
}

CLiveView* CLiveViewChildFrame::GetLiveView() const {
    return dynamic_cast<CLiveView*>(m_pViewActive);
}

void CLiveViewChildFrame::ShowAndConnect() {
    ActivateFrame(SW_SHOWMAXIMIZED);
}

BOOL CLiveViewChildFrame::IsViewConnected() const {
    CLiveView* view = GetLiveView();
    return view ? view->IsConnected() : FALSE;
}

void CLiveViewChildFrame::ApplyDeviceSettings() {
    if (CLiveView* view = GetLiveView())
        view->ApplyDeviceSettings();
}

void CLiveViewChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (activate && m_pMainFrame)
        m_pMainFrame->SetActiveLiveFrame(this);
}

void CLiveViewChildFrame::OnDestroy() {
    if (m_pMainFrame)
        m_pMainFrame->OnLiveFrameClosed(this);
    CSpawnMDIChildWnd::OnDestroy();
}
