#include "RepairInfoPage.h"

#include "resource.h"

CRepairInfoPage::CRepairInfoPage() : CPropertyPage(IDD_SHOP_REPAIR_INFO_PAGE) {}

BOOL CRepairInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}
