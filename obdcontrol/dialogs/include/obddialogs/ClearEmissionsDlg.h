// CClearEmissionsDlg (dialog 294): asks before the emissions-related
// diagnostic information is cleared (service $04), then shows an animation
// while the controller clears, and finally the controller's result with an
// icon, optional per-ECU detail lines and "Close". "Yes, Clear" posts the
// start message (1147, or 1196 when the controller sets it); "Cancel" while
// running sends 1148 once. End values: 1 closed without starting or
// dismissed, 0 success closed, 3 result closed, 2 cancelled while running.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include "GifAnimation.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

class CClearEmissionsDlg : public kvatl::CDialogImpl {
public:
    enum Phase { kAsking = 0, kRunning = 1, kCancelling = 2, kDone = 3 };

    CClearEmissionsDlg();
    CClearEmissionsDlg(const CClearEmissionsDlg&) = delete;
    CClearEmissionsDlg& operator=(const CClearEmissionsDlg&) = delete;

    // The window that receives the start and cancel messages.
    void SetOwner(HWND owner) { m_owner = owner; }
    void SetStartMessage(UINT message) { m_startMessage = message; }
    UINT StartMessage() const { return m_startMessage; }
    // Runs modally on the owner window given.
    INT_PTR Run(HWND parent);

    void ShowResult(const wchar_t* text);
    void ShowResultId(UINT id);
    void ShowSuccess(const wchar_t* text);
    void SetDetailLines(const CWString* lines, int count);
    void Finish();
    void Dismiss();

    BOOL IsActive() const { return m_active; }
    Phase GetPhase() const { return m_phase; }
    INT_PTR Result() const { return m_result; }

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

    HWND m_owner = nullptr;
    UINT m_startMessage;
    BOOL m_active = FALSE;
    Phase m_phase = kAsking;
    INT_PTR m_result = 3;
    HCURSOR m_savedCursor = nullptr;
    CGifAnimation m_animation;
    RECT m_yesRect{}, m_cancelRect{}, m_detailRect{};
    int m_listTop = 0;
    // The done icon the dialog's static shows; it lives as long as this
    // object, past the dialog's window.
    kvcom::unique_hicon m_doneIcon;
};

} // namespace obdcontrol
