/*
 * Returns fixed colours, sizes and lengths, and fills the caller's LOGFONT and LOGPEN structures
 * with fixed values. The code keeps no changing state and creates no GDI objects, so the functions
 * can be called in any order, and creating and deleting a font, brush or pen from the result is
 * left to the caller. Every font function ends in FillFont: the Verdana ones go through
 * FillVerdana with one shared height, the Arial ones through FillArial with a height of their own.
 */
#include "StylePresets.h"

#include <cstring>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkBlue = RGB(29, 67, 109);

// Every preset font differs only in face, height and weight.
void FillFont(LOGFONT& font, const char* face, LONG height, LONG weight) {
    // Clears the fields not set below, such as width, angles and italic, and leaves the
    // terminating zero that strncpy would not write itself if a name filled all 31 characters it
    // may copy.
    std::memset(&font, 0, sizeof(font));
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}

// A negative height asks for the character height without internal leading; a positive 13 would
// mean the whole cell and give smaller text.
void FillVerdana(LOGFONT& font, LONG weight) {
    FillFont(font, "Verdana", -13, weight);
}

void FillArial(LOGFONT& font, LONG height, LONG weight) {
    FillFont(font, "Arial", height, weight);
}

} // namespace

COLORREF GetBackdropColor() {
    return RGB(160, 183, 207);
}

int GetDiagnosticsPaneWidth() {
    return 150;
}

int GetBannerHeight() {
    return 68;
}

COLORREF GetBannerBackColor() {
    return RGB(21, 59, 99);
}

COLORREF GetBannerTextColor() {
    return kWhite;
}

void FillBannerFont(LOGFONT& font) {
    FillVerdana(font, FW_BOLD);
}

COLORREF GetDiagnosticsPageBackColor() {
    return RGB(255, 255, 206);
}

COLORREF GetDiagnosticsPageTextColor() {
    return kBlack;
}

COLORREF GetRecordGridColor1() {
    return kWhite;
}

COLORREF GetRecordGridColor2() {
    return kBlack;
}

COLORREF GetRecordGridColor3() {
    return kDarkBlue;
}

COLORREF GetRecordGridColor4() {
    return RGB(0, 128, 255);
}

COLORREF GetRecordGridColor5() {
    return kWhite;
}

void FillRecordGridFont(LOGFONT& font) {
    FillVerdana(font, FW_BOLD);
}

void FillROPageBoldFont1(LOGFONT& font) {
    FillVerdana(font, FW_BOLD);
}

void FillROPageBoldFont2(LOGFONT& font) {
    FillVerdana(font, FW_BOLD);
}

void FillROPageBoldFont3(LOGFONT& font) {
    FillVerdana(font, FW_BOLD);
}

void FillPageTextFont(LOGFONT& font) {
    FillVerdana(font, FW_NORMAL);
}

COLORREF GetROPageDarkColor() {
    return kDarkBlue;
}

COLORREF GetROPageLightColor() {
    return kWhite;
}

COLORREF GetROPageTextColor() {
    return kWhite;
}

void FillNoteFont(LOGFONT& font) {
    FillVerdana(font, FW_NORMAL);
}

COLORREF GetNoteBackColor() {
    return RGB(226, 226, 233);
}

COLORREF GetNoteTextBackColor() {
    return kWhite;
}

void FillReportTitleFont(LOGFONT& font) {
    // At 20 twips to the point, 360 is an 18 point character height.
    FillArial(font, -360, FW_BOLD);
}

void FillReportDateFont(LOGFONT& font) {
    FillArial(font, -160, FW_NORMAL);
}

void FillReportCaptionFont(LOGFONT& font) {
    FillArial(font, -240, FW_NORMAL);
}

void FillReportFooterFont(LOGFONT& font) {
    FillArial(font, -240, FW_NORMAL);
}

void FillReportSectionFont(LOGFONT& font) {
    FillArial(font, -300, FW_BOLD);
}

void FillReportBoldFont(LOGFONT& font) {
    FillArial(font, -240, FW_BOLD);
}

void FillPrintBodyFont(LOGFONT& font) {
    FillArial(font, -240, FW_NORMAL);
}

int GetPrintMarginTwips() {
    // Half an inch, at 1440 twips to the inch.
    return 720;
}

int GetPrintSpacingTwips() {
    return 360;
}

int GetPrintIndentTwips() {
    return 360;
}

void FillReportRulePen(LOGPEN& pen) {
    pen.lopnStyle = PS_SOLID;
    // 72 twips is 3.6 points. GDI takes a LOGPEN's width from x and ignores y.
    pen.lopnWidth.x = 72;
    pen.lopnWidth.y = 72;
    pen.lopnColor = kBlack;
}
