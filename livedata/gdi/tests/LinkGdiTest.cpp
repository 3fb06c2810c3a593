// Fonts and page placement on real device contexts: a bitmap scaled onto a
// page downward and upward, a page too short, and the contexts and bitmaps
// that give nothing to scale by.
#include "kvlink/LinkGdi.h"

#include <gtest/gtest.h>

using namespace kvlink;

namespace {

TEST(PagePlacement, ScalesCentresAndRefusesZeroes) {
    struct Case {
        RECT rect;
        long width, height;
        int dpiX, dpiY;
        bool shrink;
        HRESULT hr;
        bool more;
        RECT drawn;
        long bottom;
    } cases[] = {
        // 96 dpi: 20 x 10 pixels are 300 x 150 twips, centred in 600.
        {{0, 0, 600, 400}, 20, 10, 96, 96, false, S_OK, false, {150, 0, 450, 150}, 150},
        // Wider than the page: scaled to its width by whole percents.
        {{0, 0, 150, 400}, 20, 10, 96, 96, false, S_OK, false, {0, 0, 150, 75}, 75},
        // A negative page runs down as negative numbers.
        {{0, -100, 600, -500}, 20, 10, 96, 96, false, S_OK, false, {150, -100, 450, -250}, -250},
        // Too short without shrinking: a page of its own.
        {{0, 1000, 600, 1100}, 20, 10, 96, 96, false, S_OK, true, {0, 0, 0, 0}, 1000},
        // Too short with shrinking: the page's height.
        {{0, 0, 600, 75}, 20, 10, 96, 96, true, S_OK, false, {225, 0, 375, 75}, 75},
        {{0, 0, 600, 400}, 20, 10, 0, 96, false, E_FAIL, false, {0, 0, 0, 0}, 0},
        {{0, 0, 600, 400}, 20, 10, 96, 0, false, E_FAIL, false, {0, 0, 0, 0}, 0},
        {{0, 0, 600, 400}, 0, 10, 96, 96, false, E_FAIL, false, {0, 0, 0, 0}, 0},
        {{0, 0, 600, 400}, 20, 10, 100000, 96, false, E_FAIL, false, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        PagePlacement p;
        EXPECT_EQ(PlaceBitmapOnPage(c.rect, c.width, c.height, c.dpiX, c.dpiY, c.shrink, p), c.hr)
            << c.rect.top << " " << c.dpiX;
        if (FAILED(c.hr))
            continue;
        EXPECT_EQ(p.MorePages, c.more);
        EXPECT_EQ(p.Bottom, c.bottom);
        if (!c.more) {
            EXPECT_EQ(p.Drawn.left, c.drawn.left);
            EXPECT_EQ(p.Drawn.top, c.drawn.top);
            EXPECT_EQ(p.Drawn.right, c.drawn.right);
            EXPECT_EQ(p.Drawn.bottom, c.drawn.bottom);
        }
    }
}

struct Canvas {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 700, 700);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    Canvas() {
        RECT all{0, 0, 700, 700};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
};

// A red bitmap the size of 300 x 150 twips on the screen's context.
HBITMAP RedBitmap(HDC screen) {
    const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX),
              dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 300 * dpiX / 1440, 150 * dpiY / 1440);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, 1000, 1000};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &all, red);
    ::DeleteObject(red);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bmp;
}

TEST(ScaleBitmapToRect, DrawsDownwardUpwardOrNotAtAll) {
    Canvas page;
    HBITMAP red = RedBitmap(page.screen);
    BITMAP bm{};
    ::GetObjectW(red, sizeof bm, &bm);
    const int dpiX = ::GetDeviceCaps(page.screen, LOGPIXELSX);
    const int w = bm.bmWidth * 1440 / dpiX;
    ASSERT_GT(w, 0);

    short more = 0;
    long bottom = 0;
    ASSERT_EQ(ScaleBitmapToRect({0, 10, 600, 400}, red, page.screen, page.dc, 0, &more, &bottom),
              S_OK);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(::GetPixel(page.dc, 300, 20), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(page.dc, 5, 20), RGB(255, 255, 255)) << "centred across";
    EXPECT_EQ(::GetPixel(page.dc, 300, 5), RGB(255, 255, 255)) << "nothing above the top";

    // A negative page: the origin moved down so that negative numbers show;
    // the image runs from -10 to more negative numbers, up the context.
    Canvas upward;
    ::SetViewportOrgEx(upward.dc, 0, 650, nullptr);
    ASSERT_EQ(
        ScaleBitmapToRect({0, -10, 600, -600}, red, upward.screen, upward.dc, 0, &more, &bottom),
        S_OK);
    EXPECT_LT(bottom, -10);
    ::SetViewportOrgEx(upward.dc, 0, 0, nullptr);
    EXPECT_EQ(::GetPixel(upward.dc, 300, 650 - 20), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(upward.dc, 300, 650 - 5), RGB(255, 255, 255));

    Canvas shortPage;
    more = 0;
    bottom = 0;
    ASSERT_EQ(ScaleBitmapToRect({0, 500, 600, 510}, red, shortPage.screen, shortPage.dc, 0, &more,
                                &bottom),
              S_OK);
    EXPECT_EQ(more, -1);
    EXPECT_EQ(bottom, 500);
    for (int y = 500; y < 700; y += 10)
        ASSERT_EQ(::GetPixel(shortPage.dc, 300, y), RGB(255, 255, 255)) << "drawn at " << y;
    ::DeleteObject(red);
}

TEST(Fonts, FittingFontFreesItsTextAndLabelFontNeedsItsWindow) {
    Canvas c;
    HFONT tiny = CreateFittingFont(c.dc, {0, 0, 3, 2}, ::SysAllocString(L"No room at all"));
    ASSERT_NE(tiny, nullptr);
    LOGFONTW lf{};
    ::GetObjectW(tiny, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, 0);
    ::DeleteObject(tiny);
    HFONT none = CreateFittingFont(c.dc, {0, 0, 200, 40}, nullptr);
    EXPECT_NE(none, nullptr);
    ::DeleteObject(none);

    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HFONT label = CreateLabelFont(parent, c.dc, {0, 0, 200, 60});
    ASSERT_NE(label, nullptr);
    ::GetObjectW(label, sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_EQ(::GetWindow(parent, GW_CHILD), nullptr) << "the measuring window is gone";
    ::DeleteObject(label);
    ::DestroyWindow(parent);
    EXPECT_EQ(CreateLabelFont(nullptr, c.dc, {0, 0, 200, 60}), nullptr) << "a child needs a parent";
}

} // namespace
