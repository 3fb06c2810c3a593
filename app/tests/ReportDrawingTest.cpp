// Report headers, footers, section captions and wrapped text recorded into a
// real enhanced metafile in MM_TWIPS (y up) and checked by its GDI records.
#include "ReportDrawing.h"
#include "StylePresets.h"

#include "EmfReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kvtest {
namespace {

// An A4 page less the print margin, as the printing code lays it out.
const CRect kPage(720, -720, 11906 - 720, 720 - 16838);
// One screen pixel of the reference device, in twips.
constexpr int kSlack = 16;

// A screen context in MM_TWIPS with a preset font, measuring the way the
// metafile's reference device does.
class Measure {
public:
    // The map mode is set before the metrics are read, because they come back in logical units:
    // twips by default, or pixels when a test passes MM_TEXT.
    explicit Measure(void (*fill)(LOGFONT&), int mapMode = MM_TWIPS)
        : m_dc(::CreateCompatibleDC(nullptr)) {
        ::SetMapMode(m_dc, mapMode);
        LOGFONT description{};
        fill(description);
        m_font = ::CreateFontIndirect(&description);
        m_old = ::SelectObject(m_dc, m_font);
        ::GetTextMetrics(m_dc, &m_metrics);
    }
    // The old font goes back in first, since a font should not be deleted while it is selected
    // into a context.
    ~Measure() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_font);
        ::DeleteDC(m_dc);
    }
    // The step from the date to the title and on to the caption. Lines within a wrapped text
    // follow each other by Height alone, without the leading.
    int Line() const { return m_metrics.tmHeight + m_metrics.tmExternalLeading; }
    int Height() const { return m_metrics.tmHeight; }
    int Leading() const { return m_metrics.tmExternalLeading; }
    int Width(const std::string& text) const {
        SIZE size{};
        ::GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
    TEXTMETRIC m_metrics{};
};

// A metafile being recorded in MM_TWIPS; Finish gives its records.
class TwipsMetafile {
public:
    // With no arguments given, the screen is the reference device and the metafile is kept in
    // memory.
    TwipsMetafile() {
        EXPECT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
        dc.SetMapMode(MM_TWIPS);
        dc.SetBkMode(TRANSPARENT);
        m_fontBefore = ::GetCurrentObject(dc.m_hDC, OBJ_FONT);
    }
    // Checks the state the drawing left behind while the context still exists, then closes it. A
    // test that selected a font of its own has to take it out before calling this, or the font
    // check fails. Call it once per metafile.
    EmfRecords Finish() {
        // Whatever was drawn, the context's font is the one it had before.
        EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_FONT), m_fontBefore);
        EXPECT_EQ(dc.GetMapMode(), MM_TWIPS);
        HENHMETAFILE emf = dc.CloseEnhanced();
        EmfRecords records = ReadEmf(emf);
        ::DeleteEnhMetaFile(emf);
        // Each saved state must have been restored within the recording.
        EXPECT_EQ(records.saves, records.restores);
        return records;
    }
    CMetaFileDC dc;

private:
    HGDIOBJ m_fontBefore = nullptr;
};

// A negative height asks for the character height without the internal leading. In twips, -160 is
// 8 points, -240 is 12 and -360 is 18. The drawn text goes into the failure message to show which
// call was wrong.
void ExpectFont(const EmfText& text, const char* face, LONG height, LONG weight) {
    EXPECT_EQ(text.font.face, face) << text.text;
    EXPECT_EQ(text.font.height, height) << text.text;
    EXPECT_EQ(text.font.weight, weight) << text.text;
}

// The reference point is the left end of the text. On kPage the edges 720 and 11186 add up to
// 11906, so a text 2000 wide should start at (11906 - 2000) / 2 = 4953, give or take kSlack for
// rounding to pixels.
void ExpectCentred(const EmfText& text, const Measure& measure, const CRect& area) {
    const int width = measure.Width(text.text);
    EXPECT_NEAR(text.reference.x, (area.left + area.right - width) / 2, kSlack) << text.text;
}

