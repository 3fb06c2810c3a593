#include "VinProtocolStrip.h"

#include "DataFrameIds.h"
#include "ViewIds.h"

#include <algorithm>

namespace obdcontrol {

namespace {} // namespace

CVinProtocolStrip::CVinProtocolStrip(kvatl::CMessageMap* owner)
    : kvatl::CDialogImpl(IDD_VIN_STRIP), m_owner(owner) {}

CVinProtocolStrip::~CVinProtocolStrip() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CVinProtocolStrip::SetTexts(const CWString& vin, const CWString& protocol) {
    if (m_vinValue)
        ::SetWindowTextW(m_vinValue, vin.c_str());
    if (m_protocolValue)
        ::SetWindowTextW(m_protocolValue, protocol.c_str());
}

void CVinProtocolStrip::Layout(int w, int h) {
    if (!m_hWnd || w == 0 || h == 0)
        return;
    const int y1 = std::max(1, (h - 2 * m_rowHeight - 1) / 2);
    const int y2 = h - y1 - m_rowHeight;
    const int valueX = w - m_valueWidth - 3;
    const int labelX = valueX - m_labelWidth - 3;
    ::MoveWindow(m_vinValue, valueX, y1, m_valueWidth, m_rowHeight, TRUE);
    ::MoveWindow(m_protocolValue, valueX, y2, m_valueWidth, m_rowHeight, TRUE);
    ::MoveWindow(m_vinLabel, labelX, y1, m_labelWidth, m_rowHeight, TRUE);
    ::MoveWindow(m_protocolLabel, labelX, y2, m_labelWidth, m_rowHeight, TRUE);
}

BOOL CVinProtocolStrip::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        m_vinLabel = ::GetDlgItem(hWnd, IDC_VIN_LABEL);
        m_vinValue = ::GetDlgItem(hWnd, IDC_VIN_VALUE);
        m_protocolLabel = ::GetDlgItem(hWnd, IDC_PROTOCOL_LABEL);
        m_protocolValue = ::GetDlgItem(hWnd, IDC_PROTOCOL_VALUE);
        ::SetWindowLongPtrW(hWnd, GWLP_ID, IDD_VIN_STRIP);
        RECT rc{};
        ::GetClientRect(m_vinLabel, &rc);
        m_rowHeight = rc.bottom;
        m_labelWidth = rc.right;
        ::GetClientRect(m_vinValue, &rc);
        m_valueWidth = rc.right;
        lResult = TRUE;
        return TRUE;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
        ::PostMessageW(::GetParent(hWnd), WM_OBD_VIN_STRIP_RIGHT_CLICK, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        m_vinLabel = m_vinValue = m_protocolLabel = m_protocolValue = nullptr;
        return FALSE;
    default:
        return m_owner
                   ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapVinStrip)
                   : FALSE;
    }
}

} // namespace obdcontrol
