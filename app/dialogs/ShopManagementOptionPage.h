// The "Shop Management" page: whether shop-management support is on and
// which of the detected partner systems it uses.
#pragma once

#include "SetupOptionPage.h"

class CShopManagementOptionPage : public CSetupOptionPage {
public:
    CShopManagementOptionPage();
    BOOL OnInitDialog() override;
    void Save() override;

private:
    void OnEnable();
    void OnChanged() { SetModified(); }
};
