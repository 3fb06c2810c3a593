// The "VCI Keypad" page: the arrangement of the simulated Fennick keypad.
#pragma once

#include "SetupOptionPage.h"

class CVCIKeypadOptionPage : public CSetupOptionPage {
public:
    CVCIKeypadOptionPage();
    BOOL OnInitDialog() override;
    void Save() override;

private:
    void OnClicked(UINT) { SetModified(); }
    LRESULT OnHelp(WPARAM, LPARAM);
};
