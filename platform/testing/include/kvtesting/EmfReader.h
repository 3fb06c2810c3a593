// Reads back what a page printed into an enhanced metafile draws: its
// texts with their reference points, the fonts it makes, and its lines,
// for tests that print through IDiagnosticPrint or a view's own routine.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

struct DrawnText {
    long x, y;
    std::string text;
};
struct DrawnLine {
    POINT from, to;
    long penWidth;
};
// A bitmap drawn with StretchDIBits: where it lands and its source size.
struct DrawnPicture {
    RECT to;
    long sourceWidth, sourceHeight;
    // The source's pixels (0xBBGGRR), top row first, of a 24- or 32-bit
    // bitmap; empty for another depth.
    std::vector<COLORREF> pixels;
    COLORREF At(long x, long y) const { return pixels[static_cast<size_t>(y * sourceWidth + x)]; }
};
struct PageContent {
    std::vector<DrawnText> texts;
    std::vector<std::pair<std::string, long>> fonts; // face, height
    std::vector<DrawnLine> lines;
    std::vector<RECT> clips; // each IntersectClipRect, in logical units
    std::vector<DrawnPicture> pictures;
    // The first text equal to the given one (null when none).
    const DrawnText* Find(const std::string& text) const;
};

PageContent ReadMetafile(HENHMETAFILE file);

// Records what draw does on a metafile device context (in MM_TWIPS when
// twips is set), reads it back and deletes the metafile.
PageContent RecordPage(const std::function<void(HDC)>& draw, bool twips);

} // namespace kvtest
