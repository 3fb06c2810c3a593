// The progress dialog (107) shown while the control waits for a tester: a
// text, a file-copy animation, and a progress bar once the tester tells how
// far it is. Message 1031 or 1040 ends it with the tester's value and result.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include <string>

namespace kvlink {

class CTesterProgressDlg : public kvatl::CDialogImpl {
public:
    static constexpr UINT kDoneMessage = 1031, kDoneMessage2 = 1040;

    CTesterProgressDlg();
    // Modal over `owner`, which gets the focus back when the dialog ends.
    INT_PTR Run(HWND owner);
    // Modeless, for a caller that pumps messages itself.
    HWND Create(HWND owner);

    // The animation gives way to a bar of 0..total at current.
    void Progress(long total, long current);
    void SetText(const std::wstring& text);

    HRESULT Result() const { return m_result; }
    long Value() const { return m_value; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void CloseClip();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    HWND m_owner = nullptr;
    HRESULT m_result = E_FAIL;
    long m_value = 0;
};

} // namespace kvlink
