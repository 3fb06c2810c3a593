// Report printing into an enhanced metafile in the printer mapping (1440 per
// inch, y up), read back from the metafile's records; the picture fit; the
// solid fills and frames by pixels.
#include "ReportHost.h"

#include "obdsnaplists/CellTextRenderer.h"
#include "obdgdi/DrawHelpers.h"
#include "obdsnaplists/FitPictureToRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace obdcontrol;

using namespace reporttest;

namespace {

// Prints report lists and pictures into enhanced metafiles and checks the drawing calls recorded
// there; fills and frames are checked by pixels on a memory bitmap. Page supplies the recording DC
// in twips with y growing upward, so positions further down the page are smaller numbers.
// Page::Close ends the recording and decodes it into Records, which Find and TextsFrom search. The
// list tests call BeginPrint first and then PrintPage with a page number, a shrink flag and a box;
// a state of -1 asks for another page and 0 means finished. Outputs often start at odd values such
// as 5 so that a missing write is noticed.
struct TextOut {
    std::wstring text;
    int x = 0, y = 0;
    LOGFONTW font{};
};

// Texts stay in drawing order. A stretch keeps the bytes of its whole record, because the offsets
// inside it count from the record's start and the metafile itself is gone by the time a test reads
// them.
struct Records {
    std::vector<TextOut> texts;
    std::vector<LOGFONTW> fonts;
    std::vector<std::vector<BYTE>> stretches; // EMR_STRETCHDIBITS records
    std::vector<int> rows;                    // texts of the first column
};

// A metafile DC set up like a printer page.
struct Page {
    HDC dc = nullptr;
    Page() {
        // Without a file name the metafile lives in memory, and without a reference DC it takes
        // the display as its reference device.
        dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ::SetMapMode(dc, MM_TWIPS);
    }
    // Covers pages that a test never closed: the recording is ended and the metafile deleted, so
    // an early return from a failed ASSERT leaks neither.
    ~Page() {
        if (dc)
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
    }
    // Walks the records once, in order, and replays font creation and selection so that each text
    // gets the font in force when it was drawn. It consumes the DC, so it can be called once per
    // page and nothing can be drawn afterwards.
    Records Close() {
        HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
        // Tells the destructor that the recording has already been ended; otherwise the DC would
        // be closed twice.
        dc = nullptr;
        Records out;
        // Indexed by the metafile's own object numbers. Stock objects have the high bit set and
        // fall outside the 64 slots, so selecting one leaves the current font as it was.
        std::vector<LOGFONTW> objects(64);
        LOGFONTW current{};
        // The call without a buffer returns the size needed; the second call copies the bits.
        const UINT size = ::GetEnhMetaFileBits(emf, 0, nullptr);
        std::vector<BYTE> bits(size);
        ::GetEnhMetaFileBits(emf, size, bits.data());
        ::DeleteEnhMetaFile(emf);
        for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
            const auto* rec = reinterpret_cast<const EMR*>(bits.data() + at);
            // The walk advances by nSize, so a record of size zero would keep it in place forever.
            if (rec->nSize == 0)
                break;
            if (rec->iType == EMR_EXTCREATEFONTINDIRECTW) {
                const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(rec);
                if (f->ihFont < objects.size())
                    objects[f->ihFont] = f->elfw.elfLogFont;
                out.fonts.push_back(f->elfw.elfLogFont);
            } else if (rec->iType == EMR_SELECTOBJECT) {
                const auto* s = reinterpret_cast<const EMRSELECTOBJECT*>(rec);
                if (s->ihObject < objects.size())
                    current = objects[s->ihObject];
            } else if (rec->iType == EMR_EXTTEXTOUTW) {
                const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(rec);
                TextOut o;
                // offString counts from the start of the record, not from the emrtext member,
                // hence the byte arithmetic on rec.
                const auto* chars = reinterpret_cast<const wchar_t*>(
                    reinterpret_cast<const BYTE*>(rec) + t->emrtext.offString);
                // The recorded characters need not be terminated, so the count comes from nChars.
                o.text.assign(chars, t->emrtext.nChars);
                o.x = t->emrtext.ptlReference.x;
                o.y = t->emrtext.ptlReference.y;
                o.font = current;
                // ExtTextOut without characters, as used to fill a rectangle, is recorded as well
                // and would only clutter the list.
                if (!o.text.empty())
                    out.texts.push_back(o);
            } else if (rec->iType == EMR_STRETCHDIBITS) {
                out.stretches.emplace_back(bits.data() + at, bits.data() + at + rec->nSize);
            }
            at += rec->nSize;
        }
        return out;
    }
};

