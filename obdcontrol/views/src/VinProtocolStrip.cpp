#include "VinProtocolStrip.h"

#include "ViewIds.h"

#include <algorithm>

namespace obdcontrol {

namespace {
constexpr UINT kVinStripRightClick = 1186;
} // namespace

CVinProtocolStrip::CVinProtocolStrip(kvatl::CMessageMap* owner)
    : kvatl::CDialogImpl(IDD_VIN_STRIP), owner_(owner) {}

CVinProtocolStrip::~CVinProtocolStrip() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CVinProtocolStrip::SetTexts(const CWString& vin, const CWString& protocol) {
    if (vinValue_)
        ::SetWindowTextW(vinValue_, vin.c_str());
    if (protocolValue_)
        ::SetWindowTextW(protocolValue_, protocol.c_str());
}

void CVinProtocolStrip::Layout(int w, int h) {
    if (!m_hWnd || w == 0 || h == 0)
        return;
    const int y1 = std::max(1, (h - 2 * rowHeight_ - 1) / 2);
    const int y2 = h - y1 - rowHeight_;
    const int valueX = w - valueWidth_ - 3;
    const int labelX = valueX - labelWidth_ - 3;
    ::MoveWindow(vinValue_, valueX, y1, valueWidth_, rowHeight_, TRUE);
    ::MoveWindow(protocolValue_, valueX, y2, valueWidth_, rowHeight_, TRUE);
    ::MoveWindow(vinLabel_, labelX, y1, labelWidth_, rowHeight_, TRUE);
    ::MoveWindow(protocolLabel_, labelX, y2, labelWidth_, rowHeight_, TRUE);
}

BOOL CVinProtocolStrip::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        vinLabel_ = ::GetDlgItem(hWnd, IDC_VIN_LABEL);
        vinValue_ = ::GetDlgItem(hWnd, IDC_VIN_VALUE);
        protocolLabel_ = ::GetDlgItem(hWnd, IDC_PROTOCOL_LABEL);
        protocolValue_ = ::GetDlgItem(hWnd, IDC_PROTOCOL_VALUE);
        ::SetWindowLongPtrW(hWnd, GWLP_ID, IDD_VIN_STRIP);
        RECT rc{};
        ::GetClientRect(vinLabel_, &rc);
        rowHeight_ = rc.bottom;
        labelWidth_ = rc.right;
        ::GetClientRect(vinValue_, &rc);
        valueWidth_ = rc.right;
        lResult = TRUE;
        return TRUE;
    }
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
        ::PostMessageW(::GetParent(hWnd), kVinStripRightClick, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        vinLabel_ = vinValue_ = protocolLabel_ = protocolValue_ = nullptr;
        return FALSE;
    default:
        return owner_
                   ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapVinStrip)
                   : FALSE;
    }
}

} // namespace obdcontrol
