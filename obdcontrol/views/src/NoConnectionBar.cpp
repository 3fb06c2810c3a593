#include "NoConnectionBar.h"

#include "ViewIds.h"

#include "obdshared/CWString.h"

#include <algorithm>

namespace obdcontrol {

namespace {
constexpr UINT kVehicleSelectPopup = 1183;
} // namespace

CNoConnectionBar::CNoConnectionBar(kvatl::CMessageMap* owner, HWND control)
    : kvatl::CDialogImpl(IDD_NO_CONNECTION_BAR), owner_(owner), control_(control) {}

CNoConnectionBar::~CNoConnectionBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

BOOL CNoConnectionBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(hWnd, GWLP_ID, IDD_NO_CONNECTION_BAR);
        text_ = ::GetDlgItem(hWnd, IDC_NO_CONNECTION_TEXT);
        if (text_) {
            ::SetWindowTextW(text_, CWString(IDS_NO_VEHICLE_CONNECTION).c_str());
            ::GetWindowRect(text_, &textRect_);
            ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&textRect_), 2);
        }
        lResult = TRUE;
        return TRUE;
    case WM_SIZE: {
        const int w = LOWORD(lParam), h = HIWORD(lParam);
        if (!text_ || w == 0 || h == 0)
            break;
        const int width = textRect_.right - textRect_.left;
        const int x = std::max(3, w - width - 3);
        ::MoveWindow(text_, x, textRect_.top, width, textRect_.bottom - textRect_.top, TRUE);
        lResult = 0;
        return TRUE;
    }
    case WM_RBUTTONUP:
        ::PostMessageW(control_, kVehicleSelectPopup, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        text_ = nullptr;
        return FALSE;
    default:
        break;
    }
    return owner_ ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                 kMapNoConnectionBar)
                  : FALSE;
}

} // namespace obdcontrol
