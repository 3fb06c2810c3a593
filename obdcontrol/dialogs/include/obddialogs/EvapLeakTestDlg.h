// CEvapLeakTestDlg (dialog 297): asks before the conditions of the
// evaporative-system leak test are enabled (service $08), then shows an
// animation while the controller works, and finally the controller's result.
// "Yes, Enable" posts 1150; "Cancel" while running sends 1151 and leaves
// the rest to the controller. End values: 1 closed without starting,
// dismissed or cancelled, 0 success closed, 2 result closed.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "GifAnimation.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

class CEvapLeakTestDlg : public kvatl::CDialogImpl {
public:
    enum Phase { kAsking = 0, kRunning = 1, kDone = 2 };

    CEvapLeakTestDlg();
    ~CEvapLeakTestDlg() override;
    CEvapLeakTestDlg(const CEvapLeakTestDlg&) = delete;
    CEvapLeakTestDlg& operator=(const CEvapLeakTestDlg&) = delete;

    void SetOwner(HWND owner) { owner_ = owner; }
    INT_PTR Run(HWND parent);

    void ShowResult(const wchar_t* text);
    void ShowResultId(UINT id);
    void ShowSuccessId(UINT id);
    void SetDetailLines(const CWString* lines, int count);
    void Finish();
    void Dismiss();

    BOOL IsActive() const { return active_; }
    Phase GetPhase() const { return phase_; }
    INT_PTR Result() const { return result_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog(HWND hWnd);
    void OnYes();
    void OnCancel();
    void EnterDone(const wchar_t* text, HICON icon, INT_PTR result);
    void RestoreCursor();
    void SetIcon(HICON icon);

    HWND owner_ = nullptr;
    BOOL active_ = FALSE;
    Phase phase_ = kAsking;
    INT_PTR result_ = 2;
    HCURSOR savedCursor_ = nullptr;
    CGifAnimation animation_;
    RECT yesRect_{}, cancelRect_{}, detailRect_{};
    int initialWidth_ = 0, initialHeight_ = 0;
    HICON doneIcon_ = nullptr;
    // Nothing in the control sets it: failures show the error icon.
    BOOL warning_ = FALSE;
};

} // namespace obdcontrol