TEST(DrawReportPageHeader, DrawsDateTitleAndCaptionDownThePage) {
    TwipsMetafile mf;
    const int below = DrawReportPageHeader(&mf.dc, kPage, COleDateTime(2012, 6, 7, 8, 28, 38),
                                           "Joe & Sons Auto, 12 Main St");
    EmfRecords records = mf.Finish();
    ASSERT_EQ(records.texts.size(), 3u);
    EXPECT_EQ(records.mapModes.front(), MM_TWIPS);
    // Together with the balance of saves and restores that Finish checks, this shows that the
    // header saves the context's state and puts it back.
    EXPECT_GE(records.saves, 1);

    Measure date(FillReportDateFont), title(FillReportTitleFont), caption(FillReportCaptionFont);
    const EmfText& d = records.texts[0];
    EXPECT_EQ(d.text, "06/07/2012 08:28:38");
    ExpectFont(d, "Arial", -160, 400);
    EXPECT_EQ(d.reference.y, kPage.top);
    // Right-aligned: the start plus the measured width has to reach the right margin.
    EXPECT_NEAR(d.reference.x + date.Width(d.text), kPage.right, kSlack);

    const EmfText& t = records.texts[1];
    EXPECT_EQ(t.text, "Diagnostic Report");
    ExpectFont(t, "Arial", -360, 700);
    // With y pointing up, each step down the page is subtracted.
    EXPECT_EQ(t.reference.y, kPage.top - date.Line());
    ExpectCentred(t, title, kPage);

    // The ampersand is the shop's own text, not a mnemonic prefix.
    const EmfText& c = records.texts[2];
    EXPECT_EQ(c.text, "Joe & Sons Auto, 12 Main St");
    ExpectFont(c, "Arial", -240, 400);
    EXPECT_EQ(c.reference.y, kPage.top - date.Line() - title.Line());
    ExpectCentred(c, caption, kPage);
    // The caption adds its bare height, whereas date and title each take a full line with leading.
    EXPECT_EQ(below, c.reference.y - caption.Height());
}

// An empty caption is not drawn as an empty text and takes no room: two texts are recorded, and
// the result lies one date line and one title line below the top.
TEST(DrawReportPageHeader, WithoutCaptionEndsBelowTheTitle) {
    TwipsMetafile mf;
    const int below =
        DrawReportPageHeader(&mf.dc, kPage, COleDateTime(1999, 12, 31, 23, 59, 59), "");
    EmfRecords records = mf.Finish();
    ASSERT_EQ(records.texts.size(), 2u);
    Measure date(FillReportDateFont), title(FillReportTitleFont);
    EXPECT_EQ(below, kPage.top - date.Line() - title.Line());
}

TEST(DrawReportPageHeader, LongCaptionWrapsWithEveryLineCentredOnThePage) {
    std::string text;
    // Thirty times 25 characters make 750, far more than one line of the page holds.
    for (int i = 0; i < 30; ++i)
        text += "Westbrook Service Centre ";
    TwipsMetafile mf;
    const int below =
        DrawReportPageHeader(&mf.dc, kPage, COleDateTime(2012, 6, 7, 8, 28, 38), text.c_str());
    EmfRecords records = mf.Finish();
    // Date and title account for two of the texts, so more than four means at least three lines of
    // caption.
    ASSERT_GT(records.texts.size(), 4u);
    Measure date(FillReportDateFont), title(FillReportTitleFont), caption(FillReportCaptionFont);
    const size_t lines = records.texts.size() - 2;
    int y = kPage.top - date.Line() - title.Line();
    for (size_t i = 2; i < records.texts.size(); ++i) {
        const EmfText& line = records.texts[i];
        EXPECT_EQ(line.reference.y, y) << "line " << i - 1;
        // Wrapping must keep each line within the page; the slack again covers rounding to pixels.
        EXPECT_LE(caption.Width(line.text), kPage.Width() + kSlack);
        ExpectCentred(line, caption, kPage);
        y -= caption.Height();
    }
    EXPECT_EQ(below,
              kPage.top - date.Line() - title.Line() - static_cast<int>(lines) * caption.Height());
}

