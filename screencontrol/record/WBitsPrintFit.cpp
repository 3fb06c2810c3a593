/*
 * Works out the printed size of an image in twips, 1440 to the inch: 640 pixels at 96 ppi become
 * 9600.
 */
#include "record/WBitsPrintFit.h"

namespace dnvwbits {

PrintFit FitPrint(long imageWidth, long imageHeight, long ppiX, long ppiY, long areaWidth,
                  long areaHeight, bool fullPage) noexcept {
    PrintFit fit;
    if (areaWidth <= 0 || imageWidth <= 1 || imageHeight <= 1 || ppiX <= 0 || ppiY <= 0)
        return fit;
    const double ratio = static_cast<double>(imageHeight) / imageWidth;
    long width = imageWidth * 1440 / ppiX;
    long height = imageHeight * 1440 / ppiY;
    if (width > areaWidth) {
        width = areaWidth;
        height = static_cast<long>(width * ratio);
    }
    fit.valid = true;
    if (!fullPage && height > areaHeight) {
        fit.morePages = true;
        return fit;
    }
    if (height > areaHeight) {
        height = areaHeight;
        width = static_cast<long>(height / ratio);
        // Possible when ppiX and ppiY differ, as ratio counts pixels: 1000 x 1000 at 200 by 100
        // ppi in an area of 8000 x 10000 gets width 10000 here, then ends as 8000 x 8000.
        if (width > areaWidth) {
            width = areaWidth;
            height = static_cast<long>(width * ratio);
        }
    }
    fit.width = width;
    fit.height = height;
    return fit;
}

} // namespace dnvwbits
