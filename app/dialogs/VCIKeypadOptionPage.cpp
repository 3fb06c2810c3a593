#include "VCIKeypadOptionPage.h"

#include "KelvarinSettings.h"
#include "areas/kelvarin_ids.h"

CVCIKeypadOptionPage::CVCIKeypadOptionPage() : CSetupOptionPage(IDD_KV_OPTIONS_KEYPAD) {
    MapCommandRange(IDC_KV_OPT_KEYPAD_KEYBOARD, IDC_KV_OPT_KEYPAD_VERTICAL,
                    &CVCIKeypadOptionPage::OnClicked);
    MapMessage(WM_HELP, &CVCIKeypadOptionPage::OnHelp);
}

BOOL CVCIKeypadOptionPage::OnInitDialog() {
    CSetupOptionPage::OnInitDialog();
    int keypad = 0;
    m_pSettings->GetVCIKeypad(keypad);
    if (keypad < 0 || keypad > 2)
        keypad = 0;
    CheckRadioButton(IDC_KV_OPT_KEYPAD_KEYBOARD, IDC_KV_OPT_KEYPAD_VERTICAL,
                     IDC_KV_OPT_KEYPAD_KEYBOARD + keypad);
    return TRUE;
}

void CVCIKeypadOptionPage::Save() {
    for (int id = IDC_KV_OPT_KEYPAD_KEYBOARD; id <= IDC_KV_OPT_KEYPAD_VERTICAL; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            m_pSettings->SetVCIKeypad(id - IDC_KV_OPT_KEYPAD_KEYBOARD);
}

LRESULT CVCIKeypadOptionPage::OnHelp(WPARAM, LPARAM) {
    ::MessageBoxA(m_hWnd, "display help", nullptr, MB_OK);
    return TRUE;
}