TEST(DrawReportPageHeader, OnAScreenContextMovesDownwards) {
    // The same code serves a y-down context: "below" is then a larger y.
    CDC dc;
    // A new memory context is in MM_TEXT, where y grows downwards, so the expected position adds
    // the heights and the fonts are measured in that mode too.
    ASSERT_TRUE(dc.Attach(::CreateCompatibleDC(nullptr)));
    const CRect area(10, 20, 2000, 3000);
    const int below = DrawReportPageHeader(&dc, area, COleDateTime(2012, 6, 7, 8, 28, 38), "Shop");
    Measure date(FillReportDateFont, MM_TEXT), title(FillReportTitleFont, MM_TEXT),
        caption(FillReportCaptionFont, MM_TEXT);
    EXPECT_EQ(below, area.top + date.Line() + title.Line() + caption.Height());
}

TEST(DrawReportPageFooter, CentresPageNumberOnTheBottomLine) {
    // Numbers of one and two digits give texts of different widths for the centring check.
    const int pages[] = {1, 3, 12};
    for (int page : pages) {
        TwipsMetafile mf;
        const int top = DrawReportPageFooter(&mf.dc, kPage, page);
        EmfRecords records = mf.Finish();
        ASSERT_EQ(records.texts.size(), 1u);
        Measure footer(FillReportFooterFont);
        const EmfText& text = records.texts[0];
        EXPECT_EQ(text.text, "Page " + std::to_string(page));
        ExpectFont(text, "Arial", -240, 400);
        ExpectCentred(text, footer, kPage);
        // The text stands on the bottom margin, with its upper edge one text height above it. The
        // returned position is higher by the leading, and the body has to end there.
        EXPECT_EQ(text.reference.y, kPage.bottom + footer.Height());
        EXPECT_EQ(top, kPage.bottom + footer.Line());
    }
}

// A rule runs from margin to margin at half the caption's height, and the caption breaks it by
// painting its own background.
TEST(DrawReportSectionHeader, DrawsRuleInterruptedByOpaqueCaption) {
    TwipsMetafile mf;
    const int top = -3000;
    const int below = DrawReportSectionHeader(&mf.dc, kPage.left, top, kPage.right, kPage.bottom,
                                              "Vehicle", TRUE);
    EmfRecords records = mf.Finish();
    Measure section(FillReportSectionFont);

    ASSERT_EQ(records.pens.size(), 1u);
    EXPECT_EQ(records.pens[0].lopnStyle, static_cast<UINT>(PS_SOLID));
    // 72 twips are a twentieth of an inch.
    EXPECT_EQ(records.pens[0].lopnWidth.x, 72);
    EXPECT_EQ(records.pens[0].lopnColor, RGB(0, 0, 0));
    const int middle = top - section.Height() / 2;
    ASSERT_EQ(records.moves.size(), 1u);
    ASSERT_EQ(records.lines.size(), 1u);
    EXPECT_EQ(records.moves[0].x, kPage.left);
    // Half of an odd height may be rounded either way, so one unit of difference is allowed.
    EXPECT_NEAR(records.moves[0].y, middle, 1);
    EXPECT_EQ(records.lines[0].x, kPage.right);
    EXPECT_EQ(records.lines[0].y, records.moves[0].y);

    ASSERT_EQ(records.texts.size(), 1u);
    const EmfText& caption = records.texts[0];
    // The blanks on both sides are part of the opaque text and leave a gap between the word and
    // the rule.
    EXPECT_EQ(caption.text, " Vehicle ");
    ExpectFont(caption, "Arial", -300, 700);
    EXPECT_EQ(caption.bkMode, OPAQUE);
    ExpectCentred(caption, section, kPage);
    EXPECT_EQ(caption.reference.y, top);
    EXPECT_EQ(below, top - section.Height() - section.Leading());
}

