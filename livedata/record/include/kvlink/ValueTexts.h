// Free functions the live-data control and its views share to turn recorded
// values and times into display texts and measuring texts. None keeps state.
#pragma once

#include "kvlink/Elements.h"
#include "kvlink/RecordTypes.h"

#include <oleauto.h>

#include <string>

namespace kvlink {

// "[-]" number text, a blank and the unit ("sec", "min:sec", "hour:min:sec").
std::wstring FormatSampleTime(long milliseconds);
// The scale-label format of an axis from the span of its two ends.
std::wstring GetRangeNumberFormat(double first, double second);
long RoundHalfUp(double value);
std::wstring FormatRoundedValue(double value);
// "%.*f" that never truncates, whatever the magnitude.
std::wstring FormatFixed(double value, int decimals);

struct WidestTexts {
    std::wstring Label, Value, Units, Minimum, Maximum;
};
// Measuring texts as wide as the widest entry of each column of the
// parameter lists; the minimum and maximum texts keep what they held from
// the last parameter, with the nines appended.
void BuildWidestParameterTexts(const CSample& sample, const OwnedList<CParameterInfo>& params,
                               WidestTexts& texts);

// In/out texts: each is freed and replaced; on failure it is left as it was.
HRESULT OemBstrToAnsi(BSTR* text);
HRESULT TrimBstr(BSTR* text);
bool IsValidSystemTime(const SYSTEMTIME& time);

} // namespace kvlink
