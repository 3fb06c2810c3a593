// CEvapLeakTestDlg (dialog 297): asks before the conditions of the
// evaporative-system leak test are enabled (service $08), then shows an
// animation while the controller works, and finally the controller's result.
// "Yes, Enable" posts 1150; "Cancel" while running sends 1151 and leaves
// the rest to the controller. End values: 1 closed without starting,
// dismissed or cancelled, 0 success closed, 2 result closed.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include "GifAnimation.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

class CEvapLeakTestDlg : public kvatl::CDialogImpl {
public:
    enum Phase { kAsking = 0, kRunning = 1, kDone = 2 };

    CEvapLeakTestDlg();
    CEvapLeakTestDlg(const CEvapLeakTestDlg&) = delete;
    CEvapLeakTestDlg& operator=(const CEvapLeakTestDlg&) = delete;

    void SetOwner(HWND owner) { m_owner = owner; }
    INT_PTR Run(HWND parent);

    void ShowResult(const wchar_t* text);
    void ShowResultId(UINT id);
    void ShowSuccessId(UINT id);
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
    void EnterDone(const wchar_t* text, HICON icon, INT_PTR result);
    void RestoreCursor();
    void SetIcon(HICON icon);

    HWND m_owner = nullptr;
    BOOL m_active = FALSE;
    Phase m_phase = kAsking;
    INT_PTR m_result = 2;
    HCURSOR m_savedCursor = nullptr;
    CGifAnimation m_animation;
    RECT m_yesRect{}, m_cancelRect{}, m_detailRect{};
    int m_initialWidth = 0, m_initialHeight = 0;
    // The done icon the dialog's static shows; it lives as long as this
    // object, past the dialog's window.
    kvcom::unique_hicon m_doneIcon;
    // Nothing in the control sets it: failures show the error icon.
    BOOL m_warning = FALSE;
};

} // namespace obdcontrol
