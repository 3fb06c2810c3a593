// The split-line view's measuring-cursor rules that need no window: where
// a new cursor starts, which side of its point a label takes, and the
// texts of the cursor and difference labels.
#pragma once

#include "kvlink/DataRecord.h"

#include <oaidl.h>

#include <string>

namespace kvlink {

namespace splitcursors {

// The middle the view measures a range by: h = (high − |low|) / 2; h when
// low ≤ h, else low + h (so 5 … 100 gives 47.5, not 52.5).
double ReferenceMiddle(double low, double high);
// Default y of cursor A (the middle) and of cursor B (half-way down to the
// bottom, kept within the range).
double DefaultYA(double low, double high);
double DefaultYB(double low, double high);
// A stored cursor x (frames from the trigger) that the view takes: set and
// within ±24000 frames.
bool IsUsableX(double x);
bool IsUsableY(double y, double low, double high);
// Placement code of a cursor label at (x, y) in the visible area.
int LabelPosition(double x, double y, double first, double last, double low, double high);

// What a label shows of one parameter.
struct LabelTexts {
    bool TimePlot = false;
    bool Boolean = false;
    std::wstring Units; // trimmed
    int Decimals = 0;
    std::wstring TrueText, FalseText;
};
// Decimals of a sample value by its format byte: the low 3 bits, none for 255.
int DecimalsOf(unsigned char format);
// "T = 01.250 sec" / "Frame = 12" of a graph x (days on a time plot).
std::wstring XText(const LabelTexts& t, double x);
// "T = …, rpm = 1500.0" / "Frame = …, Value = 3" / the true or false text.
std::wstring CursorLabelText(const LabelTexts& t, double x, double y);
// "T = …, rpm = 12.5" of the two cursors' distances.
std::wstring DifferenceLabelText(const LabelTexts& t, double dx, double dy);

// A graph object's number (a cursor's x or y); 0 when it gives none.
double ReadNumber(IDispatch* d, DISPID id);
// Units as the labels show them: without white space at either end.
std::wstring Trimmed(const std::wstring& s);
// A strip's value box: "value units", or "value " for a parameter without units.
std::wstring ValueBoxText(const std::wstring& value, const std::wstring& units);

} // namespace splitcursors

} // namespace kvlink
