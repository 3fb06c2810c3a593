// The look of the program's own pages and printed reports, fixed in one
// place: each function gives one colour, size or length, or fills one font or
// pen description. Screen sizes are pixels; print sizes are twips (the
// printing code draws in MM_TWIPS with y growing upwards).
#pragma once

#include <windows.h>

// Bitmap background window.
COLORREF GetBackdropColor();

// Diagnostics page.
int GetDiagnosticsPaneWidth();
int GetBannerHeight();
COLORREF GetBannerBackColor();
COLORREF GetBannerTextColor();
void FillBannerFont(LOGFONT& font);
COLORREF GetDiagnosticsPageBackColor();
COLORREF GetDiagnosticsPageTextColor();
// Colour properties of the diagnostics page's record grid, in their order.
COLORREF GetRecordGridColor1();
COLORREF GetRecordGridColor2();
COLORREF GetRecordGridColor3();
COLORREF GetRecordGridColor4();
COLORREF GetRecordGridColor5();
void FillRecordGridFont(LOGFONT& font);

// Repair-order viewer pages: the four fonts and two brushes they share.
void FillROPageBoldFont1(LOGFONT& font);
void FillROPageBoldFont2(LOGFONT& font);
void FillROPageBoldFont3(LOGFONT& font);
void FillPageTextFont(LOGFONT& font);
COLORREF GetROPageDarkColor();
COLORREF GetROPageLightColor();
COLORREF GetROPageTextColor();

// Shop-management note panes.
void FillNoteFont(LOGFONT& font);
COLORREF GetNoteBackColor();
COLORREF GetNoteTextBackColor();

// Printed reports (twips).
void FillReportTitleFont(LOGFONT& font);
void FillReportDateFont(LOGFONT& font);
void FillReportCaptionFont(LOGFONT& font);
void FillReportFooterFont(LOGFONT& font);
void FillReportSectionFont(LOGFONT& font);
void FillReportBoldFont(LOGFONT& font);
void FillPrintBodyFont(LOGFONT& font);
int GetPrintMarginTwips();
int GetPrintSpacingTwips();
int GetPrintIndentTwips();
void FillReportRulePen(LOGPEN& pen);
