// The setup dialogs of the gas analyzer, the scan tool, the N6 analyzer (a
// serial port and a baud rate each; the scan tool also its tester
// application) and the engine analyzer (its network address).
#pragma once

#include "SerialSetupDlg.h"

#include "dialogs/IPAddressEdit.h"

// The engine analyzer's address while none is stored.
inline constexpr char kDefaultEngineAddress[] = "192.168.001.002";

class CGasAnalyzerSetupDlg : public CSerialSetupDlg {
public:
    explicit CGasAnalyzerSetupDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    void OnHelpButton();
    LRESULT OnHelpKey(WPARAM, LPARAM);
};

class CScanToolSetupDlg : public CSerialSetupDlg {
public:
    explicit CScanToolSetupDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnHelpButton();
    LRESULT OnHelpKey(WPARAM, LPARAM);
};

class CNvhAnalyzerSetupDlg : public CSerialSetupDlg {
public:
    explicit CNvhAnalyzerSetupDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    LRESULT OnHelpKey(WPARAM, LPARAM);
};

class CEngineAnalyzerSetupDlg : public CDialog {
public:
    explicit CEngineAnalyzerSetupDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    LRESULT OnHelpKey(WPARAM, LPARAM);

    CIPAddressEdit m_address;
    CKelvarinSettings* m_pSettings = nullptr;
};
