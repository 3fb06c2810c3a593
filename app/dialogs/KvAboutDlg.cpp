/*
 * Fills the about box from the string table and the application object when it opens. The title
 * found there serves both as the caption and as the start of the version line.
 */
#include "KvAboutDlg.h"

#include "areas/kelvarin_ids.h"

#include "kvui/CWinApp.h"

const char CKvAboutDlg::kVersionNumber[] = "5.11.9.0";

CKvAboutDlg::CKvAboutDlg() : CDialog(IDD_KV_ABOUTBOX) {
    MapMessage(WM_HELP, &CKvAboutDlg::OnHelp);
}

CString CKvAboutDlg::FormatVersionText(const CString& title, const CString& versionWord,
                                       LPCSTR buildDate, LPCSTR buildTime) {
    CString text;
    text.Format("%s  %s  %s\n(%s %s)", static_cast<LPCSTR>(title), static_cast<LPCSTR>(versionWord),
                kVersionNumber, buildDate, buildTime);
    return text;
}

BOOL CKvAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString text;
    text.LoadString(IDS_KV_ABOUT_OWNERSHIP);
    SetDlgItemText(IDC_KV_ABOUT_OWNERSHIP, text);

    // The application object's title; the product title when there is none.
    CString title;
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName)
        title = app->m_pszAppName;
    else
        title.LoadString(IDS_PRODUCT_TITLE);
    SetWindowText(title);

    CString versionWord;
    versionWord.LoadString(IDS_KV_ABOUT_VERSION);
    // Both macros carry the moment this source file was compiled, so a build that recompiles only
    // other files keeps the old time.
    SetDlgItemText(IDC_KV_ABOUT_TITLE, FormatVersionText(title, versionWord, __DATE__, __TIME__));

    text.LoadString(IDS_KV_ABOUT_LEGAL);
    SetDlgItemText(IDC_KV_ABOUT_LEGAL, text);
    return TRUE;
}
