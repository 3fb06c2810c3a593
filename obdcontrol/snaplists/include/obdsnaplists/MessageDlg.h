// CMessageDlg: the control's own message box (dialog 377). The style's low
// four bits choose the buttons (0 OK; 3 Yes, No and Cancel; 4 Yes and No;
// anything else the template's OK, No and Cancel), bits 4-7 the icon (0x10
// error, 0x30 warning, 0x40 information). End values: 6 Yes, 1 OK, 7 No,
// 2 Cancel, 3 taken away by Abort.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

// Places a dialog over the middle of its owner (whole on the owner's
// monitor); the control's templates have no place of their own.
void CentreOnOwner(HWND dialog);

class CMessageDlg : public kvatl::CDialogImpl {
public:
    CMessageDlg();
    CMessageDlg(const CMessageDlg&) = delete;
    CMessageDlg& operator=(const CMessageDlg&) = delete;

    // The text := that string; an id without a string keeps the text.
    void SetMessageId(UINT id);
    const CWString& Text() const { return m_text; }
    // Sets the text and style and runs the dialog modally on the owner.
    INT_PTR Run(HWND owner, UINT messageId, UINT style);
    // TRUE from WM_INITDIALOG until the dialog ends: one message at a time.
    BOOL IsActive() const { return m_active; }
    // Takes the message away (connection lost, control closing): ends with 3.
    void Abort();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // Message-box style bits, written by the caller before opening.
    UINT m_style = 1;

private:
    void OnInitDialog(HWND hWnd);
    void End(INT_PTR result);

    CWString m_text;
    kvcom::unique_hicon m_icon;
    BOOL m_active = FALSE;
};

} // namespace obdcontrol
