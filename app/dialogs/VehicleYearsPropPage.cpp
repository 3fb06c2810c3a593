#include "VehicleYearsPropPage.h"

#include "KelvarinSettings.h"
#include "areas/kelvarin_ids.h"

CVehicleYearsPropPage::CVehicleYearsPropPage()
    : CVehicleListPropPage(IDD_KV_VEHICLE_YEARS, IDC_KV_VEHICLE_YEARS_LIST, IDS_KV_VEHICLE_NEW_YEAR,
                           FALSE) {}

void CVehicleYearsPropPage::LoadList() {
    CStringArray years;
    m_pSettings->ReadVehicleYears(years);
    m_list.FillSingleColumnList(years);
    CString last;
    m_pSettings->GetLastVehicleYear(last);
    m_list.SelectItem(last);
}

BOOL CVehicleYearsPropPage::OnSetActive() {
    GetAppSettings()->SetLastVehicleTab(0);
    return CVehicleListPropPage::OnSetActive();
}

void CVehicleYearsPropPage::WriteList(const CStringArray& items) {
    m_pSettings->WriteVehicleYears(items);
}

void CVehicleYearsPropPage::StoreSelection(const CString& text) {
    m_pSettings->SetLastVehicleYear(text);
}
