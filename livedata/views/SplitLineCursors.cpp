/*
 * Holds the arithmetic and wording of the split-line cursors as free functions without state:
 * default and permitted positions, label placement, and the label texts for one cursor or for the
 * difference of two.
 */
#include "SplitLineCursors.h"

#include "ViewIds.h"

#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"
#include "kvdisplay/GraphCalls.h"
#include "kvlink/ValueTexts.h"

#include <cmath>
#include <cwctype>

namespace kvlink {

namespace splitcursors {

namespace {

constexpr double kFrameLimit = 24000;

} // namespace

// From 0 to 100 h is 50 and is the answer; from 80 to 100 h is only 10, below low, so it is added
// to give 90.
double ReferenceMiddle(double low, double high) {
    const double h = (high - std::fabs(low)) / 2;
    return low <= h ? h : low + h;
}

double DefaultYA(double low, double high) {
    return ReferenceMiddle(low, high);
}

// From 0 to 100 this gives 25; from 80 to 100 it gives 5, lifted to 85.
double DefaultYB(double low, double high) {
    double y = (DefaultYA(low, high) - std::fabs(low)) / 2;
    if (y < low)
        y += low;
    return y;
}

bool IsUsableX(double x) {
    return x != kCursorUnset && x >= -kFrameLimit && x <= kFrameLimit;
}

bool IsUsableY(double y, double low, double high) {
    return y != kCursorUnset && y >= low && y <= high;
}

int LabelPosition(double x, double y, double first, double last, double low, double high) {
    return kvdisplay::graph::LabelPlacement(x, y, ReferenceMiddle(first, last),
                                            ReferenceMiddle(low, high));
}

// The low three bits hold the count, so 10 gives 2; 255 stands apart and gives none.
int DecimalsOf(unsigned char format) {
    return format == 255 ? 0 : (format & 7);
}

std::wstring XText(const LabelTexts& t, double x) {
    if (t.TimePlot)
        return RecordText(IDS_CURSOR_TIME) + L" " +
               FormatSampleTime(std::lround(x * kvdisplay::graph::kMsPerDay));
    return RecordText(IDS_CURSOR_FRAME) + L" " + FormatRoundedValue(x);
}

std::wstring CursorLabelText(const LabelTexts& t, double x, double y) {
    std::wstring text = XText(t, x) + L", ";
    text += t.Units.empty() ? RecordText(IDS_CURSOR_VALUE) + L" " : t.Units + L" = ";
    if (t.Boolean)
        text += y >= 0.5 ? t.TrueText : t.FalseText;
    else
        text += FormatFixed(y, t.Decimals);
    return text;
}

// The difference is written as a number even for Boolean values.
std::wstring DifferenceLabelText(const LabelTexts& t, double dx, double dy) {
    const std::wstring lead = t.Units.empty() ? RecordText(IDS_CURSOR_VALUE) : t.Units + L" =";
    return XText(t, dx) + L", " + lead + L" " + FormatFixed(dy, t.Decimals);
}

// A missing object, a failed read and a failed conversion all give 0, indistinguishable from a
// real 0.
double ReadNumber(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    if (!d || FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())) ||
        FAILED(::VariantChangeType(v.get(), v.get(), 0, VT_R8)))
        return 0;
    return v.get()->dblVal;
}

std::wstring Trimmed(const std::wstring& s) {
    size_t b = 0, e = s.size();
    // On blank text b reaches e, so the second loop does not run and the result is empty.
    while (b < e && std::iswspace(s[b]))
        ++b;
    while (e > b && std::iswspace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::wstring ValueBoxText(const std::wstring& value, const std::wstring& units) {
    return value + L" " + Trimmed(units);
}

} // namespace splitcursors

} // namespace kvlink
