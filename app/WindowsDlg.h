// The Windows dialog of the Window menu: every open window of the frame by
// its title; the chosen one is brought to the front.
#pragma once

#include "kvui/CDialog.h"
#include "kvui/CFrameWnd.h"

#include <vector>

class CKelvarinSettings;
class CMDIFrameWnd;

class CWindowsDlg : public CDialog {
public:
    CWindowsDlg(CMDIFrameWnd* frame, CKelvarinSettings* settings);
    ~CWindowsDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnListDoubleClick();

    CMDIFrameWnd* m_pFrame;
    CKelvarinSettings* m_pSettings;
    std::vector<HWND> m_windows; // in list order
};
