// The warning that not every readiness monitor has completed, with the
// user's choice to see it no more. OK ends it with 1; the control ends it
// with 3 when it closes its dialogs.
#pragma once

#include "kvatlwin/DialogImpl.h"

class CReadinessWarningDlg : public kvatl::CDialogImpl {
public:
    CReadinessWarningDlg();
    INT_PTR Run(HWND owner);
    bool IsOpen() const { return open_; }
    // The check box "Do not display this warning in the future" at OK.
    bool NoMoreWarnings() const { return noMoreWarnings_; }
    void Abort() {
        if (open_ && m_hWnd)
            EndDialog(3);
    }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    bool open_ = false;
    bool noMoreWarnings_ = false;
};
