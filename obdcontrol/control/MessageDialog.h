// The control's message dialog: a text and up to three buttons. The style's
// low four bits choose the buttons (0 OK; 4 Yes and No; 3 Yes, No and
// Cancel). With Yes and No it returns 6 for Yes and 7 for No or closing;
// otherwise 1 for the first button, 7 for No and 2 for Cancel or closing;
// 3 when the control ended it.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include <string>

class CMessageDlg : public kvatl::CDialogImpl {
public:
    CMessageDlg();
    INT_PTR Run(HWND owner, UINT messageId, UINT style);
    bool IsOpen() const { return open_; }
    void Abort() {
        if (open_ && m_hWnd)
            EndDialog(3);
    }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    bool open_ = false;
    UINT messageId_ = 0;
    UINT buttons_ = 0;
};
