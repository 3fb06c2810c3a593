/*
 * Offers each message of map 0 to m_owner first, under m_ownerMapId, so the owner can override the
 * control; what it leaves unhandled goes on to CReportCtrl.
 */
#include "obdsnaplists/OwnerRoutedReportCtrl.h"

namespace obdcontrol {

BOOL COwnerRoutedReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (m_owner && m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, m_ownerMapId))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 0) ? TRUE : FALSE;
}

} // namespace obdcontrol
