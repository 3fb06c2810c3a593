// The automation sink of a hosted control's vertical tool bar events: the
// new state goes to the main window, which mirrors it on the other controls.
#pragma once

#include "kvui/COleDispatchSink.h"
#include "kvui/kvui.h"

class CVerticalToolbarSink : public COleDispatchSink {
public:
    explicit CVerticalToolbarSink(CWnd* owner);
    void OnVerticalToolbarStateChanged(long state);

private:
    CWnd* m_owner;
};
