#include "OddButton.h"

namespace adhoc {

void COddButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    m_nType = style & 0x0F;
    m_bCanBeDefault = TRUE;
    if (m_nType == BS_DEFPUSHBUTTON) {
        m_nType = BS_PUSHBUTTON;
        m_bIsDefault = TRUE;
    }
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~0x0F) | BS_OWNERDRAW);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL COddButton::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_GETDLGCODE) {
        LRESULT code = DefWindowProc(msg, wParam, lParam);
        if (IsRadioType())
            code |= DLGC_RADIOBUTTON;
        else if (m_bIsDefault)
            code |= DLGC_DEFPUSHBUTTON;
        else if (m_bCanBeDefault)
            code |= DLGC_UNDEFPUSHBUTTON;
        *result = code;
        return TRUE;
    }
    if (msg == BM_SETSTYLE) {
        const UINT type = static_cast<UINT>(wParam) & 0x0F;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            m_bIsDefault = type == BS_DEFPUSHBUTTON;
        // The window stays owner-drawn whatever the dialog manager asks.
        *result = DefWindowProc(msg, (wParam & ~0x0F) | BS_OWNERDRAW, lParam);
        return TRUE;
    }
    return CButton::OnWndMsg(msg, wParam, lParam, result);
}

} // namespace adhoc
