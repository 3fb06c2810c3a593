#include "LiveViews.h"

#include "areas/kelvarin_ids.h"

CLiveStandInView::CLiveStandInView() : CLiveView(IDD_LIVE_STANDIN) {}

CLiveStandInView::~CLiveStandInView() {
    SetControlUnknown(nullptr);
}

void CLiveStandInView::SetControlUnknown(IUnknown* control) {
    // What was cached from the old control goes with it.
    ForgetControlInterfaces();
    if (control)
        control->AddRef();
    if (m_control)
        m_control->Release();
    m_control = control;
    ConnectToolbarEvents(control);
}

void CLiveStandInView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(20, 30, 40));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(200, 220, 240));
    CFrameWnd* frame = GetParentFrame();
    CString title = frame ? frame->GetTitle() : CString();
    dc->DrawText(title + " - not connected", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
