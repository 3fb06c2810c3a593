// "No TWAIN Driver Installed": shown instead of the camera view when the kit
// reports no source. Its Help button (also reached with Escape) opens the
// TWAIN driver help and leaves the dialog open.
#pragma once

#include "kvui/CDialog.h"

class CNoTwainDriverDlg : public CDialog {
public:
    explicit CNoTwainDriverDlg(CWnd* parent = nullptr);
    void OnCancel() override { OnHelpButton(); }

private:
    void OnHelpButton();
    LRESULT OnHelpKey(WPARAM, LPARAM);
};
