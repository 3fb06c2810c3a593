#include "DeviceSetupDialogs.h"

#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"
#include "shell/TextFunctions.h"

namespace {

constexpr long kRates[] = {9600, 19200, 38400, 57600, 115200};

constexpr UINT kGasRates[] = {IDC_GAS_BAUD_9600, IDC_GAS_BAUD_19200, IDC_GAS_BAUD_38400,
                              IDC_GAS_BAUD_57600};
constexpr UINT kScanToolRates[] = {IDC_SCANTOOL_BAUD_9600, IDC_SCANTOOL_BAUD_19200,
                                   IDC_SCANTOOL_BAUD_38400, IDC_SCANTOOL_BAUD_57600};
constexpr UINT kN6Rates[] = {IDC_N6_BAUD_9600, IDC_N6_BAUD_19200, IDC_N6_BAUD_38400,
                             IDC_N6_BAUD_57600, IDC_N6_BAUD_115200};

const SerialSetupLayout kGasLayout{IDD_GAS_ANALYZER_SETUP,
                                   kvreg::kGasAnalyzerPort,
                                   kvreg::kGasAnalyzerBaud,
                                   IDC_GAS_COM1,
                                   kGasRates,
                                   kRates,
                                   4,
                                   9600,
                                   IDC_SETUP_TEST_PORT};
const SerialSetupLayout kScanToolLayout{IDD_SCANTOOL_SETUP,
                                        kvreg::kScanToolPort,
                                        kvreg::kScanToolBaud,
                                        IDC_SCANTOOL_COM1,
                                        kScanToolRates,
                                        kRates,
                                        4,
                                        9600,
                                        IDC_SETUP_TEST_PORT};
const SerialSetupLayout kN6Layout{
    IDD_N6_SETUP, kvreg::kN6Port,  kvreg::kN6Baud, IDC_N6_COM1, kN6Rates, kRates, 5,
    115200,       IDC_N6_TEST_PORT};

// Tester applications as the settings keep them.
constexpr int kMassStorageCartridge = 1;
constexpr int kMftProgramCard = 2;

} // namespace

CGasAnalyzerSetupDlg::CGasAnalyzerSetupDlg(CWnd* parent) : CSerialSetupDlg(kGasLayout, parent) {
    MapCommand(IDC_SETUP_HELP, &CGasAnalyzerSetupDlg::OnHelpButton);
    MapMessage(WM_HELP, &CGasAnalyzerSetupDlg::OnHelpKey);
}

BOOL CGasAnalyzerSetupDlg::OnInitDialog() {
    CSerialSetupDlg::OnInitDialog();
    return TRUE;
}

void CGasAnalyzerSetupDlg::OnHelpButton() {
    ShowHelpContextId(m_hWnd, "Gas Analyzer Setup Help", 6);
}

LRESULT CGasAnalyzerSetupDlg::OnHelpKey(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}

CScanToolSetupDlg::CScanToolSetupDlg(CWnd* parent) : CSerialSetupDlg(kScanToolLayout, parent) {
    MapCommand(IDC_SETUP_HELP, &CScanToolSetupDlg::OnHelpButton);
    MapMessage(WM_HELP, &CScanToolSetupDlg::OnHelpKey);
}

BOOL CScanToolSetupDlg::OnInitDialog() {
    CSerialSetupDlg::OnInitDialog();
    const int type = m_pSettings->ReadInt(kvreg::kSettings, kvreg::kScanToolType, 0);
    CheckRadioButton(IDC_SCANTOOL_MFT, IDC_SCANTOOL_MSC,
                     type == kMassStorageCartridge ? IDC_SCANTOOL_MSC : IDC_SCANTOOL_MFT);
    return TRUE;
}

void CScanToolSetupDlg::OnOK() {
    m_pSettings->SetScanToolType(IsDlgButtonChecked(IDC_SCANTOOL_MFT) == BST_CHECKED
                                     ? kMftProgramCard
                                     : kMassStorageCartridge);
    CSerialSetupDlg::OnOK();
}

void CScanToolSetupDlg::OnHelpButton() {
    ShowHelpContextId(m_hWnd, "Scan Tool Setup Help", 1);
}

LRESULT CScanToolSetupDlg::OnHelpKey(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}

CNvhAnalyzerSetupDlg::CNvhAnalyzerSetupDlg(CWnd* parent) : CSerialSetupDlg(kN6Layout, parent) {
    MapMessage(WM_HELP, &CNvhAnalyzerSetupDlg::OnHelpKey);
}

BOOL CNvhAnalyzerSetupDlg::OnInitDialog() {
    CSerialSetupDlg::OnInitDialog();
    return TRUE;
}

LRESULT CNvhAnalyzerSetupDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowHelpFile(m_hWnd);
    return TRUE;
}

CEngineAnalyzerSetupDlg::CEngineAnalyzerSetupDlg(CWnd* parent)
    : CDialog(IDD_ENGINE_ANALYZER_SETUP, parent) {
    MapMessage(WM_HELP, &CEngineAnalyzerSetupDlg::OnHelpKey);
}

BOOL CEngineAnalyzerSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pSettings = GetAppSettings();
    m_address.SubclassDlgItem(IDC_ENGINE_ADDRESS, this);
    DWORD address = 0;
    if (!m_pSettings->GetEngineAnalyzerPort(address))
        ParseIPAddress(kDefaultEngineAddress, address);
    CIPAddressEdit::SetIPAddressToWindow(&m_address, address);
    m_address.SetFocus();
    return FALSE;
}

void CEngineAnalyzerSetupDlg::OnOK() {
    DWORD address = 0;
    if (!CIPAddressEdit::GetIPAddressFromWindow(&m_address, address)) {
        CString text;
        text.LoadString(IDS_ENGINE_ADDRESS_INVALID);
        m_pSettings->ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pSettings->SetEngineAnalyzerPort(address);
    CDialog::OnOK();
}

LRESULT CEngineAnalyzerSetupDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowHelpTopic("Configuring_the_Karst_E8_Network_Address.htm");
    return TRUE;
}
