#include "NoConnectionBar.h"

#include "ControlMessages.h"
#include "ViewIds.h"

#include "obdshared/CWString.h"

#include <algorithm>

namespace obdcontrol {

namespace {} // namespace

CNoConnectionBar::CNoConnectionBar(kvatl::CMessageMap* owner, HWND control)
    : kvatl::CDialogImpl(IDD_NO_CONNECTION_BAR), m_owner(owner), m_control(control) {}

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
        m_text = ::GetDlgItem(hWnd, IDC_NO_CONNECTION_TEXT);
        if (m_text) {
            ::SetWindowTextW(m_text, CWString(IDS_NO_VEHICLE_CONNECTION).c_str());
            ::GetWindowRect(m_text, &m_textRect);
            ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&m_textRect), 2);
        }
        lResult = TRUE;
        return TRUE;
    case WM_SIZE: {
        const int w = LOWORD(lParam), h = HIWORD(lParam);
        if (!m_text || w == 0 || h == 0)
            break;
        const int width = m_textRect.right - m_textRect.left;
        const int x = std::max(3, w - width - 3);
        ::MoveWindow(m_text, x, m_textRect.top, width, m_textRect.bottom - m_textRect.top, TRUE);
        lResult = 0;
        return TRUE;
    }
    case WM_RBUTTONUP:
        ::PostMessageW(m_control, WM_OBD_VEHICLE_SELECT_MENU, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        m_text = nullptr;
        return FALSE;
    default:
        break;
    }
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                   kMapNoConnectionBar)
                   : FALSE;
}

} // namespace obdcontrol
