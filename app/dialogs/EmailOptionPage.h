// The "E-Mail" page: what goes into the body of an e-mailed result.
#pragma once

#include "SetupOptionPage.h"

class CEmailOptionPage : public CSetupOptionPage {
public:
    struct Flag {
        int control;
        const char* name;
    };
    static const Flag kFlags[11];

    CEmailOptionPage();
    BOOL OnInitDialog() override;
    void Save() override;

private:
    void OnClicked(UINT) { SetModified(); }
    LRESULT OnHelp(WPARAM, LPARAM);
};
