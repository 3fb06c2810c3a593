// The vehicle database editor "Vehicle Database Setup": the Years, Makes and
// Models pages with the buttons Add Item, Edit Item, Delete, Close and Help.
// Leaving it by Close or the title bar's close box writes the lists back.
#pragma once

#include "VehicleMakesPropPage.h"
#include "VehicleModelsPropPage.h"
#include "VehicleYearsPropPage.h"

#include "kvui/CButton.h"

class CVehicleSetupPropSheetDlg : public CPropertySheet {
public:
    explicit CVehicleSetupPropSheetDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    CVehicleYearsPropPage m_yearsPage;
    CVehicleMakesPropPage m_makesPage;
    CVehicleModelsPropPage m_modelsPage;

private:
    CVehicleListPropPage* ActiveListPage() const;
    void OnAddItem();
    void OnDeleteItem();
    void OnEditItem();
    void OnHelpButton();
    void OnUpdateDelete(CCmdUI* ui);
    void OnUpdateEdit(CCmdUI* ui);
    LRESULT OnKickIdle(WPARAM, LPARAM);
    LRESULT OnHelpKey(WPARAM, LPARAM);

    CKelvarinSettings* m_pSettings;
    CButton m_delete, m_edit, m_add, m_help;
};
