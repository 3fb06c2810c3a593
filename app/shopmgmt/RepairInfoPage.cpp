/*
 * Creates the property page from its template and keeps the default focus.
 */
#include "RepairInfoPage.h"

#include "areas/kelvarin_ids.h"

CRepairInfoPage::CRepairInfoPage() : CPropertyPage(IDD_SHOP_REPAIR_INFO_PAGE) {}

BOOL CRepairInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}
