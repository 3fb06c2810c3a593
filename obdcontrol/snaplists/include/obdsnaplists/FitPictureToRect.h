// Prints a window's bitmap into a box on a printer page (1440 units per inch,
// y pointing up, so box->bottom < box->top), made smaller to fit the box's
// width, and to its height when shrink is set.
#pragma once

#include <windows.h>

namespace obdcontrol {

// Printed: *pageState 0, *usedBottom the picture's bottom, *box the picture's
// rectangle, centred across the box given. Too tall without shrink: nothing
// printed, *pageState -1, *usedBottom the box top, *box unchanged.
// E_INVALIDARG for a missing argument or an empty box, E_OUTOFMEMORY when the
// pixels cannot be copied, E_FAIL when GDI refuses.
HRESULT FitPictureToRect(RECT* box, HBITMAP bitmap, HDC screen, HDC printer, short shrink,
                         short* pageState, int* usedBottom);

} // namespace obdcontrol
