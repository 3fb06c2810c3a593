/*
 * Binds each event id to a handler once, in the constructor; a handler then passes its event on
 * through the view that owns the sink. The view's main frame pointer is read anew for every event
 * and may be null, in which case the frame's share is skipped. The view pointer itself is used
 * untested, so the view must outlive the events.
 */
#include "ZuzeZudiEventSink.h"

#include "LiveS2View.h"
#include "LiveViewsFrame.h"
#include "frame/FrameMessages.h"

#include "ZuzeZudi.h"

CZuzeZudiEventSink::CZuzeZudiEventSink(CLiveS2View* owner)
    : COleDispatchSink(DIID_IZuzeZudiEvents), m_owner(owner) {
    using S = CZuzeZudiEventSink;
    MapDispatch(ZZEV_OnConnected, this, &S::OnConnected);
    MapDispatch(ZZEV_OnDisconnected, this, &S::OnDisconnected);
    MapDispatch(ZZEV_OnGraphicalViews, this, &S::OnGraphicalViews);
    MapDispatch(ZZEV_OnInvalidConfiguration, this, &S::OnInvalidConfiguration);
    MapDispatch(ZZEV_OnAppNotInstalled, this, &S::OnAppNotInstalled);
    MapDispatch(ZZEV_OnSubApplication, this, &S::OnSubApplication);
    MapDispatch(ZZEV_OnVCISetup, this, &S::OnVCISetup);
    MapDispatch(ZZEV_OnVCIBusy, this, &S::OnVCIBusy);
    MapDispatch(ZZEV_OnVCIConnect, this, &S::OnVCIConnect);
}

void CZuzeZudiEventSink::PostToMain(UINT message, WPARAM wParam) const {
    if (ILiveViewsFrame* main = m_owner->m_pMainFrame)
        main->PostFrameMessage(message, wParam, 0);
}

// The version travels in the WPARAM of a posted message, while the frame is called directly. The
// data is marked valid first, so the tool bar update already runs with the new state.
void CZuzeZudiEventSink::OnConnected(long version) {
    m_owner->PostMessage(WM_KV_S2_CONNECTED, static_cast<WPARAM>(version), 0);
    if (ILiveViewsFrame* main = m_owner->m_pMainFrame) {
        main->SetS2DataValid(TRUE);
        main->UpdateDeviceToolbars();
        main->ReloadVCIApplicationGroups();
    }
    m_owner->SetPrintReady(TRUE);
}

// Mirrors OnConnected: validity and tester type are reset before the tool bars are updated. Print
// readiness is the view's own and is cleared even without a frame.
void CZuzeZudiEventSink::OnDisconnected() {
    if (ILiveViewsFrame* main = m_owner->m_pMainFrame) {
        main->SetS2DataValid(FALSE);
        main->ResetScanToolTesterType();
        main->PostFrameMessage(WM_KV_VCI_CONFIGURATION_CHANGED, 0, 0);
        main->UpdateDeviceToolbars();
    }
    m_owner->SetPrintReady(FALSE);
}

void CZuzeZudiEventSink::OnGraphicalViews() {
    PostToMain(WM_KV_OPEN_SCAN_TOOL);
}

void CZuzeZudiEventSink::OnInvalidConfiguration() {
    PostToMain(WM_KV_INVALID_VCI_CONFIGURATION);
}

// The text goes to PostVCIText because PostToMain carries a number only.
void CZuzeZudiEventSink::OnAppNotInstalled(LPCTSTR application) {
    if (ILiveViewsFrame* main = m_owner->m_pMainFrame)
        main->PostVCIText(WM_KV_VCI_APP_NOT_INSTALLED, application);
}

void CZuzeZudiEventSink::OnSubApplication(long id) {
    PostToMain(WM_KV_VCI_APPLICATION_STATE, static_cast<WPARAM>(id));
}

void CZuzeZudiEventSink::OnVCISetup() {
    PostToMain(WM_KV_LAUNCH_VCI_SELECTOR);
}

void CZuzeZudiEventSink::OnVCIBusy(LPCTSTR application) {
    if (ILiveViewsFrame* main = m_owner->m_pMainFrame)
        main->PostVCIText(WM_KV_VCI_APPLICATION_BUSY, application);
}

void CZuzeZudiEventSink::OnVCIConnect() {
    PostToMain(WM_KV_VCI_RECONNECT);
}
