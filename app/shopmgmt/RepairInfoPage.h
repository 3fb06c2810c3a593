// The base of the partners' parts-and-labor and service-information pages:
// an empty child page (template 340) the derived pages put their controls on.
#pragma once

#include "kvui/CPropertySheet.h"

class CRepairInfoPage : public CPropertyPage {
public:
    CRepairInfoPage();

protected:
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;
};
