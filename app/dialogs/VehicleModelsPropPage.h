// The "Models" page of the vehicle database editor: the models of the make
// selected on the Makes page (or of the make chosen last).
#pragma once

#include "VehicleListPropPage.h"

class CVehicleMakesPropPage;

class CVehicleModelsPropPage : public CVehicleListPropPage {
public:
    CVehicleModelsPropPage();

    void SetMakesPage(CVehicleMakesPropPage* makes) { m_pMakesPage = makes; }
    const CString& GetMake() const { return m_make; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void LoadList() override;
    void WriteList(const CStringArray& items) override;
    void StoreSelection(const CString& text) override;

private:
    void LoadModels();

    CVehicleMakesPropPage* m_pMakesPage = nullptr;
    CString m_make;
    CString m_caption;
    bool m_skipReload = false;
};
