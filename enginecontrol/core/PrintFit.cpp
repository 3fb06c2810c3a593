#include "PrintFit.h"

#include <cstdint>

namespace kvanalyzer {

namespace {

int Scale(int value, int num, int den) {
    return static_cast<int>(static_cast<std::int64_t>(value) * num / den);
}

} // namespace

PrintFit FitPrintPicture(const PrintFitInput& in) {
    PrintFit fit;
    fit.reached = in.top;
    const int rectWidth = in.right - in.left;
    if (rectWidth <= 0)
        return fit;
    int rectHeight = in.bottom - in.top;
    const bool upward = rectHeight < 0;
    if (upward)
        rectHeight = -rectHeight;
    if (in.bitmapWidth <= 1 || in.bitmapHeight <= 1 || in.dpiX <= 0 || in.dpiY <= 0)
        return fit;

    int width = Scale(in.bitmapWidth, 1440, in.dpiX);
    int height = Scale(in.bitmapHeight, 1440, in.dpiY);
    auto fitWidth = [&] {
        if (width > rectWidth) {
            width = rectWidth;
            height = Scale(rectWidth, in.bitmapHeight, in.bitmapWidth);
        }
    };
    fitWidth();
    if (height > rectHeight) {
        if (!in.fullPage && !in.atPageTop) {
            fit.result = PrintFitResult::MorePages;
            return fit;
        }
        height = rectHeight;
        width = Scale(rectHeight, in.bitmapWidth, in.bitmapHeight);
    }
    fitWidth();
    fit.result = PrintFitResult::Draw;
    fit.width = width;
    fit.height = upward ? -height : height;
    fit.reached = upward ? in.top - height : in.top + height;
    return fit;
}

} // namespace kvanalyzer
