// Where a printed capture goes on the page: at its on-screen size in twips,
// shrunk to the area's width, and either moved to a new page or shrunk to
// the area's height, always keeping its proportions.
#pragma once

namespace dnvwbits {

struct PrintFit {
    bool valid = false;     // false: nothing printable (E_FAIL)
    bool morePages = false; // the image goes on the next page; nothing drawn
    long width = 0, height = 0;
};

PrintFit FitPrint(long imageWidth, long imageHeight, long ppiX, long ppiY, long areaWidth,
                  long areaHeight, bool fullPage) noexcept;

} // namespace dnvwbits
