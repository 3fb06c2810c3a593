// Printing the screen picture into a page's rectangle, recorded in an
// enhanced metafile: drawn when it fits, more pages asked for without drawing
// when it does not, and the more-pages flag written on every success.
#include "ScreenPrinter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvanalyzer;

namespace {

int CALLBACK CountStretches(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM count) {
    if (record->iType == EMR_STRETCHDIBITS)
        ++*reinterpret_cast<int*>(count);
    return 1;
}

TEST(ScreenPrinter, ThePictureIsDrawnOrWaitsForTheNextPage) {
    HDC screenDc = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screenDc, 64, 40); // 960 x 600 twips at 96 dpi
    ::ReleaseDC(nullptr, screenDc);
    ASSERT_NE(nullptr, picture);
    const struct {
        const char* name;
        RECT rect;
        BOOL fullPage;
        bool atPageTop;
        HRESULT hr;
        BOOL more;
        long reached;
        int draws;
    } cases[] = {
        {"fits", {0, 0, 2000, 2000}, FALSE, false, S_OK, FALSE, 600, 1},
        {"too low", {0, 1500, 2000, 2000}, FALSE, false, S_OK, TRUE, 1500, 0},
        {"full page", {0, 1500, 2000, 2000}, TRUE, false, S_OK, FALSE, 2000, 1},
        {"taller than the page", {0, 0, 2000, 300}, FALSE, true, S_OK, FALSE, 300, 1},
        {"no width", {100, 0, 100, 2000}, FALSE, false, E_FAIL, FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, dc);
        BOOL more = 7;
        long reached = -1;
        EXPECT_EQ(c.hr, PrintScreenPicture(dc, picture, {c.rect, c.fullPage, c.atPageTop, 96, 96},
                                           &more, &reached));
        HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
        int draws = 0;
        ::EnumEnhMetaFile(nullptr, metafile, &CountStretches, &draws, nullptr);
        ::DeleteEnhMetaFile(metafile);
        EXPECT_EQ(c.more, more);
        EXPECT_EQ(c.reached, reached);
        EXPECT_EQ(c.draws, draws);
    }
    ::DeleteObject(picture);
}

} // namespace
