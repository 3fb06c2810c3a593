// Small helpers over a dialog's children: their rectangles in the dialog's
// client coordinates, moves that keep the z-order, showing and hiding.
#pragma once

#include <windows.h>

#include "obdshared/CWString.h"

namespace obdcontrol {

inline RECT ChildRect(HWND dialog, int id) {
    RECT rc{};
    if (HWND child = ::GetDlgItem(dialog, id)) {
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

inline void MoveChild(HWND dialog, int id, int x, int y) {
    if (HWND child = ::GetDlgItem(dialog, id))
        ::SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

inline void ShowChild(HWND dialog, int id, bool show) {
    if (HWND child = ::GetDlgItem(dialog, id))
        ::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
}

inline int Width(const RECT& rc) {
    return rc.right - rc.left;
}

inline int Height(const RECT& rc) {
    return rc.bottom - rc.top;
}

// The edit's text joined from lines, each followed by CR LF, then scrolled
// down by its line count so that the last line shows.
void SetEditLines(HWND edit, const CWString* lines, int count);
// Whether the edit holds text (its first 260 characters are read).
bool EditHoldsText(HWND edit);

} // namespace obdcontrol
