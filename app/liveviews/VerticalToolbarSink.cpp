/*
 * Hands the event's state on by posting it to the main window, so the event call does not wait for
 * its handling; without a main window it is dropped.
 */
#include "VerticalToolbarSink.h"

#include "frame/FrameMessages.h"

#include "DiagnosticContract.h"

CVerticalToolbarSink::CVerticalToolbarSink(CWnd* owner)
    : COleDispatchSink(DIID_IVerticalToolbarEvents), m_owner(owner) {
    MapDispatch(VTBEV_OnVerticalToolbarStateChanged, this,
                &CVerticalToolbarSink::OnVerticalToolbarStateChanged);
}

void CVerticalToolbarSink::OnVerticalToolbarStateChanged(long state) {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_KV_VERTICAL_TOOLBAR, static_cast<WPARAM>(state), 0);
}
