// Prints the screen picture into the host's rectangle of a page (logical
// units taken as 1/1440 inch), scaled as FitPrintPicture says. The more-pages
// flag is always written: FALSE unless the picture waits for the next page.
#pragma once

#include <windows.h>

namespace kvanalyzer {

struct PrintRequest {
    RECT rect;
    BOOL fullPage;
    bool atPageTop; // the rectangle starts at the page's top
    int dpiX, dpiY; // of the screen the picture was made for
};

// E_FAIL for an empty width, a bitmap of 1 x 1 or less or no resolution;
// `bottomReached` is the rectangle's top unless the picture was drawn.
HRESULT PrintScreenPicture(HDC dc, HBITMAP screen, const PrintRequest& request, BOOL* more,
                           long* bottomReached);

} // namespace kvanalyzer
