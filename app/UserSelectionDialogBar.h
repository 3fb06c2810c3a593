// The current-user bar in the main frame's rebar: a combo box of the shop's
// users that shows and changes the settings' current user.
#pragma once

#include "kvui/kvui.h"

class CUserSelectionDialogBar : public CDialogBar {
public:
    void FillUserList();
};
