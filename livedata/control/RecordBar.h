// The live record bar (dialog 225): Record, Stop, Pause and Trigger Setup,
// the position slider and the status field. Its slider goes to the frame
// it is moved to; its buttons' commands go to the control's window.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include <functional>
#include <string>

namespace kvlink {

class CRecordBar : public kvatl::CDialogImpl {
public:
    CRecordBar();
    ~CRecordBar() override;
    HWND Create(HWND parent, HWND owner, std::function<void(long)> goToFrame);

    void GetRange(long* minimum, long* maximum) const;
    void SetRange(long minimum, long maximum);
    void SetPosition(long position);
    // The status text, shown in the ANSI code page.
    void SetText(const std::wstring& text);
    // Each button is enabled when its bit is in both masks.
    void SetButtonStates(unsigned available, unsigned enabled);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    HWND m_owner = nullptr;
    std::function<void(long)> m_goToFrame;
};

} // namespace kvlink
