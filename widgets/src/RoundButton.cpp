/*
 * Runs an owner-drawn button window whose look comes from three bitmaps. Create makes a small
 * placeholder window and SetBitmaps then loads the pictures and gives the window its real size.
 * Painting starts when the parent reflects WM_DRAWITEM back: ProcessWindowMessage hands the
 * request to Draw, which picks a bitmap from the item state and copies it unscaled. Until a bitmap
 * has loaded, Draw leaves the surface alone.
 */
#include "kvwidgets/RoundButton.h"

namespace kvwidgets {

HRESULT CRoundButton::Create(HWND parent, UINT id) {
    if (!parent)
        return E_FAIL;
    // Draw compares this stored value with the CtlID of a request, so it must stay equal to the id
    // the window is created with.
    m_id = id ? id : static_cast<UINT>(reinterpret_cast<UINT_PTR>(this));
    const RECT rc{0, 0, 10, 10};
    return CWindowImpl::Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, m_id)
               ? S_OK
               : E_FAIL;
}

// The normal bitmap decides the size. If it fails to load, the earlier size stays; if one of the
// others fails, the window is still resized but the result is E_FAIL.
HRESULT CRoundButton::SetBitmaps(UINT normal, UINT pressed, UINT disabled, HINSTANCE module) {
    HINSTANCE from = module ? module : kvatl::ModuleInstance();
    auto load = [from](UINT id) {
        return static_cast<HBITMAP>(
            ::LoadImageW(from, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    };
    m_normal.reset(load(normal));
    m_pressed.reset(load(pressed));
    m_disabled.reset(load(disabled));
    BITMAP info{};
    if (!m_normal || !::GetObjectW(m_normal.get(), sizeof info, &info))
        return E_FAIL;
    m_width = info.bmWidth;
    m_height = info.bmHeight;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_width, m_height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    return (m_pressed && m_disabled) ? S_OK : E_FAIL;
}

void CRoundButton::SetPosition(int x, int y) {
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CRoundButton::SetCursor(HCURSOR cursor) {
    // The cursor belongs to the window class, so this changes it for the other windows of that
    // class too.
    if (cursor && m_hWnd)
        ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

void CRoundButton::Draw(const DRAWITEMSTRUCT& item) const {
    if (item.CtlID != m_id || item.CtlType != ODT_BUTTON)
        return;
    // The disabled state first: a held disabled button still looks disabled.
    HBITMAP bitmap = (item.itemState & ODS_DISABLED)   ? m_disabled.get()
                     : (item.itemState & ODS_SELECTED) ? m_pressed.get()
                                                       : m_normal.get();
    if (!bitmap)
        return;
    // The palette has to be selected and realized before the copy for its colours to apply; the
    // previous one goes back afterwards because the DC is borrowed from the request.
    HPALETTE oldPalette = nullptr;
    if (m_palette) {
        oldPalette = ::SelectPalette(item.hDC, m_palette, TRUE);
        ::RealizePalette(item.hDC);
    }
    if (HDC memory = ::CreateCompatibleDC(item.hDC)) {
        // The bitmap must be selected out again before the memory DC goes, as GDI does not delete
        // a bitmap that is still selected into a DC.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(item.hDC, 0, 0, m_width, m_height, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    if (oldPalette)
        ::SelectPalette(item.hDC, oldPalette, TRUE);
}

BOOL CRoundButton::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case OCM__BASE + WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        lResult = TRUE;
        return TRUE;
    // Swallowing key presses keeps the standard button code from seeing them, so the space bar
    // does not push the button.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        lResult = 0;
        return TRUE;
    case WM_LBUTTONDBLCLK:
        // A fast second click presses the button again.
        lResult = DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
        return TRUE;
    // Reflected messages with no use here get default handling under their plain number: OCM__BASE
    // + WM_COMMAND is passed on as WM_COMMAND.
    case OCM__BASE + WM_COMMAND:
    case OCM__BASE + WM_CTLCOLORBTN:
    case OCM__BASE + WM_CTLCOLORSTATIC:
    case OCM__BASE + WM_COMPAREITEM:
    case OCM__BASE + WM_DELETEITEM:
    case OCM__BASE + WM_MEASUREITEM:
    case OCM__BASE + WM_NOTIFY:
    case OCM__BASE + WM_PARENTNOTIFY:
    case OCM__BASE + WM_VKEYTOITEM:
    case OCM__BASE + WM_CHARTOITEM:
        lResult = ::DefWindowProcW(hWnd, msg - OCM__BASE, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kvwidgets
