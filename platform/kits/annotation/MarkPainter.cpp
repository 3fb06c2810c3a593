/*
 * Draws marks with GDI, measures text marks and tells whether a point hits a mark. Marks are kept
 * in picture pixels; paintMark scales them to the device, while measureText and hitTest work in
 * picture pixels and take no scale. Objects selected into the device context are swapped out again
 * before their owners delete them, and that order must be kept.
 */
#include "MarkPainter.h"

#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cmath>

namespace kvnotate {

namespace {

// Rounds to the nearest pixel, halves away from zero: 3 at scale 0.5 gives 2, and -3 gives -2.
int scaled(std::int32_t v, double scale) {
    return int(std::lround(double(v) * scale));
}

// A 12-point font is stored as 1200, which gives 16 pixels at scale 1. The height is negative to
// ask for character height instead of cell height, and at least 1 because 0 would let GDI choose a
// default.
kvcom::unique_hfont makeFont(const Mark& mark, double scale) {
    LOGFONTW lf{};
    // 1/100 point at 96 pixels per inch: pixels = size * 96 / 7200.
    lf.lfHeight = -std::max(1, int(std::lround(mark.fontSize * 96.0 / 7200.0 * scale)));
    lf.lfWeight = mark.fontWeight;
    lf.lfItalic = BYTE(mark.fontItalic);
    lf.lfCharSet = DEFAULT_CHARSET;
    // One place stays free for the terminating zero that lf{} has already set.
    const std::size_t n = std::min<std::size_t>(mark.fontName.size(), LF_FACESIZE - 1);
    for (std::size_t i = 0; i < n; ++i)
        lf.lfFaceName[i] = wchar_t(mark.fontName[i]);
    return kvcom::unique_hfont(CreateFontIndirectW(&lf));
}

// Draws two strokes back from the tip, each turned 2.6 radians (about 149 degrees) from the line's
// direction. With width 1 they are 11 pixels long: a line running right to (100, 0) gets strokes
// to (91, 6) and (91, -6).
void arrowhead(HDC dc, int x1, int y1, int x2, int y2, int width) {
    const double angle = std::atan2(double(y2 - y1), double(x2 - x1));
    const double length = 8.0 + 3.0 * width;
    for (double side : {2.6, -2.6}) {
        MoveToEx(dc, x2, y2, nullptr);
        LineTo(dc, x2 + int(std::lround(length * std::cos(angle + side))),
               y2 + int(std::lround(length * std::sin(angle + side))));
    }
}

} // namespace

// An empty text is measured as one space, so the rectangle still has a line's height. DT_NOPREFIX
// keeps an ampersand as a character and must match the flags used in paintMark.
RECT measureText(HDC dc, const Mark& mark) {
    kvcom::unique_hfont font = makeFont(mark, 1.0);
    HGDIOBJ old = SelectObject(dc, font.get());
    RECT r{0, 0, 0, 0};
    const std::wstring text(mark.text.begin(), mark.text.end());
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    OffsetRect(&r, mark.left, mark.top);
    return r;
}

void paintMark(HDC dc, const Mark& mark, double scale, bool selected) {
    // A thin line zoomed out would round to 0, so the width is held at 1 or more.
    const int width = std::max(1, scaled(mark.lineWidth, scale));
    kvcom::unique_hpen pen(CreatePen(PS_SOLID, width, COLORREF(mark.pen)));
    kvcom::unique_hbrush fill(CreateSolidBrush(COLORREF(mark.fill)));
    HGDIOBJ oldPen = SelectObject(dc, pen.get());
    HGDIOBJ oldBrush = SelectObject(dc, (mark.flags & kFlagFilled) ? HGDIOBJ(fill.get())
                                                                   : GetStockObject(NULL_BRUSH));
    const int l = scaled(mark.left, scale), t = scaled(mark.top, scale);
    const int r = scaled(mark.right, scale), b = scaled(mark.bottom, scale);
    switch (mark.tool) {
    case 4098:
        // GDI leaves out the right and bottom edges, hence the + 1. The min and max are needed
        // because a mark keeps its corners as dragged, possibly from right to left.
        Rectangle(dc, std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1);
        break;
    case 4099:
        Ellipse(dc, std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1);
        break;
    case 4102:
        MoveToEx(dc, l, t, nullptr);
        LineTo(dc, r, b);
        if (mark.flags & kFlagArrowhead)
            arrowhead(dc, l, t, r, b, width);
        break;
    case 4103:
        if (!mark.points.empty()) {
            MoveToEx(dc, scaled(mark.points[0].x, scale), scaled(mark.points[0].y, scale), nullptr);
            for (const MarkPoint& p : mark.points)
                LineTo(dc, scaled(p.x, scale), scaled(p.y, scale));
        }
        break;
    case 4097: {
        kvcom::unique_hfont font = makeFont(mark, scale);
        HGDIOBJ oldFont = SelectObject(dc, font.get());
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, COLORREF(mark.pen));
        const std::wstring text(mark.text.begin(), mark.text.end());
        // Starts empty at the mark's corner; the first DrawTextW only grows the box to the text
        // and the second draws in it. The mark's own right and bottom are not used here.
        RECT box{l, t, l, t};
        DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_NOPREFIX);
        DrawTextW(dc, text.c_str(), -1, &box, DT_NOPREFIX);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        SelectObject(dc, oldFont);
        break;
    }
    default:
        break;
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (selected) {
        // Leaves 3 pixels around the mark; the far sides take 4 because that edge is excluded.
        RECT box{std::min(l, r) - 3, std::min(t, b) - 3, std::max(l, r) + 4, std::max(t, b) + 4};
        DrawFocusRect(dc, &box);
    }
}

// Later marks cover earlier ones. An index beyond the end of selected counts as not selected, so
// an empty vector paints no frames.
void paintMarks(HDC dc, const std::vector<Mark>& marks, double scale,
                const std::vector<bool>& selected) {
    for (std::size_t i = 0; i < marks.size(); ++i)
        paintMark(dc, marks[i], scale, i < selected.size() && selected[i]);
}

// Tests the bounding box widened by the slack: with line width 1, a mark from 10 to 20 is hit from
// 6 to 24.
bool hitTest(const Mark& mark, int x, int y) {
    const int slack = 3 + mark.lineWidth;
    int l = std::min(mark.left, mark.right), r = std::max(mark.left, mark.right);
    int t = std::min(mark.top, mark.bottom), b = std::max(mark.top, mark.bottom);
    // A freehand mark's corners hold just the start and the last position of the drag, so the box
    // is taken from its points.
    if (mark.tool == 4103 && !mark.points.empty()) {
        l = r = mark.points[0].x;
        t = b = mark.points[0].y;
        for (const MarkPoint& p : mark.points) {
            l = std::min(l, int(p.x));
            r = std::max(r, int(p.x));
            t = std::min(t, int(p.y));
            b = std::max(b, int(p.y));
        }
    }
    return x >= l - slack && x <= r + slack && y >= t - slack && y <= b + slack;
}

} // namespace kvnotate
