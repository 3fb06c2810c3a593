// The about box: title, version and build time of this build, and the
// ownership and legal notices of the string table.
#pragma once

#include "kvui/CDialog.h"

class CKvAboutDlg : public CDialog {
public:
    CKvAboutDlg();
    BOOL OnInitDialog() override;

    // The version line: title, version, then the build's date and time in
    // the compiler's form on a second line.
    static CString FormatVersionText(const CString& title, const CString& versionWord,
                                     LPCSTR buildDate, LPCSTR buildTime);
    static const char kVersionNumber[];

private:
    LRESULT OnHelp(WPARAM, LPARAM) { return FALSE; }
};