// Matches by prefix and keeps the drawing order, which the paging tests rely on to see skipped,
// repeated or swapped rows.
std::vector<std::wstring> TextsFrom(const Records& r, const std::wstring& prefix) {
    std::vector<std::wstring> out;
    for (const TextOut& t : r.texts)
        if (t.text.compare(0, prefix.size(), prefix) == 0)
            out.push_back(t.text);
    return out;
}

// Returns the first exact match or null. The pointer leads into r, so r must be a named object
// that outlives it, not the direct result of Close.
const TextOut* Find(const Records& r, const std::wstring& text) {
    for (const TextOut& t : r.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

TEST(ReportPrint, ColumnsFitThePageWidth) {
    // m is the measured width, p the width printed into and a the step to the next column; 0 and 1
    // are the columns.
    struct Case {
        int m0, m1;
        bool stretch1;
        int page;
        int p0, p1, a0, a1;
    };
    // With room, 2000 + 3000 plus a gap of 100 each leaves 4800 of 10000, so each column gains
    // 2400. Without room, 4000 is shared 2:3 into steps of 1600 and 2400, with 50 of each kept as
    // gap. With a stretch column, column 0 keeps 900 + 100 and column 1 gets the other 4000: all
    // of it as print width when its content is too wide, otherwise 100 less.
    const Case cases[] = {
        // Room to spare: it goes to every column, the last one ends at the edge.
        {2000, 3000, false, 10000, 4400, 5400, 4500, 5500},
        {2000, 3000, false, 4000, 1550, 2350, 1600, 2400},
        {900, 5000, true, 5000, 900, 4000, 1000, 4100},
        {900, 2000, true, 5000, 900, 3900, 1000, 4000},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.AddColumns(2);
        CCellTextRenderer printer;
        ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
        // The argument is a column index: it picks the column that takes the remaining width. It
        // comes after BeginPrint in these tests.
        if (c.stretch1)
            printer.InvalidateRow(1);
        printer.InvalidateRow(7); // ignored
        // Overwrites the measured widths so that Fit can be checked with round numbers,
        // independent of fonts.
        auto& cols = const_cast<std::vector<CCellTextRenderer::Column>&>(printer.Columns());
        cols[0].measured = c.m0;
        cols[1].measured = c.m1;
        printer.Fit(c.page);
        EXPECT_EQ(printer.Columns()[0].printWidth, c.p0) << c.page;
        EXPECT_EQ(printer.Columns()[1].printWidth, c.p1) << c.page;
        EXPECT_EQ(printer.Columns()[0].advance, c.a0) << c.page;
        EXPECT_EQ(printer.Columns()[1].advance, c.a1) << c.page;
    }
}

TEST(ReportPrint, HeaderAndCellsReadBackFromTheMetafile) {
    Fixture f;
    f.AddColumns(3);
    f.AddRows(3, L"Item ");
    f.list.SetItemText(0, 1, L"short");
    f.list.SetItemText(1, 1, std::wstring(300, L'w').c_str()); // wider than 2000
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    Page page;
    short state = 5;
    int used = 0;
    // The box runs from x 1000 to 13000, so 12000 are available; its top is -1000 and its bottom
    // -20000.
    ASSERT_EQ(printer.PrintPage(page.dc, 1, 0, 1000, -1000, 13000, -20000, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
    EXPECT_LT(used, -1000);
    const auto& cols = printer.Columns();
    // Column 2 has no text at all: at least 1000 wide; column 1 ignores its
    // over-wide cell.
    EXPECT_FALSE(cols[0].empty);
    EXPECT_TRUE(cols[2].empty);
    EXPECT_GE(cols[2].measured, 1000);
    EXPECT_LT(cols[1].measured, 2000);
    int sum = 0;
    for (const auto& c : cols)
        sum += c.advance;
    EXPECT_LE(sum, 12000);
    // Dividing the spare width among three columns can lose up to two units to rounding, so the
    // sum may be 11998 but not less.
    EXPECT_GT(sum, 12000 - 3);
    EXPECT_EQ(printer.EndPrint(), S_OK);

    const Records r = page.Close();
    const TextOut* caption = Find(r, L"Col 0");
    ASSERT_NE(caption, nullptr);
    // 240 twips are a sixth of an inch, or 12 points; the minus sign asks for character height
    // without internal leading.
    EXPECT_EQ(caption->font.lfHeight, -240);
    EXPECT_TRUE(caption->font.lfUnderline);
    EXPECT_EQ(std::wstring(caption->font.lfFaceName), L"Arial");
    const TextOut* caption1 = Find(r, L"Col 1");
    ASSERT_NE(caption1, nullptr);
    // Columns follow each other by advance, which includes the gap, not by printWidth.
    EXPECT_EQ(caption1->x - caption->x, cols[0].advance);
    const TextOut* cell = Find(r, L"Item 0");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->font.lfUnderline);
    EXPECT_EQ(cell->font.lfHeight, -240);
    EXPECT_LT(cell->y, caption->y); // below the header
    EXPECT_EQ(TextsFrom(r, L"Item "), (std::vector<std::wstring>{L"Item 0", L"Item 1", L"Item 2"}));
}

TEST(ReportPrint, StretchColumnTakesTheRestAndWraps) {
    Fixture f;
    f.AddColumns(2);
    f.list.AddItem(L"1");
    std::wstring words;
    // 200 words are far more than the column can show, so the cell both wraps and gets cut.
    for (int i = 0; i < 200; ++i)
        words += L"word" + std::to_wstring(i) + L" ";
    f.list.SetItemText(0, 1, words.c_str());
    f.list.AddItem(L"2");
    f.list.SetItemText(1, 1, L"tiny");
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    printer.InvalidateRow(1);
    Page page;
    short state = 5;
    int used = 0;
    ASSERT_EQ(printer.PrintPage(page.dc, 1, 0, 0, 0, 5000, -20000, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
    const auto& cols = printer.Columns();
    // The sum in brackets is column 0's advance. The long cell is wider than what is left, so
    // column 1 prints into the whole remainder, like the 900 / 5000 case in
    // ColumnsFitThePageWidth.
    EXPECT_EQ(cols[1].printWidth, 5000 - (cols[0].measured + 100));
    const Records r = page.Close();
    const TextOut* one = Find(r, L"1");
    const TextOut* two = Find(r, L"2");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The long cell takes five lines at most, then the next row follows.
    TEXTMETRICW tm{};
    {
        // A second metafile page has the same mapping mode, so the font metrics come back in twips
        // and can be compared with the recorded positions.
        Page measure;
        HFONT font = ::CreateFontW(-240, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                                   VARIABLE_PITCH | FF_SWISS, L"Arial");
        HGDIOBJ old = ::SelectObject(measure.dc, font);
        ::GetTextMetricsW(measure.dc, &tm);
        ::SelectObject(measure.dc, old);
        ::DeleteObject(font);
    }
    const int line = tm.tmHeight + tm.tmExternalLeading;
    // The first row's y is the larger one because y grows upward, so the difference is the height
    // of row one.
    EXPECT_EQ(one->y - two->y, 5 * line);
    int wrapped = 0;
    for (const TextOut& t : r.texts)
        wrapped += t.text.compare(0, 4, L"word") == 0;
    EXPECT_GE(wrapped, 5);
}

TEST(ReportPrint, PagesGoOnWithoutRepeatsAndRepeatWhenPrintedAgain) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(40);
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    std::vector<std::wstring> all;
    std::vector<std::vector<std::wstring>> pages;
    short state = -1;
    int used = 0;
    // state starts at -1 to enter the loop, and the bound of 30 ends the test if the renderer
    // never reports the last page.
    for (int n = 1; state == -1 && n < 30; ++n) {
        Page page;
        ASSERT_EQ(printer.PrintPage(page.dc, n, 0, 0, 0, 12000, -3000, &state, &used), S_OK);
        EXPECT_LE(used, 0);
        EXPECT_GE(used, -3000);
        // Close also ends the recording, so it has to follow PrintPage; each round uses a new
        // Page.
        pages.push_back(TextsFrom(page.Close(), L"Row "));
        all.insert(all.end(), pages.back().begin(), pages.back().end());
    }
    EXPECT_EQ(state, 0);
    // With at least three pages, page 2 is neither first nor last, so printing it again must
    // report -1.
    ASSERT_GT(pages.size(), 2u);
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(all[static_cast<size_t>(i)], L"Row " + std::to_wstring(i));
    // Page 2 again, for a preview: the same rows and state.
    Page again;
    short againState = 5;
    // The last page has been printed by now, so page 2 must start from its own remembered first
    // row and not from where printing stopped.
    ASSERT_EQ(printer.PrintPage(again.dc, 2, 0, 0, 0, 12000, -3000, &againState, &used), S_OK);
    EXPECT_EQ(againState, -1);
    EXPECT_EQ(TextsFrom(again.Close(), L"Row "), pages[1]);
    // A page after the last one is finished at once.
    Page after;
    ASSERT_EQ(printer.PrintPage(after.dc, static_cast<int>(pages.size()) + 1, 0, 0, 0, 12000, -3000,
                                &againState, &used),
              S_OK);
    EXPECT_EQ(againState, 0);
    // Nothing was drawn, so used is the top of the box.
    EXPECT_EQ(used, 0);
    EXPECT_EQ(printer.EndPrint(), S_OK);
}

TEST(ReportPrint, FirstRowThatDoesNotFitMovesOnAndIsForcedOnTheNextPage) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(3);
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    short state = 5;
    int used = 0;
    // Page 1: a box too low for header and row.
    Page p1;
    // The box is 100 twips high while the font alone is 240, so not even one line fits. With
    // shrink 0, page 1 puts the row off, and used stays at the top.
    ASSERT_EQ(printer.PrintPage(p1.dc, 1, 0, 0, -10000, 12000, -10100, &state, &used), S_OK);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(used, -10000);
    EXPECT_TRUE(TextsFrom(p1.Close(), L"Row ").empty());
    // Page 2 is just as low: the row is forced in, cut to the box.
    std::vector<std::wstring> all;
    // Each page holds at most one forced row, so three rows take at least three more pages; the
    // bound keeps a row that never gets printed from looping forever.
    for (int n = 2; n < 12 && state == -1; ++n) {
        Page p;
        ASSERT_EQ(printer.PrintPage(p.dc, n, 0, 0, -10000, 12000, -10100, &state, &used), S_OK);
        EXPECT_GE(used, -10100);
        const auto rows = TextsFrom(p.Close(), L"Row ");
        EXPECT_LE(rows.size(), 1u);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(state, 0);
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Row 0", L"Row 1", L"Row 2"}));

    // With shrink the first row is forced at once.
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    Page shrunk;
    ASSERT_EQ(printer.PrintPage(shrunk.dc, 1, 1, 0, -10000, 12000, -10100, &state, &used), S_OK);
    // Still -1, because two rows remain after the forced one.
    EXPECT_EQ(state, -1);
    EXPECT_EQ(TextsFrom(shrunk.Close(), L"Row "), (std::vector<std::wstring>{L"Row 0"}));
}

TEST(ReportPrint, ListWithoutRowsPrintsHeaderAndEmptyTextCentred) {
    Fixture f;
    f.AddColumns(2);
    // The text pointer travels in a DWORD, which holds a pointer only in a 32-bit build. The
    // leading blanks must not be printed: the text is looked up without them below.
    f.list.SetOption(kRoEmptyText, reinterpret_cast<DWORD>(L"   Nothing to show"));
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    Page page;
    short state = 5;
    int used = 0;
    ASSERT_EQ(printer.PrintPage(page.dc, 1, 0, 0, 0, 10000, -10000, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
    EXPECT_LT(used, 0);
    const Records r = page.Close();
    const TextOut* header = Find(r, L"Col 1");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->font.lfUnderline);
    const TextOut* empty = Find(r, L"Nothing to show");
    ASSERT_NE(empty, nullptr);
    EXPECT_LT(empty->y, header->y);
    EXPECT_GT(empty->x, 2000); // centred, not at the left edge
    // x is where the text starts, so a text centred on the page's middle at 5000 begins to the
    // left of it.
    EXPECT_LT(empty->x, 5000);

    // Not even two lines: the next page, or given up with shrink.
    Page low;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    ASSERT_EQ(printer.PrintPage(low.dc, 1, 0, 0, 0, 10000, -100, &state, &used), S_OK);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(used, 0);
    // Both attempts are page 1 of a job, so the job is started again between them; the shrink flag
    // is what changes the result from -1 to 0.
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    ASSERT_EQ(printer.PrintPage(low.dc, 1, 1, 0, 0, 10000, -100, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
}

TEST(ReportPrint, RefusesWhatItCannotPrint) {
    Page page;
    short state = 5;
    int used = 0;
    // This renderer never got a BeginPrint, so it has no list to print.
    CCellTextRenderer none;
    EXPECT_EQ(none.PrintPage(page.dc, 1, 0, 0, 0, 10000, -10000, &state, &used), E_FAIL);
    Fixture f;
    CCellTextRenderer noColumns;
    // A list without columns is refused here already, and PrintPage must go on refusing after the
    // failed start.
    EXPECT_EQ(noColumns.BeginPrint(&f.list), E_FAIL);
    EXPECT_EQ(noColumns.PrintPage(page.dc, 1, 0, 0, 0, 10000, -10000, &state, &used), E_FAIL);
    f.AddColumns(1);
    CCellTextRenderer narrow;
    ASSERT_EQ(narrow.BeginPrint(&f.list), S_OK);
    // Pins the limit: a box 999 wide is refused and 1000 is accepted. The refusal does not end the
    // job, since the next call succeeds without a new BeginPrint.
    EXPECT_EQ(narrow.PrintPage(page.dc, 1, 0, 0, 0, 999, -10000, &state, &used), E_FAIL);
    EXPECT_EQ(narrow.PrintPage(page.dc, 1, 0, 0, 0, 1000, -10000, &state, &used), S_OK);
    EXPECT_EQ(narrow.Unused(), E_FAIL);
}

// ---- Picture fit -----------------------------------------------------------

HBITMAP Picture(HDC screen, int cx, int cy) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so row 0 of px is the top of the picture.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // At 32 bits a row needs no padding, so y * cx + x finds the pixel; the values read
    // 0x00RRGGBB.
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            px[y * cx + x] = y < cy / 2 ? 0x00FF0000 : 0x000000FF; // red above blue
    // The caller owns the bitmap and has to delete it.
    return bmp;
}

TEST(ReportPrint, PictureFitsTheBox) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    // The cases turn inches into pixels with one dpi for both directions, so the expected sizes
    // need square pixels.
    ASSERT_EQ(dpi, ::GetDeviceCaps(screen, LOGPIXELSY));
    struct Case {
        int cxInch2, cyInch2; // picture in half inches
        RECT box;
        short shrink;
        short state;
        RECT printed;
    };
    // Size on paper is pixels over dpi. Case 2 is 1440 wide in a 2880 box and is not enlarged, so
    // it starts at 100 + 720 = 820. Case 4 is 1440 x 4320; fitting 2880 scales it by 2/3 to 960
    // wide, and (1440 - 960) / 2 puts its left at 240.
    const Case cases[] = {
        // 2 x 1 inch into 1 x 2 inches: 1 x 0.5 inch.
        {4, 2, {0, 0, 1440, -2880}, 0, 0, {0, 0, 1440, -720}},
        // 1 x 0.5 inch into 2 inches wide: centred.
        {2, 1, {100, -500, 2980, -5000}, 0, 0, {820, -500, 2260, -1220}},
        // 1 x 3 inches into 2 inches high: next page, or shrunk.
        {2, 6, {0, 0, 1440, -2880}, 0, -1, {0, 0, 1440, -2880}},
        {2, 6, {0, 0, 1440, -2880}, 1, 0, {240, 0, 1200, -2880}},
    };
    for (const Case& c : cases) {
        HBITMAP bmp = Picture(screen, c.cxInch2 * dpi / 2, c.cyInch2 * dpi / 2);
        Page page;
        RECT box = c.box;
        short state = 5;
        int used = 1;
        ASSERT_EQ(FitPictureToRect(&box, bmp, screen, page.dc, c.shrink, &state, &used), S_OK);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(box.left, c.printed.left);
        EXPECT_EQ(box.top, c.printed.top);
        EXPECT_EQ(box.right, c.printed.right);
        EXPECT_EQ(box.bottom, c.printed.bottom);
        // A picture put off to the next page uses no height, and its box comes back unchanged.
        EXPECT_EQ(used, state == 0 ? c.printed.bottom : c.box.top);
        const Records r = page.Close();
        ::DeleteObject(bmp);
        if (state != 0) {
            EXPECT_TRUE(r.stretches.empty());
            continue;
        }
        ASSERT_EQ(r.stretches.size(), 1u);
        const auto* s = reinterpret_cast<const EMRSTRETCHDIBITS*>(r.stretches[0].data());
        EXPECT_EQ(s->xDest, c.printed.left);
        EXPECT_EQ(s->yDest, c.printed.top);
        EXPECT_EQ(s->cxDest, c.printed.right - c.printed.left);
        EXPECT_EQ(s->cyDest, c.printed.bottom - c.printed.top); // downward on the page
        const auto* h =
            reinterpret_cast<const BITMAPINFOHEADER*>(r.stretches[0].data() + s->offBmiSrc);
        const int cx = c.cxInch2 * dpi / 2, cy = c.cyInch2 * dpi / 2;
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biBitCount, 24);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biHeight, cy); // bottom-up
        // Rows are padded to four bytes: 5 pixels take 120 bits, (120 + 31) / 8 is 18, and
        // clearing the low two bits gives 16.
        EXPECT_EQ(s->cbBitsSrc, static_cast<DWORD>(((cx * 24 + 31) / 8 & ~3) * cy));
        // Bottom-up: the first row of the bits is the picture's bottom (blue).
        const BYTE* first = r.stretches[0].data() + s->offBitsSrc;
        // 24-bit pixels are stored blue, green, red, so byte 0 is blue and byte 2 is red.
        EXPECT_EQ(first[0], 0xFF);
        EXPECT_EQ(first[2], 0x00);
    }
    ::ReleaseDC(nullptr, screen);
}

TEST(ReportPrint, PictureThatCannotBeCopiedIsAnError) {
    HDC screen = ::GetDC(nullptr);
    // One bit per pixel is cheap; 24 bits of it are more than a 32-bit
    // process can hold.
    HBITMAP bmp = ::CreateBitmap(30000, 30000, 1, 1, nullptr);
    ASSERT_NE(bmp, nullptr);
    Page page;
    RECT box{0, 0, 10000, -10000};
    short state = 5;
    int used = 1;
    EXPECT_EQ(FitPictureToRect(&box, bmp, screen, page.dc, 1, &state, &used), E_OUTOFMEMORY);
    // On failure the box keeps its values and no half-finished record reaches the page.
    EXPECT_EQ(box.bottom, -10000);
    EXPECT_TRUE(page.Close().stretches.empty());
    ::DeleteObject(bmp);
    RECT empty{0, 0, 0, 0};
    EXPECT_EQ(FitPictureToRect(&empty, nullptr, screen, nullptr, 0, &state, &used), E_INVALIDARG);
    ::ReleaseDC(nullptr, screen);
}

// ---- Fills and frames --------------------------------------------------------

COLORREF Pixel(HDC dc, int x, int y) {
    return ::GetPixel(dc, x, y);
}

TEST(ReportPaint, SolidFillsAndFramesByPixels) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    const COLORREF white = RGB(255, 255, 255), tl = RGB(255, 0, 0), br = RGB(0, 0, 255),
                   green = RGB(0, 255, 0);
    // A known white ground lets the later checks prove which pixels were left alone.
    ASSERT_TRUE(FillSolidRect(dc, RECT{0, 0, 40, 40}, white));
    EXPECT_EQ(::GetBkColor(dc), white);

    // Negative extents reach left of and above the corner.
    ASSERT_TRUE(FillSolidRect(dc, 30, 30, -5, -2, green));
    // The fill leaves its colour behind as the DC's background colour, so text drawn later with an
    // opaque background would get it.
    EXPECT_EQ(::GetBkColor(dc), green);
    // x runs from 30 - 5 = 25 to 29 and y from 28 to 29; the corner at 30, 30 is itself outside.
    EXPECT_EQ(Pixel(dc, 25, 28), green);
    EXPECT_EQ(Pixel(dc, 29, 29), green);
    EXPECT_EQ(Pixel(dc, 30, 29), white);
    EXPECT_EQ(Pixel(dc, 24, 28), white);
    EXPECT_EQ(Pixel(dc, 25, 27), white);

    // Right and bottom are exclusive, so the last column is 14 and the last row 9. The br edges
    // own the shared corners at 14,5 and 5,9.
    Draw3dRect(dc, RECT{5, 5, 15, 10}, tl, br);
    EXPECT_EQ(::GetBkColor(dc), br);
    EXPECT_EQ(Pixel(dc, 5, 5), tl);     // top-left corner
    EXPECT_EQ(Pixel(dc, 13, 5), tl);    // top row without its last pixel
    EXPECT_EQ(Pixel(dc, 14, 5), br);    // top-right corner
    EXPECT_EQ(Pixel(dc, 5, 8), tl);     // left column without its last pixel
    EXPECT_EQ(Pixel(dc, 5, 9), br);     // bottom-left corner
    EXPECT_EQ(Pixel(dc, 14, 9), br);    // bottom-right corner
    EXPECT_EQ(Pixel(dc, 10, 7), white); // interior untouched
    EXPECT_EQ(Pixel(dc, 15, 5), white); // nothing outside
    EXPECT_EQ(Pixel(dc, 5, 10), white);

    // In a one-pixel frame the tl edges, each one pixel short, have no length left, so the pixel
    // gets br.
    Draw3dRect(dc, RECT{20, 20, 21, 21}, tl, br);
    EXPECT_EQ(Pixel(dc, 20, 20), br);
    EXPECT_EQ(Pixel(dc, 19, 20), white);
    EXPECT_EQ(Pixel(dc, 20, 19), white);
    EXPECT_EQ(::GetBkColor(dc), br);

    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

} // namespace
