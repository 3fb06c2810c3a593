// Where a printed capture lands: its size in twips at the screen's pixels per
// inch, shrunk to the area with its proportions kept, or sent to a new page.
#include "record/WBitsBannerText.h"
#include "record/WBitsPrintFit.h"

#include <gtest/gtest.h>

namespace {

using dnvwbits::FitPrint;

// Image sizes are in pixels; the area and the resulting width and height are in twips, 1440 to the
// inch.
struct FitCase {
    const char* what;
    long imageW, imageH, ppiX, ppiY, areaW, areaH;
    bool fullPage;
    // Both flags are set when the image has to wait for the next page; no size is given then.
    bool valid, more;
    long width, height;
};

TEST(PrintFit, ImagesKeepTheirSizeShrinkToTheAreaOrGoToTheNextPage) {
    // 320 by 360 pixels at 96 per inch are 4800 by 5400 twips. An area 2400 wide halves both, to
    // 2400 by 2700. On a full page 1800 high the width becomes 4800 * 1800 / 5400 = 1600. In the
    // 1000 by 1000 case 4800 by 4200 first shrinks to about 1142 by 1000, still too wide, and then
    // to 1000 by 875.
    const FitCase cases[] = {
        {"fits at its own size", 320, 360, 96, 96, 10000, 10000, false, true, false, 4800, 5400},
        {"a narrow area shrinks the width first", 320, 360, 96, 96, 2400, 10000, false, true, false,
         2400, 2700},
        {"too low without full page: next page", 320, 360, 96, 96, 10000, 1000, false, true, true,
         0, 0},
        {"too low on a full page: shrunk to the height", 320, 360, 96, 96, 10000, 1800, true, true,
         false, 1600, 1800},
        {"shrunk to the height and then the width", 320, 280, 96, 96, 1000, 1000, true, true, false,
         1000, 875},
        {"other pixels per inch", 320, 280, 192, 96, 10000, 10000, false, true, false, 2400, 4200},
        {"a one-pixel image", 1, 360, 96, 96, 10000, 10000, true, false, false, 0, 0},
        {"no area width", 320, 360, 96, 96, 0, 10000, true, false, false, 0, 0},
        {"no pixels per inch", 320, 360, 0, 96, 10000, 10000, true, false, false, 0, 0},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = FitPrint(c.imageW, c.imageH, c.ppiX, c.ppiY, c.areaW, c.areaH, c.fullPage);
        EXPECT_EQ(fit.valid, c.valid);
        EXPECT_EQ(fit.morePages, c.more);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
    }
}

} // namespace

namespace {

TEST(BannerText, TheCaptureTimeReadsDayMonthYearAndTwentyFourHourTime) {
    const struct {
        // The fields run year, month, day of the week, day, then the time, so the third number
        // does not appear in the text.
        SYSTEMTIME when;
        const wchar_t* text;
    } cases[] = {
        {{2026, 12, 2, 29, 13, 5, 9, 0}, L"29 December 2026 13:05:09"},
        {{2027, 3, 1, 1, 0, 0, 0, 0}, L"01 March 2027 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dnvwbits::BannerTimeText(c.when), c.text);
}

} // namespace