// The same call with TRUE supplies the expected position, so a caller can measure with FALSE first
// and then rely on the result when it draws.
TEST(DrawReportSectionHeader, WithoutDrawOnlyComputesTheSamePosition) {
    const char* captions[] = {"Customer", "Repair Order Notes", ""};
    for (const char* text : captions) {
        TwipsMetafile drawn;
        const int expected = DrawReportSectionHeader(&drawn.dc, kPage.left, -2000, kPage.right,
                                                     kPage.bottom, text, TRUE);
        drawn.Finish();
        TwipsMetafile quiet;
        const int below = DrawReportSectionHeader(&quiet.dc, kPage.left, -2000, kPage.right,
                                                  kPage.bottom, text, FALSE);
        EmfRecords records = quiet.Finish();
        EXPECT_EQ(below, expected) << text;
        EXPECT_TRUE(records.texts.empty());
        EXPECT_TRUE(records.lines.empty());
        // Holds for the empty caption too: it still takes up room, unlike the empty caption of the
        // page header.
        EXPECT_LT(below, -2000);
    }
}

TEST(CalcWrappedTextRect, MeasuresWrappedHeightAndEmptyTextAsNothing) {
    TwipsMetafile mf;
    Measure body(FillPrintBodyFont);
    LOGFONT description{};
    FillPrintBodyFont(description);
    CFont font;
    font.CreateFontIndirect(&description);
    // CalcWrappedTextRect is given no font and measures with the one selected in the context, so
    // the body font has to be in place before the calls.
    CFont* old = mf.dc.SelectObject(&font);

    // Empty text closes the rectangle up to its top edge and does not count as one blank line.
    CRect empty(720, -1000, 5000, -9000);
    CalcWrappedTextRect(&mf.dc, "", empty);
    EXPECT_EQ(empty.top, -1000);
    EXPECT_EQ(empty.bottom, -1000);

    CRect one(720, -1000, 10000, -9000);
    CalcWrappedTextRect(&mf.dc, "Brake pedal pulsates", one);
    // The top stays fixed, and the bottom moves from -9000 up to one text height below it.
    EXPECT_EQ(one.bottom, -1000 - body.Height());

    // Room for one word a line.
    CRect narrow(720, -1000, 720 + body.Width("pedal") + kSlack, -9000);
    // Makes sure the case is what it claims: if two words fitted on a line, three words would not
    // need three lines.
    ASSERT_LT(body.Width("pedal") + kSlack, body.Width("pedal pedal"));
    CalcWrappedTextRect(&mf.dc, "pedal pedal pedal", narrow);
    EXPECT_EQ(narrow.top, -1000);
    EXPECT_EQ(narrow.bottom, -1000 - 3 * body.Height());
    // Has to come before Finish, which expects the context's first font to be back.
    mf.dc.SelectObject(old);
    mf.Finish();
}

