// CReadinessWarningDlg (dialog 392): not all I/M readiness tests have
// completed, with the choice not to be warned again. OK ends it with 1 and
// reads the check box; Abort ends it with 3.
#pragma once

#include "kvatlwin/DialogImpl.h"

namespace obdcontrol {

class CReadinessWarningDlg : public kvatl::CDialogImpl {
public:
    CReadinessWarningDlg();
    // Runs modally on the owner.
    INT_PTR Run(HWND owner);
    BOOL IsActive() const { return m_active; }
    // The check box "Do not display this warning in the future" at OK.
    BOOL DoNotShowAgain() const { return m_doNotShowAgain; }
    void Abort();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    BOOL m_active = FALSE;
    BOOL m_doNotShowAgain = FALSE;
};

} // namespace obdcontrol
