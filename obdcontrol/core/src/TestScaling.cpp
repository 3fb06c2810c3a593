/*
 * Converts raw 16-bit test results and their limits into scaled numbers, display texts and unit
 * texts, and builds titles for test and monitor ids. Constant tables hold the scale, unit number
 * and decimals, or the wording, for an id; range checks or binary search pick the row. Oxygen
 * sensor tests choose their scaling by tid, monitor tests by uasid, and both hand the result to
 * FormatNumber. The no-unit and time-unit texts live in file-level strings, which stay empty until
 * the two load functions at the end have run.
 */
#include "obdcore/TestScaling.h"

#include "obdcore/EngineeringUnits.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace obdcontrol {

namespace {

// Shared by the formatting functions below and written only by LoadNoUnitText and
// LoadTimeUnitTexts.
CWString g_noUnitText;
CWString g_secText;
CWString g_minSecText;
CWString g_hrMinSecText;

// A result is raw * scale + offset. The unit number goes to GetUnitName, with 0 meaning no unit,
// and decimals goes to FormatNumber for the text only.
struct Scaling {
    double scale;
    double offset;
    std::int32_t unit;
    std::int32_t decimals;
};

// Unsigned ids $01..$3E, index = id - 1.
constexpr Scaling kUnsigned[0x3E] = {
    {1, 0, 0, 0},           {0.1, 0, 0, 1},
    {0.01, 0, 0, 2},        {0.001, 0, 0, 3},
    {0.0000305, 0, 0, 6},   {0.000305, 0, 0, 6},
    {0.25, 0, 7, 2},        {0.01, 0, 12, 2},
    {1, 0, 12, 0},          {0.000122, 0, 28, 6},
    {0.001, 0, 28, 3},      {0.01, 0, 28, 2},
    {0.00390625, 0, 27, 8}, {0.001, 0, 26, 3},
    {0.01, 0, 26, 2},       {0.001, 0, 16, 3},
    {0.1, 0, 16, 1},        {1, 0, 16, 0},
    {0.001, 0, 30, 3},      {0.001, 0, 31, 3},
    {1, 0, 31, 0},          {0.1, -40, 5, 1},
    {0.01, 0, 21, 2},       {0.0117, 0, 21, 4},
    {0.079, 0, 21, 3},      {1, 0, 21, 0},
    {10, 0, 21, 0},         {0.01, 0, 14, 2},
    {0.5, 0, 14, 1},        {0.0000305, 0, 33, 6},
    {0.05, 0, 34, 2},       {0.00390625, 0, 19, 7},
    {0.001, 0, 35, 3},      {1, 0, 35, 0},
    {0.001, 0, 37, 3},      {1, 0, 3, 0},
    {1, 0, 8, 0},           {0.0001, 0, 38, 4},
    {0.01, 0, 44, 2},       {1, 0, 44, 0},
    {0.00025, 0, 41, 4},    {0.001, 0, 43, 3},
    {1, 0, 50, 0},          {0.01, 0, 47, 2},
    {0.01, 0, 48, 2},       {1, 0, 0, 0},
    {0.01, 0, 4, 2},        {0.001526, 0, 4, 6},
    {0.001, 0, 49, 3},      {0.0007747, 0, 11, 7},
    {0.00024414, 0, 33, 8}, {1, 0, 17, 0},
    {0.01, 0, 16, 2},       {0.01, 0, 53, 2},
    {0.1, 0, 53, 1},        {1, 0, 53, 0},
    {0.01, -327.68, 4, 2},  {0.001, 0, 53, 3},
    {0.0001, 0, 53, 4},     {0.1, 0, 15, 1},
    {0.01, 0, 27, 2},       {0.00006103516, 0, 54, 2},
};

// Unlike the unsigned rows, these carry their own id, because the ids have gaps, and no offset.
// The raw word is read as two's complement: for 0x9C, raw 0xFF9C is -100, which gives -1.00.
struct SignedScaling {
    std::uint8_t id;
    double scale;
    std::int32_t unit;
    std::int32_t decimals;
};

// Rows must stay in ascending id order, since FindSigned uses a binary search.
constexpr SignedScaling kSigned[] = {
    {0x81, 1, 0, 0},           {0x82, 0.1, 0, 1},       {0x83, 0.01, 0, 2},
    {0x84, 0.001, 0, 3},       {0x85, 0.0000305, 0, 3}, {0x86, 0.000305, 0, 3},
    {0x8A, 0.000122, 28, 4},   {0x8B, 0.001, 28, 3},    {0x8C, 0.01, 28, 2},
    {0x8D, 0.00390625, 27, 3}, {0x8E, 0.001, 26, 3},    {0x90, 0.001, 16, 3},
    {0x96, 0.1, 5, 1},         {0x99, 0.1, 21, 1},      {0x9C, 0.01, 14, 2},
    {0x9D, 0.5, 14, 1},        {0xA8, 1, 44, 0},        {0xA9, 0.25, 40, 2},
    {0xAD, 0.01, 48, 2},       {0xAE, 0.1, 48, 1},      {0xAF, 0.01, 4, 2},
    {0xB0, 0.003052, 4, 6},    {0xB1, 2, 39, 0},        {0xFB, 0.1, 21, 1},
    {0xFC, 0.01, 21, 2},       {0xFD, 0.001, 21, 3},    {0xFE, 0.25, 20, 2},
};

// Indexed by tid - 1, so order matters and entries can't be skipped. The $0B text is two adjacent
// literals joined into one entry; a comma between them would shift the rows that follow.
constexpr const wchar_t* kTidTexts[12] = {
    L"$01: Rich to lean sensor threshold voltage (constant)",
    L"$02: Lean to rich sensor threshold voltage (constant)",
    L"$03: Low sensor voltage for switch time calculation (constant)",
    L"$04: High sensor voltage for switch time calculation (constant)",
    L"$05: Rich to lean sensor switch time (calculated)",
    L"$06: Lean to rich sensor switch time (calculated)",
    L"$07: Minimum sensor voltage for test cycle (calculated)",
    L"$08: Maximum sensor voltage for test cycle (calculated)",
    L"$09: Time between sensor transitions (calculated)",
    L"$0A: Sensor period (calculated)",
    L"$0B: EWMA (Exponential Weighted Moving Average) misfire counts for last 10 driving cycles "
    L"(calculated)",
    L"$0C: Misfire counts for last/current driving cycles (calculated)",
};

// OBDMID ranges; `base` is subtracted from the key to number the bank,
// cylinder or monitor. perBank 4 splits the number into bank and sensor.
struct MidRange {
    // Both ends are inclusive.
    std::uint8_t first, last;
    const wchar_t* prefix;
    // A negative base means the prefix is the whole title: no number is added and the suffix is
    // ignored.
    int base;
    // Zero prints the difference from base as one plain number. With a nonzero value the
    // difference must start at 0, so base equals first in those rows; in the plainly numbered rows
    // base is first - 1.
    int perBank;
    const wchar_t* suffix;
};

// Ranges must be ascending and must not overlap, because the lookup searches on the upper end.
// Gaps between them are allowed and yield no title.
constexpr MidRange kMids[] = {
    {0x01, 0x10, L"Exhaust Gas Sensor Monitor Bank ", 0x01, 4, L""},
    {0x21, 0x24, L"Catalyst Monitor Bank ", 0x20, 0, L""},
    {0x31, 0x34, L"EGR Monitor Bank ", 0x30, 0, L""},
    {0x35, 0x38, L"VVT Monitor Bank ", 0x34, 0, L""},
    {0x39, 0x39, L"EVAP Monitor (Cap Off / 0.150)", -1, 0, L""},
    {0x3A, 0x3A, L"EVAP Monitor (0.090)", -1, 0, L""},
    {0x3B, 0x3B, L"EVAP Monitor (0.040)", -1, 0, L""},
    {0x3C, 0x3C, L"EVAP Monitor (0.020)", -1, 0, L""},
    {0x3D, 0x3D, L"Purge Flow Monitor", -1, 0, L""},
    {0x41, 0x50, L"Oxygen Sensor Heater Monitor Bank ", 0x41, 4, L""},
    {0x61, 0x64, L"Heated Catalyst Monitor Bank ", 0x60, 0, L""},
    {0x71, 0x74, L"Secondary Air Monitor ", 0x70, 0, L""},
    {0x81, 0x84, L"Fuel System Monitor Bank ", 0x80, 0, L""},
    {0x85, 0x86, L"Boost Pressure Control Monitor Bank ", 0x84, 0, L""},
    {0x90, 0x91, L"NOx Adsorber Monitor Bank ", 0x8F, 0, L""},
    {0x98, 0x99, L"NOx/Catalyst Monitor Bank ", 0x97, 0, L""},
    {0xA1, 0xA1, L"MisFire Monitor General Data", -1, 0, L""},
    {0xA2, 0xB1, L"MisFire Cylinder ", 0xA1, 0, L" Data"},
    {0xB2, 0xB3, L"PM Filter Monitor Bank ", 0xB1, 0, L""},
    {0xE1, 0xFF, L"Vehicle manufacturer defined OBDMID", -1, 0, L""},
};

// Returns null for an id without a row. The search stops at the first id that is not smaller, so
// the equality test is needed: 0x87 lands on the 0x8A row and is rejected.
const SignedScaling* FindSigned(std::uint8_t id) {
    const auto* end = std::end(kSigned);
    const auto* it =
        std::lower_bound(std::begin(kSigned), end, id,
                         [](const SignedScaling& s, std::uint8_t v) { return s.id < v; });
    return (it != end && it->id == id) ? it : nullptr;
}

// Form 0 prints plain seconds, 1 minutes and seconds, and anything else hours, minutes and
// seconds. 3725 seconds become 62:05 in form 1 and 1:02:05 in form 2.
void FormatDuration(unsigned seconds, int form, CWString& text) {
    if (form == 0) {
        text.Format(L"%u", seconds);
    } else if (form == 1) {
        text.Format(L"%u:%0.2u", seconds / 60, seconds % 60);
    } else {
        text.Format(L"%u:%0.2u:%0.2u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
}

unsigned RoundSeconds(double v) {
    // Written as a negated comparison so that NaN also ends up as 0, along with zero and negative
    // values. Converting any of the large negative values or NaN to unsigned would be undefined.
    if (!(v > 0)) {
        return 0;
    }
    return static_cast<unsigned>(v + 0.5);
}

} // namespace

// Returns false and leaves all three outputs untouched for a tid outside the listed ranges, such
// as 0x00, 0x0B to 0x20, 0x40, 0x60 and 0x80 upwards. On success the caller multiplies: raw 90 for
// tid 0x01 is 90 * 0.005 = 0.45.
bool GetO2SensorTestScaling(std::uint8_t tid, double& scale, std::int32_t& unit,
                            std::int32_t& decimals) {
    struct Row {
        double scale;
        std::int32_t unit, decimals;
    };
    Row r{};
    if ((tid >= 0x01 && tid <= 0x04) || tid == 0x07 || tid == 0x08 ||
        (tid >= 0x41 && tid <= 0x4F)) {
        r = {0.005, 28, 3};
    } else if (tid == 0x05 || tid == 0x06 || (tid >= 0x21 && tid <= 0x2F)) {
        r = {0.004, 16, 2};
    } else if (tid == 0x09 || tid == 0x0A || (tid >= 0x30 && tid <= 0x3F)) {
        r = {0.04, 16, 1};
    } else if (tid >= 0x50 && tid <= 0x5F) {
        r = {0.05, 28, 2};
    } else if (tid >= 0x61 && tid <= 0x6F) {
        r = {0.1, 35, 1};
    } else if (tid >= 0x70 && tid <= 0x7F) {
        r = {1.0, 3, 0};
    } else {
        return false;
    }
    scale = r.scale;
    unit = r.unit;
    decimals = r.decimals;
    return true;
}

// The three numbers and the value text are filled in every case, but a limit text may be left
// empty to show that there is no such limit. A tid without scaling falls back to the raw number
// with no decimals.
void FormatO2SensorTestValues(std::uint8_t tid, std::uint16_t rawValue, std::uint16_t rawMinimum,
                              std::uint16_t rawMaximum, float& value, float& minimum,
                              float& maximum, std::int32_t& unit, CWString& valueText,
                              CWString& minimumText, CWString& maximumText, CWString& unitText) {
    double scale = 1.0;
    std::int32_t decimals = 0;
    if (GetO2SensorTestScaling(tid, scale, unit, decimals)) {
        unitText = GetUnitName(unit);
    } else {
        // The failed lookup did not write unit, so it has to be set here or the caller's old
        // number would survive.
        unit = 0;
        decimals = 0;
        scale = 1.0;
        unitText = g_noUnitText;
    }
    // The texts are made from these doubles, not from the float outputs, so narrowing to float
    // doesn't affect the printed digits.
    const double v = rawValue * scale, lo = rawMinimum * scale, hi = rawMaximum * scale;
    value = static_cast<float>(v);
    minimum = static_cast<float>(lo);
    maximum = static_cast<float>(hi);
    FormatNumber(v, decimals, valueText);
    minimumText.clear();
    maximumText.clear();
    // A nonzero maximum shows both limits, even a minimum of 0. With a zero maximum only a nonzero
    // minimum is shown, and two zeros leave both texts empty.
    if (rawMaximum != 0) {
        FormatNumber(lo, decimals, minimumText);
        FormatNumber(hi, decimals, maximumText);
    } else if (rawMinimum != 0) {
        FormatNumber(lo, decimals, minimumText);
    }
}

// Accepts only $01 to $0A, although the table goes on to $0C, and leaves text unchanged when it
// refuses. GetStandardTestIdText covers the whole table and clears text on failure.
bool GetO2SensorTestText(std::uint8_t tid, CWString& text) {
    if (tid < 0x01 || tid > 0x0A) {
        return false;
    }
    text = kTidTexts[tid - 1];
    return true;
}

bool GetStandardTestIdText(std::uint8_t tid, CWString& text) {
    if (tid < 0x01 || tid > 0x0C) {
        text.clear();
        return false;
    }
    text = kTidTexts[tid - 1];
    return true;
}

bool GetObdMonitorIdText(std::uint8_t obdmid, CWString& text) {
    const auto* end = std::end(kMids);
    // Finds the first range that ends at or after the id. The id may still lie in the gap before
    // that range: 0x25 finds the row 0x31 to 0x34 and is rejected by the check on first.
    const auto* it = std::lower_bound(std::begin(kMids), end, obdmid,
                                      [](const MidRange& r, std::uint8_t v) { return r.last < v; });
    if (it == end || obdmid < it->first) {
        text.clear();
        return false;
    }
    text.Format(L"$%2.2X: %s", obdmid, it->prefix);
    if (it->base >= 0) {
        // For 0x06 the difference is 5, so 5 / 4 + 1 and 5 % 4 + 1 give "Bank 2 - Sensor 2". For
        // 0xA5 it is 0xA5 - 0xA1 = 4, giving "MisFire Cylinder 4 Data".
        const int n = obdmid - it->base;
        CWString number;
        if (it->perBank) {
            number.Format(L"%d - Sensor %d", n / it->perBank + 1, n % it->perBank + 1);
        } else {
            number.Format(L"%d", n);
        }
        text.append(number);
        text.append(it->suffix);
    }
    return true;
}

// Returns true only if the uasid has a table row. All outputs are filled even when it returns
// false; the numbers are then the unscaled raw words, without a unit.
bool DecodeObdMonitorTestValues(std::uint8_t uasid, std::uint16_t rawValue,
                                std::uint16_t rawMinimum, std::uint16_t rawMaximum,
                                std::int32_t& unit, float& value, float& minimum, float& maximum,
                                CWString& valueText, CWString& minimumText, CWString& maximumText,
                                CWString& unitText) {
    double v = 0, lo = 0, hi = 0;
    std::int32_t decimals = 0;
    bool listed = true;
    const SignedScaling* sgn = nullptr;
    if (uasid >= 0x01 && uasid <= 0x3E) {
        const Scaling& s = kUnsigned[uasid - 1];
        // The offset applies to the value and both limits alike. For uasid 0x16, raw 1000 becomes
        // 1000 * 0.1 - 40 = 60.0.
        v = rawValue * s.scale + s.offset;
        lo = rawMinimum * s.scale + s.offset;
        hi = rawMaximum * s.scale + s.offset;
        unit = s.unit;
        decimals = s.decimals;
    } else if ((sgn = FindSigned(uasid)) != nullptr) {
        // The cast must come before the multiplication; otherwise 0xFFF6 would count as 65526
        // instead of -10.
        v = static_cast<std::int16_t>(rawValue) * sgn->scale;
        lo = static_cast<std::int16_t>(rawMinimum) * sgn->scale;
        hi = static_cast<std::int16_t>(rawMaximum) * sgn->scale;
        unit = sgn->unit;
        decimals = sgn->decimals;
    } else if (uasid == 0x00) {
        v = rawValue;
        lo = rawMinimum;
        hi = rawMaximum;
        unit = 0;
        listed = false;
    } else {
        // Ids with neither kind of row, for instance 0x3F or 0x87, are read as signed, whereas
        // uasid 0 above is read as unsigned.
        v = static_cast<std::int16_t>(rawValue);
        lo = static_cast<std::int16_t>(rawMinimum);
        hi = static_cast<std::int16_t>(rawMaximum);
        unit = 0;
        listed = false;
    }
    value = static_cast<float>(v);
    minimum = static_cast<float>(lo);
    maximum = static_cast<float>(hi);
    // These three ids are shown as durations in whole seconds. Only the texts are rounded: with
    // uasid 0x10, raw 2600 gives the float 2.6 and the text "3".
    if (uasid >= 0x10 && uasid <= 0x12) {
        const unsigned sv = RoundSeconds(v), slo = RoundSeconds(lo), shi = RoundSeconds(hi);
        const unsigned largest = std::max({sv, slo, shi});
        // The largest of the three picks one form for all, because they share a single unit text.
        // With uasid 0x12, value 3725, minimum 0 and maximum 4000 print as 1:02:05, 0:00:00 and
        // 1:06:40.
        const int form = largest < 60 ? 0 : largest < 3600 ? 1 : 2;
        FormatDuration(sv, form, valueText);
        FormatDuration(slo, form, minimumText);
        FormatDuration(shi, form, maximumText);
        unitText = form == 0 ? g_secText : form == 1 ? g_minSecText : g_hrMinSecText;
        return listed;
    }
    // Unit 0 gives an empty unit text here, not g_noUnitText as in the oxygen sensor path.
    unitText = unit != 0 ? GetUnitName(unit) : CWString();
    FormatNumber(v, decimals, valueText);
    FormatNumber(lo, decimals, minimumText);
    FormatNumber(hi, decimals, maximumText);
    return listed;
}

// Loads into a temporary first, so a failed load keeps the text that was there before.
void LoadNoUnitText() {
    CWString t;
    if (t.LoadEntry(323)) {
        g_noUnitText = t;
    }
}

// Each of the three texts is replaced only if its own entry loads, so one failure doesn't affect
// the others.
void LoadTimeUnitTexts() {
    CWString t;
    if (t.LoadEntry(387)) {
        g_secText = t;
    }
    if (t.LoadEntry(388)) {
        g_minSecText = t;
    }
    if (t.LoadEntry(389)) {
        g_hrMinSecText = t;
    }
}

} // namespace obdcontrol
