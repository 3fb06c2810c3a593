// The parts every printed report of the program shares: page header, page
// footer, section caption and word-wrapped text, plus drawing one image of an
// image list. Each drawing function saves the context's state and puts it back
// (font included) before it returns. Coordinates are the context's logical
// units; the printing code uses MM_TWIPS, where y grows upwards and "below"
// means a smaller y.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CImageList.h"

// Date and time right-aligned, the report title centred, then the caption
// centred and word-wrapped when there is one. Returns the y below the header.
int DrawReportPageHeader(CDC* dc, const CRect& page, const COleDateTime& printed,
                         const CString& caption);
// "Page n" centred on the page's bottom line. Returns the y of the footer's top.
int DrawReportPageFooter(CDC* dc, const CRect& page, int pageNumber);
// The caption centred on a rule from left to right; with draw clear only the
// position is computed. Returns the y below the caption.
int DrawReportSectionHeader(CDC* dc, int left, int top, int right, int bottom,
                            const CString& caption, BOOL draw);
// Adjusts rect to what the word-wrapped text needs; an empty text gets zero
// height at the top.
void CalcWrappedTextRect(CDC* dc, const CString& text, CRect& rect);
// Draws as much of the word-wrapped text as fits in rect; returns how many
// characters were drawn, so the caller can go on with the rest elsewhere.
int DrawWrappedTextCount(CDC* dc, const CString& text, const CRect& rect);
// One image of the list, drawn normally at pos with the given size.
BOOL DrawImageListImage(CImageList* images, int index, CDC* dc, POINT pos, SIZE size);
