// Print Setup of the program's own documents: the system's printer choice
// plus what a printed report holds and whether it is detailed. The content
// choices live in the per-user settings; the orientation lives in the
// application's printer defaults for the rest of the run.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CButton.h"
#include "kvui/CFileDialog.h"

class CKelvarinSettings;

// The application's printer defaults (device names and mode), made from the
// system's default printer on first use or set by Print Setup. FALSE when
// there are none (no printer). The handles stay the application's.
BOOL GetPrinterDeviceDefaults(PRINTDLG* pd);
// Takes over the blocks (either may be NULL) as the application's defaults.
void SetPrinterDeviceDefaults(HGLOBAL devNames, HGLOBAL devMode);
// Copies of the defaults for a print job or a dialog (the caller frees them);
// FALSE when there are none.
BOOL CopyPrinterDeviceDefaults(HGLOBAL* devNames, HGLOBAL* devMode);

// After OK in a print setup dialog: its blocks become the application's
// defaults (taken over from the dialog), with the program's orientation
// choice kept in them.
void AdoptPrintSetupChoice(CPrintDialog& dlg);

class CKVWPrintSetupDlg : public CPrintDialog {
public:
    explicit CKVWPrintSetupDlg(BOOL setupOnly = TRUE, DWORD flags = 0, CWnd* parent = nullptr);

    // DMORIENT_PORTRAIT (1) or DMORIENT_LANDSCAPE (2) of the application's
    // printer defaults; portrait without defaults.
    static int GetPrinterOrientation();
    // Nothing without defaults.
    static void SetPrinterOrientation(int orientation);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    bool m_bDetailed = true;
    bool m_bLandscape = false;

private:
    struct ContentBox {
        int id;
        const char* setting;
    };
    static const ContentBox kContentBoxes[10];

    void OnSummary();
    void OnDetailed();
    void OnPortrait();
    void OnLandscape();
    void SyncRadioButtons();

    CButton m_summary, m_detailed, m_portrait, m_landscape;
    CButton m_boxes[10];
    CKelvarinSettings* m_settings;
};
