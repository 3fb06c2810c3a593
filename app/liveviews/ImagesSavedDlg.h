// "Engine Analyzer": every image of an upload was saved to disk.
#pragma once

#include "areas/kelvarin_ids.h"

#include "kvui/CDialog.h"
#include "shell/PathFunctions.h"

class CImagesSavedDlg : public CDialog {
public:
    explicit CImagesSavedDlg(CWnd* parent = nullptr) : CDialog(IDD_IMAGES_SAVED, parent) {
        MapMessage(WM_HELP, &CImagesSavedDlg::OnHelpKey);
    }

private:
    LRESULT OnHelpKey(WPARAM, LPARAM) {
        ShowHelpFile(m_hWnd);
        return TRUE;
    }
};
