/*
 * Paints a static control as a block of one colour with its text centred, as long as highlighted
 * is set. Otherwise paint and erase messages are returned unhandled, so the control draws itself.
 * Changing the flag or the colour repaints nothing; the caller has to invalidate the window.
 */
#include "ColorStatic.h"

namespace obdcontrol {

namespace {

void FillWithColour(HDC dc, const RECT& rc, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    if (!brush)
        return;
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
}

} // namespace

void CColorStatic::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    // Longer texts are cut to 255 characters and the terminator.
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    // The device context's own font and text colour: the static's font is
    // not selected.
    FillWithColour(dc, rc, colour);
    const COLORREF oldBack = ::SetBkColor(dc, colour);
    ::DrawTextW(dc, text, -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::SetBkColor(dc, oldBack);
    ::EndPaint(hWnd, &ps);
}

BOOL CColorStatic::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    // Reflected messages are answered whether or not the highlight is on.
    if (kvatl::DefaultReflectionHandler(hWnd, msg, wParam, lParam, lResult))
        return TRUE;
    if (!highlighted)
        return FALSE;
    switch (msg) {
    // Erasing with the paint colour avoids a flash of another background; the result 1 reports it
    // as done.
    case WM_ERASEBKGND: {
        RECT rc{};
        ::GetClientRect(hWnd, &rc);
        FillWithColour(reinterpret_cast<HDC>(wParam), rc, colour);
        lResult = 1;
        return TRUE;
    }
    case WM_PAINT:
        Paint(hWnd);
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
