// Window pieces the control's bars, dialogs and notes window share: a
// track bar's range and the value a scroll code names, a window centred
// over its owner inside the work area, and button tooltips.
#pragma once

#include <windows.h>

#include <string>

namespace kvlink {

void SetTrackRange(HWND slider, long minimum, long maximum);
void GetTrackRange(HWND slider, long* minimum, long* maximum);
// The value a WM_HSCROLL code names: the position for TB_LINEUP to
// TB_THUMBTRACK, the minimum for TB_TOP, the maximum for TB_BOTTOM; false
// for the other codes.
bool ScrolledValue(HWND slider, WPARAM wParam, long* value);

// Over the owner, or the work area without one, and kept inside it.
void CentreOver(HWND window, HWND owner);

HWND MakeTooltip(HWND owner, HINSTANCE instance);
// The tooltip watches the tool's mouse messages itself and keeps a copy of
// the text.
void AddTooltip(HWND tooltip, HWND owner, HWND tool, const std::wstring& text);

} // namespace kvlink
