// The "Years" page of the vehicle database editor, newest year first.
#pragma once

#include "VehicleListPropPage.h"

class CVehicleYearsPropPage : public CVehicleListPropPage {
public:
    CVehicleYearsPropPage();
    BOOL OnSetActive() override;

protected:
    void LoadList() override;
    void WriteList(const CStringArray& items) override;
    void StoreSelection(const CString& text) override;
};
