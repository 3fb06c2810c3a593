// The look of the program's pages and reports: every colour, size, font and
// pen preset, as the pages and the printing code receive them.
#include "StylePresets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kvtest {
namespace {

// Compares the style presets with literal values, so that a changed preset fails under its own
// name. Colours and sizes come from plain getters and are walked through tables of function
// pointers. Fonts and the pen are written into structures the caller owns, which are first filled
// with junk bytes so that a field left unset shows up. Each font is also created and selected into
// a memory device context, which tells the face GDI really picked.
TEST(StylePresets, ColoursAndSizes) {
    struct Case {
        const char* name;
        COLORREF (*get)();
        COLORREF expected;
    };
    const Case colours[] = {
        {"backdrop", GetBackdropColor, RGB(160, 183, 207)},
        {"banner back", GetBannerBackColor, RGB(21, 59, 99)},
        {"banner text", GetBannerTextColor, RGB(255, 255, 255)},
        {"RO page dark", GetROPageDarkColor, RGB(29, 67, 109)},
        {"RO page light", GetROPageLightColor, RGB(255, 255, 255)},
        {"RO page text", GetROPageTextColor, RGB(255, 255, 255)},
        {"record grid 1", GetRecordGridColor1, RGB(255, 255, 255)},
        {"record grid 2", GetRecordGridColor2, RGB(0, 0, 0)},
        {"record grid 3", GetRecordGridColor3, RGB(29, 67, 109)},
        {"record grid 4", GetRecordGridColor4, RGB(0, 128, 255)},
        {"record grid 5", GetRecordGridColor5, RGB(255, 255, 255)},
        {"diagnostics back", GetDiagnosticsPageBackColor, RGB(255, 255, 206)},
        {"diagnostics text", GetDiagnosticsPageTextColor, RGB(0, 0, 0)},
        {"note back", GetNoteBackColor, RGB(226, 226, 233)},
        {"note text back", GetNoteTextBackColor, RGB(255, 255, 255)},
    };
    for (const Case& c : colours) {
        EXPECT_EQ(c.get(), c.expected) << c.name;
        EXPECT_EQ(c.get(), c.get()) << c.name;
    }

    struct Size {
        const char* name;
        int (*get)();
        int expected;
    };
    const Size sizes[] = {
        {"diagnostics pane width", GetDiagnosticsPaneWidth, 150},
        {"banner height", GetBannerHeight, 68},
        {"print margin", GetPrintMarginTwips, 720},
        {"print spacing", GetPrintSpacingTwips, 360},
        {"print indent", GetPrintIndentTwips, 360},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(s.get(), s.expected) << s.name;
}

TEST(StylePresets, FontsFillOnlyFaceHeightWeightAndTheFixedFields) {
    struct Case {
        const char* name;
        void (*fill)(LOGFONT&);
        const char* face;
        LONG height;
        LONG weight;
    };
    const Case fonts[] = {
        {"banner", FillBannerFont, "Verdana", -13, 700},
        {"RO page bold 1", FillROPageBoldFont1, "Verdana", -13, 700},
        {"RO page bold 2", FillROPageBoldFont2, "Verdana", -13, 700},
        {"RO page bold 3", FillROPageBoldFont3, "Verdana", -13, 700},
        {"page text", FillPageTextFont, "Verdana", -13, 400},
        {"record grid", FillRecordGridFont, "Verdana", -13, 700},
        {"note", FillNoteFont, "Verdana", -13, 400},
        {"report title", FillReportTitleFont, "Arial", -360, 700},
        {"report date", FillReportDateFont, "Arial", -160, 400},
        {"report caption", FillReportCaptionFont, "Arial", -240, 400},
        {"report footer", FillReportFooterFont, "Arial", -240, 400},
        {"report section", FillReportSectionFont, "Arial", -300, 700},
        {"report bold", FillReportBoldFont, "Arial", -240, 700},
        {"print body", FillPrintBodyFont, "Arial", -240, 400},
    };
    HDC dc = ::CreateCompatibleDC(nullptr);
    for (const Case& c : fonts) {
        SCOPED_TRACE(c.name);
        LOGFONT font;
        std::memset(&font, 0x5A, sizeof(font)); // whatever the caller had there is replaced
        c.fill(font);
        // Value-initialised to zero, so the fields not named below (width, escapement,
        // orientation, italic, underline, strike-out) have to come back as 0 as well.
        LOGFONT expected{};
        // A negative lfHeight asks GDI for that character height, a positive one for the cell
        // height, so the sign matters as much as the number.
        expected.lfHeight = c.height;
        expected.lfWeight = c.weight;
        expected.lfOutPrecision = 2;
        expected.lfClipPrecision = 1;
        expected.lfQuality = 1;
        expected.lfPitchAndFamily = 0x22;
        expected.lfCharSet = 0;
        std::strcpy(expected.lfFaceName, c.face);
        // The byte comparison takes in the whole face array: after "Arial" and its terminator,
        // bytes 6 to 31 have to be zero too, not left at 0x5A.
        EXPECT_EQ(std::memcmp(&font, &expected, sizeof(font)), 0);
        EXPECT_EQ(std::string(font.lfFaceName), c.face);

        // The face is there to draw with.
        HFONT made = ::CreateFontIndirect(&font);
        ASSERT_NE(made, nullptr);
        // The previous font is kept so that it can be selected back before DeleteObject, as a font
        // must not be deleted while a device context holds it.
        HGDIOBJ old = ::SelectObject(dc, made);
        // CreateFontIndirect succeeds even for a face that is not installed, because GDI
        // substitutes another one when the font is selected. Only the name read back from the
        // device context shows that, so the machine running this needs both Verdana and Arial.
        char face[LF_FACESIZE] = {};
        ::GetTextFaceA(dc, LF_FACESIZE, face);
        EXPECT_STREQ(face, c.face);
        ::SelectObject(dc, old);
        ::DeleteObject(made);
    }
    ::DeleteDC(dc);
}

TEST(StylePresets, SectionRulePen) {
    LOGPEN pen;
    std::memset(&pen, 0x5A, sizeof(pen));
    FillReportRulePen(pen);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, 72);
    // GDI takes a pen's width from x alone; y is pinned here too, so the junk bytes may not stay
    // in it.
    EXPECT_EQ(pen.lopnWidth.y, 72);
    EXPECT_EQ(pen.lopnColor, RGB(0, 0, 0));
}

} // namespace
} // namespace kvtest
