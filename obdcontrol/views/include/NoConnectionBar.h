// The "No Vehicle Connection" bar along the bottom of the vehicle selection
// view (dialog 374): its text right-aligned; a right click opens the
// vehicle select popup.
#pragma once

#include "kvatlwin/DialogImpl.h"

namespace obdcontrol {

class CNoConnectionBar : public kvatl::CDialogImpl {
public:
    CNoConnectionBar(kvatl::CMessageMap* owner, HWND control);
    ~CNoConnectionBar() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    kvatl::CMessageMap* m_owner;
    HWND m_control;
    HWND m_text = nullptr;
    RECT m_textRect{};
};

} // namespace obdcontrol
