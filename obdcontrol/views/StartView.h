// The start ("Main Menu") view (view kind 2) of a connected vehicle.
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"

// Switches the view's direct child windows on or off as a group: DisableCommands turns them off,
// and a connection change turns them on, whichever way the connection changed.
class CStartView : public CPaneWindow {
public:
    CStartView(HWND owner, CObdController& control) : CPaneWindow(IDD_START_VIEW, owner, control) {}
    void DisableCommands() override { EnableCommands(false); }
    void OnConnectionChanged() override { EnableCommands(true); }

private:
    void EnableCommands(bool enable) {
        if (!m_hWnd)
            return;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            ::EnableWindow(child, enable);
    }
};
