/*
 * Renders a format window outside its normal screen paint, through DrawTo at a given origin and
 * through PrintPage into a given box. Each goes into a memory DC, where pixels are probed, and
 * into an enhanced metafile, whose recorded texts and mapping mode are read back. The window's
 * PaintLog tells which kind of paint ran, so it is reset after the set-up and before the call
 * whose paints are counted. Tests that look for the text call ShowValue first, since it brings
 * 12.5 into the window.
 */
#include "TestFormatWindow.h"

#include <string>

using namespace obdcontrol;

using namespace formattest;

namespace {

// A 24-bit memory DC, white.
struct MemoryTarget {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Points into the DIB section's memory, which belongs to the bitmap and goes with it in the
    // destructor.
    void* bits = nullptr;
    int width, height;
    MemoryTarget(int w, int h) : width(w), height(h) {
        dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top row, which At relies on when it computes the
        // offset from y.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        // With 32 bits a pixel the rows have no padding, so a pixel lies at (y * width + x) * 4.
        bi.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
        RECT rc{0, 0, w, h};
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    // The bitmap has to be selected out of the DC before it can be deleted, which is why old was
    // kept.
    ~MemoryTarget() {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // GDI may batch its drawing, so it is flushed before the memory is read. The bytes lie in the
    // order blue, green, red, and the point must be inside the bitmap.
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        const auto* p = static_cast<const unsigned char*>(bits) + (y * width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
};

// An enhanced metafile recorded in the y-up 1440-per-inch mapping; the
// texts and rectangles it holds.
struct MetafileTarget {
    // Valid until Close, which turns the DC into a metafile, reads it and deletes it. There is no
    // destructor, so each user has to call Close.
    HDC dc;
    MetafileTarget() {
        dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ::SetMapMode(dc, MM_TWIPS);
    }
    struct Content {
        std::vector<std::wstring> texts;
        bool twips = false;
    };
    // Called for each record. It collects the wide texts and notes whether MM_TWIPS was set, and
    // its nonzero result keeps the enumeration going.
    static int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
        auto& c = *reinterpret_cast<Content*>(p);
        if (r->iType == EMR_EXTTEXTOUTW) {
            const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
            // offString counts bytes from the start of the record, and the length comes from
            // nChars, since the text need not end in a zero.
            const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) +
                                                                 t->emrtext.offString);
            c.texts.emplace_back(chars, t->emrtext.nChars);
        } else if (r->iType == EMR_SETMAPMODE) {
            c.twips |= reinterpret_cast<const EMRSETMAPMODE*>(r)->iMode == MM_TWIPS;
        }
        return 1;
    }
    Content Close() {
        HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
        Content c;
        ::EnumEnhMetaFile(nullptr, emf, &Record, &c, nullptr);
        ::DeleteEnhMetaFile(emf);
        return c;
    }
};

// Compares whole strings, so a text that was drawn in two pieces would not be found.
bool Has(const std::vector<std::wstring>& texts, const std::wstring& t) {
    for (const auto& s : texts)
        if (s == t)
            return true;
    return false;
}

// The info maps the raw value 7 to 12.5, and the frame carries that 7 for the window's item. A
// failed assertion here leaves this helper but not the calling test.
void ShowValue(Host& h) {
    h.info->values = {{7, 12.5}};
    h.data.AddFrame(1, {{kEcuA, {{kDdp, 7}}}});
    ASSERT_TRUE(h.wnd->RefreshValue());
    ASSERT_EQ(h.wnd->GetValueText(), L"12.5");
}

TEST(FormatDrawing, DrawToRendersIntoAMemoryDcAtThePlaceGiven) {
    Host h;
    ShowValue(h);
    h.wnd->log = PaintLog{};
    MemoryTarget target(120, 90);
    EXPECT_TRUE(h.wnd->DrawTo(target.dc, 40, 30));
    EXPECT_EQ(h.wnd->log.drawTos, 1);
    EXPECT_EQ(h.wnd->log.screenPaints, 0);
    EXPECT_EQ(h.wnd->log.drawOrigin.x, 40);
    EXPECT_EQ(h.wnd->log.drawOrigin.y, 30);
    // With the origin at 40,30 this point lies five pixels inside the window's picture, and the
    // next one five pixels outside it, where the white must be untouched.
    EXPECT_EQ(target.At(45, 35), RGB(0, 0, 0));
    EXPECT_EQ(target.At(35, 25), RGB(255, 255, 255));
    // The state lasted for that one paint only.
    h.wnd->Invalidate(FALSE);
    ::UpdateWindow(h.wnd->m_hWnd);
    // An ordinary paint now counts as a screen paint and drawTos stays at 1, so DrawTo left no
    // mode behind in the window.
    EXPECT_EQ(h.wnd->log.screenPaints, 1);
    EXPECT_EQ(h.wnd->log.drawTos, 1);
}

TEST(FormatDrawing, DrawToRecordsIntoAMetafile) {
    Host h;
    ShowValue(h);
    MetafileTarget target;
    // The origin is in the DC's own units: one inch to the right and, as y grows upward, half an
    // inch down.
    EXPECT_TRUE(h.wnd->DrawTo(target.dc, 1440, -720));
    const auto content = target.Close();
    EXPECT_TRUE(content.twips);
    EXPECT_TRUE(Has(content.texts, L"12.5"));
}

struct PrintCase {
    const char* what;
    short pageState;
    short shrink;
};

TEST(FormatDrawing, PrintPageRendersByOnePaintAndHandsBackWhatItLeft) {
    const PrintCase cases[] = {
        {"fits", 0, 0},
        {"continues on the next page", -1, 1},
    };
    for (const PrintCase& c : cases) {
        Host h;
        ShowValue(h);
        h.wnd->pageStateToReport = c.pageState;
        h.wnd->log = PaintLog{};
        // Half an inch from the left and one inch down, three inches wide and two high.
        const RECT box{720, -1440, 720 + 4320, -1440 - 2880};

        MetafileTarget emf;
        short pageState = 99;
        int usedBottom = 99;
        EXPECT_EQ(h.wnd->PrintPage(emf.dc, 2, &box, c.shrink, &pageState, &usedBottom), S_OK)
            << c.what;
        EXPECT_EQ(pageState, c.pageState) << c.what;
        // The test window reports 700 twips used, so the result is the position -1440 - 700 =
        // -2140.
        EXPECT_EQ(usedBottom, box.top - 700) << c.what;
        EXPECT_EQ(h.wnd->log.prints, 1) << c.what;
        EXPECT_EQ(h.wnd->log.screenPaints, 0) << c.what;
        EXPECT_FALSE(h.wnd->log.sawDrawAndPrintTogether);
        EXPECT_EQ(h.wnd->log.printShrink, c.shrink) << c.what;
        EXPECT_TRUE(::EqualRect(&h.wnd->log.printBox, &box)) << c.what;
        const auto content = emf.Close();
        EXPECT_TRUE(content.twips);
        ASSERT_TRUE(Has(content.texts, L"12.5")) << c.what;

        // The same into a memory DC in the same mapping: 1440 twips are
        // 96 pixels at the screen's resolution of these tests.
        MemoryTarget mem(400, 300);
        ::SetMapMode(mem.dc, MM_TWIPS);
        pageState = 99;
        EXPECT_EQ(h.wnd->PrintPage(mem.dc, 1, &box, c.shrink, &pageState, &usedBottom), S_OK);
        EXPECT_EQ(pageState, c.pageState);
        // A quarter inch right of the box's corner and an eighth below it. At 96 pixels per inch
        // the corner is at 48,96 and the probe at 72,108, with the outside probe at 24,84. Both
        // are converted while MM_TWIPS is still set, because At needs pixel positions.
        POINT inBox{box.left + 360, box.top - 180};
        ::LPtoDP(mem.dc, &inBox, 1);
        POINT outside{box.left - 360, box.top + 180};
        ::LPtoDP(mem.dc, &outside, 1);
        ::SetMapMode(mem.dc, MM_TEXT);
        EXPECT_EQ(mem.At(inBox.x, inBox.y), RGB(0, 0, 0)) << c.what;
        EXPECT_EQ(mem.At(outside.x, outside.y), RGB(255, 255, 255)) << c.what;
    }
}

// The window has a page state of -1 to hand back, yet both result pointers are null. The call must
// skip them and still succeed.
TEST(FormatDrawing, PrintPageToleratesMissingResultPointers) {
    Host h;
    h.wnd->pageStateToReport = -1;
    MetafileTarget emf;
    const RECT box{0, 0, 1440, -1440};
    EXPECT_EQ(h.wnd->PrintPage(emf.dc, 1, &box, 0, nullptr, nullptr), S_OK);
    emf.Close();
}

} // namespace
