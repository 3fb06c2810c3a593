/*
 * Makes a device view inside its child frame's window and takes it down again before the frame
 * goes; the three device frames differ only in the view window id they pass and the view they fall
 * back on.
 */
#include "LiveDeviceChildFrame.h"

#include "areas/kelvarin_ids.h"

BOOL CLiveDeviceChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A child window that deletes itself with its window.
    CLiveView* view = nullptr;
    if (context && context->m_pNewViewClass) {
        CObject* made = context->m_pNewViewClass->CreateObject();
        view = dynamic_cast<CLiveView*>(made);
        if (!view)
            delete made;
    }
    if (!view)
        view = MakeView();
    // Set before Create, so the view already knows the main frame while its window is being made.
    view->m_pMainFrame = m_pMainFrame;
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD, client, this, m_viewId, context))
        return FALSE;
    SetLiveView(view);
    SetActiveView(view, FALSE);
    return TRUE;
}

void CLiveDeviceChildFrame::OnDestroy() {
    if (CLiveView* view = GetLiveView()) {
        // The frame drops both of its pointers first, since the view deletes itself in
        // DestroyWindow.
        SetActiveView(nullptr, FALSE);
        SetLiveView(nullptr);
        if (view->m_hWnd)
            view->DestroyWindow();
    }
    CLiveViewChildFrame::OnDestroy();
}

CLiveGasAnalyzerChildFrame::CLiveGasAnalyzerChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_GAS_VIEW) {}

CLiveScanToolChildFrame::CLiveScanToolChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_SCANTOOL_VIEW) {}

CLiveN6ChildFrame::CLiveN6ChildFrame() : CLiveDeviceChildFrame(IDC_LIVE_N6_VIEW) {}
