#include "LiveGenericOBDChildFrame.h"

#include "LiveGenericOBDView.h"
#include "resource.h"

BOOL CLiveGenericOBDChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // The template's view class (a generic OBD view); a child window that
    // deletes itself.
    CLiveGenericOBDView* view = nullptr;
    if (context && context->m_pNewViewClass)
        view = dynamic_cast<CLiveGenericOBDView*>(context->m_pNewViewClass->CreateObject());
    if (!view)
        view = new CLiveGenericOBDView;
    view->m_pMainFrame = m_pMainFrame;
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD, client, this, IDC_LIVE_GENERIC_OBD_VIEW, context))
        return FALSE;
    SetLiveView(view);
    SetActiveView(view, FALSE);
    return TRUE;
}

void CLiveGenericOBDChildFrame::OnDestroy() {
    if (CLiveView* view = GetLiveView()) {
        SetActiveView(nullptr, FALSE);
        SetLiveView(nullptr);
        if (view->m_hWnd)
            view->DestroyWindow();
    }
    CLiveViewChildFrame::OnDestroy();
}
