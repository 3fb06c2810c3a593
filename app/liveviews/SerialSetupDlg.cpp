/*
 * Runs the port and baud rate choice from a layout table, so one class serves several device
 * dialogs. OnInitDialog turns stored settings into checked buttons, the two getters read the
 * buttons back, and both OnOK and the port test take their values from the getters.
 */
#include "SerialSetupDlg.h"

#include "ComPortTestDlg.h"

#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

namespace {
constexpr int kPortCount = 4;
constexpr int kNotStored = -1;
} // namespace

// The layout is kept by reference, so it must outlive the dialog.
CSerialSetupDlg::CSerialSetupDlg(const SerialSetupLayout& layout, CWnd* parent)
    : CDialog(layout.templateId, parent), m_layout(layout) {
    MapCommand(layout.testButton, &CSerialSetupDlg::OnTestPort);
}

void CSerialSetupDlg::OnTestPort() {
    CComPortTestDlg test(static_cast<short>(GetSelectedPort()), GetSelectedRate(), this);
    test.DoModal();
}

BOOL CSerialSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pSettings = GetAppSettings();
    int port = m_pSettings->ReadInt(kvreg::kSettings, m_layout.portSetting, kNotStored);
    // A missing setting reads as -1 and falls under the same test as a port outside 1 to 4: COM1
    // is shown.
    if (port < 1 || port > kPortCount)
        port = 1;
    CheckRadioButton(m_layout.firstPortButton, m_layout.firstPortButton + kPortCount - 1,
                     m_layout.firstPortButton + port - 1);
    const long stored = m_pSettings->ReadInt(kvreg::kSettings, m_layout.baudSetting, kNotStored);
    // The stored rate wins, then unsetRate; if the table has neither, fallback stays 0 and the
    // first button is checked.
    int shown = -1, fallback = 0;
    for (int i = 0; i < m_layout.rateCount; ++i) {
        if (m_layout.rates[i] == stored)
            shown = i;
        if (m_layout.rates[i] == m_layout.unsetRate)
            fallback = i;
    }
    if (shown < 0)
        shown = fallback;
    CheckRadioButton(m_layout.rateButtons[0], m_layout.rateButtons[m_layout.rateCount - 1],
                     m_layout.rateButtons[shown]);
    return TRUE;
}

int CSerialSetupDlg::GetSelectedPort() const {
    for (int i = 0; i < kPortCount; ++i)
        if (IsDlgButtonChecked(m_layout.firstPortButton + i) == BST_CHECKED)
            return i + 1;
    return 1;
}

long CSerialSetupDlg::GetSelectedRate() const {
    for (int i = 0; i < m_layout.rateCount; ++i)
        if (IsDlgButtonChecked(m_layout.rateButtons[i]) == BST_CHECKED)
            return m_layout.rates[i];
    return m_layout.rates[0];
}

void CSerialSetupDlg::OnOK() {
    m_pSettings->WriteInt(kvreg::kSettings, m_layout.portSetting, GetSelectedPort());
    m_pSettings->WriteInt(kvreg::kSettings, m_layout.baudSetting,
                          static_cast<int>(GetSelectedRate()));
    CDialog::OnOK();
}
