// CClearEmissionsDlg (dialog 294): asks before the emissions-related
// diagnostic information is cleared (service $04), then shows an animation
// while the controller clears, and finally the controller's result with an
// icon, optional per-ECU detail lines and "Close". "Yes, Clear" posts the
// start message (1147, or 1196 when the controller sets it); "Cancel" while
// running sends 1148 once. End values: 1 closed without starting or
// dismissed, 0 success closed, 3 result closed, 2 cancelled while running.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "GifAnimation.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

class CClearEmissionsDlg : public kvatl::CDialogImpl {
public:
    enum Phase { kAsking = 0, kRunning = 1, kCancelling = 2, kDone = 3 };

    CClearEmissionsDlg();
    ~CClearEmissionsDlg() override;
    CClearEmissionsDlg(const CClearEmissionsDlg&) = delete;
    CClearEmissionsDlg& operator=(const CClearEmissionsDlg&) = delete;

    // The window that receives the start and cancel messages.
    void SetOwner(HWND owner) { owner_ = owner; }
    void SetStartMessage(UINT message) { startMessage_ = message; }
    UINT StartMessage() const { return startMessage_; }
    // Runs modally on the owner window given.
    INT_PTR Run(HWND parent);

    void ShowResult(const wchar_t* text);
    void ShowResultId(UINT id);
    void ShowSuccess(const wchar_t* text);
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
    void EnterDone(const wchar_t* text, HICON icon, INT_PTR result, bool showDetail);
    void StopAnimation();
    void RestoreCursor();
    void SetIcon(HICON icon);

    HWND owner_ = nullptr;
    UINT startMessage_;
    BOOL active_ = FALSE;
    Phase phase_ = kAsking;
    INT_PTR result_ = 3;
    HCURSOR savedCursor_ = nullptr;
    CGifAnimation animation_;
    RECT yesRect_{}, cancelRect_{}, detailRect_{};
    int listTop_ = 0;
    HICON doneIcon_ = nullptr;
};

} // namespace obdcontrol
