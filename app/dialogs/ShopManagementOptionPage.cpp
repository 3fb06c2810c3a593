#include "ShopManagementOptionPage.h"

#include "KelvarinSettings.h"
#include "ShopSystemsSource.h"
#include "areas/kelvarin_ids.h"

namespace {
constexpr char kSettings[] = "Settings";
constexpr char kEnable[] = "Setup Option Database Enable";
constexpr char kSelected[] = "Setup Option Database Selected";
} // namespace

CShopManagementOptionPage::CShopManagementOptionPage() : CSetupOptionPage(IDD_KV_OPTIONS_SHOP) {
    MapControl(BN_CLICKED, IDC_KV_OPT_SHOP_ENABLE, &CShopManagementOptionPage::OnEnable);
    MapControl(CBN_EDITCHANGE, IDC_KV_OPT_SHOP_DATABASE, &CShopManagementOptionPage::OnChanged);
    MapControl(CBN_SELCHANGE, IDC_KV_OPT_SHOP_DATABASE, &CShopManagementOptionPage::OnChanged);
    MapControl(CBN_SELENDOK, IDC_KV_OPT_SHOP_DATABASE, &CShopManagementOptionPage::OnChanged);
}

BOOL CShopManagementOptionPage::OnInitDialog() {
    CSetupOptionPage::OnInitDialog();
    HWND combo = GetDlgItemHandle(IDC_KV_OPT_SHOP_DATABASE);
    if (auto* app = dynamic_cast<const IShopSystemsSource*>(AfxGetApp())) {
        for (const CShopMgtSystemInfo& system : app->GetShopMgtSystems()) {
            if (!system.installed)
                continue;
            int row = static_cast<int>(
                ::SendMessage(combo, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(system.name))));
            ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), system.index);
        }
    }
    int selected = m_pSettings->ReadInt(kSettings, kSelected, -2);
    int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<int>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) ==
            selected)
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    BOOL enabled = m_pSettings->ReadInt(kSettings, kEnable, 0) != 0;
    CheckDlgButton(IDC_KV_OPT_SHOP_ENABLE, enabled ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(combo, enabled);
    return TRUE;
}

void CShopManagementOptionPage::OnEnable() {
    ::EnableWindow(GetDlgItemHandle(IDC_KV_OPT_SHOP_DATABASE),
                   IsDlgButtonChecked(IDC_KV_OPT_SHOP_ENABLE) == BST_CHECKED);
    SetModified();
}

void CShopManagementOptionPage::Save() {
    m_pSettings->WriteInt(kSettings, kEnable,
                          IsDlgButtonChecked(IDC_KV_OPT_SHOP_ENABLE) == BST_CHECKED ? 1 : 0);
    int sel = static_cast<int>(SendDlgItemMessage(IDC_KV_OPT_SHOP_DATABASE, CB_GETCURSEL));
    int id = sel == CB_ERR
                 ? -1
                 : static_cast<int>(SendDlgItemMessage(IDC_KV_OPT_SHOP_DATABASE, CB_GETITEMDATA,
                                                       static_cast<WPARAM>(sel)));
    m_pSettings->WriteInt(kSettings, kSelected, id);
}
