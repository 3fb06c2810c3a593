// The snaplist editor (view kind 6).
#pragma once

#include "PaneWindow.h"
#include "ViewIds.h"

class CSnaplistEditor : public CPaneWindow {
public:
    CSnaplistEditor(HWND owner, CObdController& control)
        : CPaneWindow(IDD_SNAPLIST_EDITOR, owner, control) {}
};
