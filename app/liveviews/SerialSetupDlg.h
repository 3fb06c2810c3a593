// The common part of the setup dialogs of the serial devices: four COM port
// buttons and a row of baud rate buttons, loaded from the device's settings
// when the dialog opens and stored on OK. Each device's dialog gives its
// template, its buttons and its settings.
#pragma once

#include "kvui/CDialog.h"

class CKelvarinSettings;

struct SerialSetupLayout {
    UINT templateId;
    const char* portSetting;
    const char* baudSetting;
    UINT firstPortButton; // COM1; COM2 to COM4 follow
    const UINT* rateButtons;
    const long* rates; // the rate of each button, the first one 9600
    int rateCount;
    long unsetRate;  // the rate shown when none (or an unknown one) is stored
    UINT testButton; // "Test COM Port"
};

class CSerialSetupDlg : public CDialog {
public:
    CSerialSetupDlg(const SerialSetupLayout& layout, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The port (1 to 4) and rate chosen on screen, stored or not.
    int GetSelectedPort() const;
    long GetSelectedRate() const;

protected:
    CKelvarinSettings* m_pSettings = nullptr;

private:
    // The self test of the port and rate chosen on screen; the dialog stays.
    void OnTestPort();

    const SerialSetupLayout& m_layout;
};