// The result is the number of characters used up, which tells a caller where to start on the next
// page.
TEST(DrawWrappedTextCount, DrawsWhatFitsAndCountsItForTheNextPage) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "word" + std::to_string(i) + " ";
    // Must describe the same font as the one drawn with below, since the height of the area is
    // worked out from it.
    Measure measure([](LOGFONT& f) {
        std::memset(&f, 0, sizeof(f));
        f.lfHeight = -240;
        std::strcpy(f.lfFaceName, "Arial");
    });
    struct Case {
        int lines;
        bool all;
    };
    // Two lines and one line are too few for forty words at this width, while sixty lines are more
    // than enough.
    const Case cases[] = {{2, false}, {1, false}, {60, true}};
    for (const Case& c : cases) {
        TwipsMetafile mf;
        LOGFONT description{};
        description.lfHeight = -240;
        std::strcpy(description.lfFaceName, "Arial");
        CFont font;
        font.CreateFontIndirect(&description);
        CFont* old = mf.dc.SelectObject(&font);
        // Exactly as high as the wanted number of lines, so one line more would no longer fit.
        const CRect area(720, -1000, 720 + 3000, -1000 - c.lines * measure.Height());
        const int drawn = DrawWrappedTextCount(&mf.dc, text.c_str(), area);
        mf.dc.SelectObject(old);
        EmfRecords records = mf.Finish();
        if (c.all) {
            EXPECT_EQ(drawn, static_cast<int>(text.size()));
            continue;
        }
        // The count has to be above zero, or a caller going from page to page would make no
        // progress.
        ASSERT_GT(drawn, 0);
        ASSERT_LT(drawn, static_cast<int>(text.size()));
        EXPECT_EQ(static_cast<int>(records.texts.size()), c.lines);
        // What was drawn is the text up to the count, and the rest starts at
        // a word, so the next page goes on where this one stopped.
        std::string shown;
        for (const EmfText& line : records.texts)
            shown += line.text;
        std::string head = text.substr(0, static_cast<size_t>(drawn));
        // Blanks are dropped on both sides before comparing, because a blank at a line break may
        // be counted without being drawn.
        std::string squeezed;
        for (char ch : head)
            if (ch != ' ')
                squeezed += ch;
        std::string shownSqueezed;
        for (char ch : shown)
            if (ch != ' ')
                shownSqueezed += ch;
        EXPECT_EQ(shownSqueezed, squeezed);
        EXPECT_EQ(text.substr(static_cast<size_t>(drawn), 4), "word");
    }
}

TEST(DrawImageListImage, DrawsTheImageAtThePosition) {
    CImageList images;
    // Two images are added below: index 0 is red and index 1 is blue.
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 1));
    HDC screen = ::GetDC(nullptr);
    for (COLORREF colour : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        CBitmap image;
        image.CreateCompatibleBitmap(screen, 16, 16);
        HDC mem = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(mem, image.m_hObject);
        HBRUSH brush = ::CreateSolidBrush(colour);
        RECT all{0, 0, 16, 16};
        ::FillRect(mem, &all, brush);
        ::DeleteObject(brush);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        // The bitmap is no longer selected into a context here, as the image list requires of what
        // it copies.
        ASSERT_GE(images.Add(&image, static_cast<CBitmap*>(nullptr)), 0);
    }
    CBitmap target;
    target.CreateCompatibleBitmap(screen, 40, 40);
    CDC dc;
    ASSERT_TRUE(dc.Attach(::CreateCompatibleDC(screen)));
    ::ReleaseDC(nullptr, screen);
    CBitmap* old = dc.SelectObject(&target);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));

    // Drawn at (10, 12) with a size of 16, the image covers x from 10 to 25 and y from 12 to 27.
    // The checks take pixels just inside two opposite corners and pixels just outside them.
    EXPECT_TRUE(DrawImageListImage(&images, 1, &dc, CPoint(10, 12), CSize(16, 16)));
    EXPECT_EQ(dc.GetPixel(11, 13), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(25, 27), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(9, 13), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(26, 28), RGB(255, 255, 255));
    EXPECT_TRUE(DrawImageListImage(&images, 0, &dc, CPoint(0, 0), CSize(16, 16)));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(200, 0, 0));
    // An index past the last image and a null list are both refused with a false result.
    EXPECT_FALSE(DrawImageListImage(&images, 5, &dc, CPoint(0, 0), CSize(16, 16)));
    EXPECT_FALSE(DrawImageListImage(nullptr, 0, &dc, CPoint(0, 0), CSize(16, 16)));
    dc.SelectObject(old);
}

} // namespace
} // namespace kvtest
