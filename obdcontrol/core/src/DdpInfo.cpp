/*
 * Describes one data parameter and turns its raw 32-bit reading into a number and a text for
 * display. CDdpInfo holds the shared fields with their naming, copying and stream layout, while
 * the float, integer and boolean kinds supply the conversions. Create picks the kind from a type
 * number, and Clone builds on it. The float kind keeps its display range in defaultUnit and
 * converts to currentUnit on the way out; the integer kind passes coded parameters to the Coded
 * helpers.
 */
#include "obdcore/DdpInfo.h"

#include "obdcore/EngineeringUnits.h"
#include "obdcore/ValueTexts.h"
#include "obdshared/FormatHelpers.h"

#include <cstring>

namespace obdcontrol {

namespace {

constexpr const wchar_t* kCrLf = L"\r\n";

// Stands for eight consecutive ddp numbers from first on, which differ only in bank and sensor.
// Their names are built from the base texts instead of the stored names.
struct O2Group {
    std::int32_t first;
    const wchar_t* longBase;
    const wchar_t* shortBase;
};

constexpr O2Group kO2Groups[] = {
    {47, L"Oxygen Sensor Output Voltage", L"O2S"},
    {55, L"Short Term Fuel Trim", L"ST FT"},
    {70, L"Equivalence Ratio (lambda)", L"Eq Ratio"},
    {78, L"Wide Range O2 Sensor Voltage", L"WR O2S"},
    {94, L"Equivalence Ratio (lambda)", L"Eq Ratio"},
    {102, L"Oxygen Sensor Current", L"O2S"},
};

const O2Group* FindO2Group(std::int32_t ddp) {
    for (const O2Group& g : kO2Groups) {
        // The upper end is exclusive: the group starting at 47 covers 47 to 54, and 55 opens the
        // next one.
        if (ddp >= g.first && ddp < g.first + 8) {
            return &g;
        }
    }
    return nullptr;
}

// Splits the offset within the group into bank and sensor, both counted from 1. Ddp 52 has offset
// 5 in the group at 47: with four sensors to a bank that is bank 2 sensor 2, with two it is bank 3
// sensor 2. The group must be the one FindO2Group gave for this ddpNumber, or the offset leaves
// the range 0 to 7.
void BankAndSensor(const CDdpInfo& info, const O2Group& g, int& bank, int& sensor) {
    const int k = info.ddpNumber - g.first;
    if (info.twoBankO2Layout) {
        bank = k / 4 + 1;
        sensor = k % 4 + 1;
    } else {
        bank = k / 2 + 1;
        sensor = k % 2 + 1;
    }
}

// Values closer to zero than 1e-7 count as zero, so rounding noise does not switch a boolean on.
// NaN fails both comparisons and counts as zero too.
bool NonZero(double v) {
    return v >= 1e-7 || v <= -1e-7;
}

} // namespace

// The order of the calls is the stream layout for reading and writing alike, so moving or
// inserting a field makes data already stored unreadable.
void CDdpInfo::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoI32(s, loading, ddpNumber);
    IoString(s, loading, shortName);
    IoString(s, loading, longName);
    IoString(s, loading, acronym);
    IoI32(s, loading, dataType);
    IoU8(s, loading, pid);
    IoString(s, loading, valueErrorText);
    for (double* d :
         {&minimum, &maximum, &defaultDisplayLow, &defaultDisplayHigh, &displayLow, &displayHigh}) {
        IoF64(s, loading, *d);
    }
    IoI32(s, loading, rangeMarkA);
    IoI32(s, loading, rangeMarkB);
    IoF64(s, loading, savedDisplayLow);
    IoF64(s, loading, savedDisplayHigh);
    IoF64(s, loading, tolerance);
    for (std::int32_t* v :
         {&precisionDigits, &defaultUnit, &currentUnit, &format, &twoBankO2Layout}) {
        IoI32(s, loading, *v);
    }
}

// The base versions from here on give neutral answers: zero, an empty text, no chart. Create
// returns one of the derived kinds or null, so these answers show only where a kind does not
// override them.
double CDdpInfo::RawToValue(std::uint32_t) const {
    return 0.0;
}
void CDdpInfo::GetUnitText(CWString& text) const {
    text.clear();
}
void CDdpInfo::GetLegendText(CWString& text) const {
    text.clear();
}
void CDdpInfo::GetDisplayRange(double& low, double& high) const {
    low = high = 0.0;
}
bool CDdpInfo::CanChart() const {
    return false;
}
void CDdpInfo::SetUnit(std::int32_t unit) {
    // Only the unit changes. displayLow and displayHigh stay as they are, which is why the float
    // kind converts them in each GetDisplayRange call.
    currentUnit = unit;
}
void CDdpInfo::FormatValue(double, CWString& text) const {
    text.clear();
}
void CDdpInfo::ConvertValue(double, double& shown, CWString* text) const {
    shown = 0.0;
    if (text) {
        text->clear();
    }
}
void CDdpInfo::RawToValueAndText(std::uint32_t, double& value, CWString* text) const {
    value = 0.0;
    if (text) {
        text->clear();
    }
}

// Takes the limits and the unit from the default fields, so those must be filled in first.
void CDdpInfo::ResetDisplayRange() {
    displayLow = defaultDisplayLow;
    displayHigh = defaultDisplayHigh;
    savedDisplayLow = defaultDisplayLow;
    savedDisplayHigh = defaultDisplayHigh;
    rangeMarkA = 0;
    rangeMarkB = 0;
    currentUnit = defaultUnit;
}

// Copies field by field, so a new field has to be added here as well, or Clone loses it.
void CDdpInfo::CopyFrom(const CDdpInfo& o) {
    if (this == &o) {
        return;
    }
    ddpNumber = o.ddpNumber;
    shortName = o.shortName;
    longName = o.longName;
    acronym = o.acronym;
    dataType = o.dataType;
    pid = o.pid;
    valueErrorText = o.valueErrorText;
    minimum = o.minimum;
    maximum = o.maximum;
    defaultDisplayLow = o.defaultDisplayLow;
    defaultDisplayHigh = o.defaultDisplayHigh;
    displayLow = o.displayLow;
    displayHigh = o.displayHigh;
    rangeMarkA = o.rangeMarkA;
    rangeMarkB = o.rangeMarkB;
    savedDisplayLow = o.savedDisplayLow;
    savedDisplayHigh = o.savedDisplayHigh;
    tolerance = o.tolerance;
    precisionDigits = o.precisionDigits;
    defaultUnit = o.defaultUnit;
    currentUnit = o.currentUnit;
    format = o.format;
    twoBankO2Layout = o.twoBankO2Layout;
}

// A ddp inside an O2 group ignores longName: ddp 47 gives "Oxygen Sensor Output Voltage (B1-S1)".
void CDdpInfo::GetLongName(CWString& text) const {
    if (const O2Group* g = FindO2Group(ddpNumber)) {
        int bank, sensor;
        BankAndSensor(*this, *g, bank, sensor);
        text.Format(L"%s (B%d-S%d)", g->longBase, bank, sensor);
        return;
    }
    text = longName;
}

void CDdpInfo::GetShortName(CWString& text) const {
    if (const O2Group* g = FindO2Group(ddpNumber)) {
        int bank, sensor;
        BankAndSensor(*this, *g, bank, sensor);
        text.Format(L"%s B%d S%d", g->shortBase, bank, sensor);
        return;
    }
    text = shortName;
}

// Kinds 0 and 1 suit every parameter, 2 to 7 need one that can be charted, and higher numbers are
// refused.
bool CDdpInfo::SupportsDataFormat(unsigned int kind) const {
    if (kind <= 1) {
        return true;
    }
    return kind <= 7 && CanChart();
}

std::unique_ptr<CDdpInfo> CDdpInfo::Create(std::int32_t type) {
    switch (type) {
    case kDdpFloat:
        return std::make_unique<CFloatDdpInfo>();
    case kDdpInteger:
        return std::make_unique<CIntegerDdpInfo>();
    case kDdpBoolean:
        return std::make_unique<CBooleanDdpInfo>();
    default:
        return nullptr;
    }
}

// Returns null when the source's dataType is none of the three known kinds, so callers must check
// the result.
std::unique_ptr<CDdpInfo> CDdpInfo::Clone(const CDdpInfo& source) {
    std::unique_ptr<CDdpInfo> copy = Create(source.dataType);
    if (copy) {
        copy->CopyFrom(source);
    }
    return copy;
}

// Assigns the first line instead of appending it, so whatever the text held is lost; the kinds add
// their own lines afterwards. The pid is padded to two hex digits, 12 giving "$0C".
void CDdpInfo::AppendLegendHead(CWString& text) const {
    CWString name;
    GetLongName(name);
    text = name + kCrLf;
    CWString pidText;
    pidText.Format(L"$%2.2X", pid);
    text += CWString(307u) + pidText + kCrLf;
    text += CWString(308u) + acronym + kCrLf;
}

// Float kind.

double CFloatDdpInfo::RawToValue(std::uint32_t raw) const {
    float f;
    // The raw word holds the bits of a float, not a whole number: 0x3F800000 is 1.0. Copying the
    // bytes avoids the undefined behaviour of reading them through a cast pointer.
    std::memcpy(&f, &raw, sizeof(f));
    return f;
}

void CFloatDdpInfo::GetUnitText(CWString& text) const {
    text = GetUnitName(currentUnit);
}

void CFloatDdpInfo::GetLegendText(CWString& text) const {
    AppendLegendHead(text);
    text += CWString(313u) + kCrLf;
    text += CWString(314u) + GetUnitName(defaultUnit) + kCrLf;
    CWString lo, hi;
    FormatNumber(minimum, precisionDigits, lo);
    FormatNumber(maximum, precisionDigits, hi);
    text += CWString(315u) + lo + L"  " + hi + kCrLf;
}

void CFloatDdpInfo::GetDisplayRange(double& low, double& high) const {
    low = displayLow;
    high = displayHigh;
    // The stored limits are in defaultUnit and only the returned copies are converted, so
    // switching units back and forth adds no rounding error to them.
    if (currentUnit != defaultUnit) {
        low = ConvertUnits(low, defaultUnit, currentUnit);
        high = ConvertUnits(high, defaultUnit, currentUnit);
    }
}

// Picks the number of decimals from the parameter and the unit shown, since a converted value may
// need a different precision. Ddp 68 gets three decimals in unit 21 and one in other units.
// Parameters not named here use precisionDigits.
int CFloatDdpInfo::Decimals() const {
    const std::int32_t d = ddpNumber;
    auto in = [d](std::initializer_list<std::int32_t> ids) {
        for (std::int32_t id : ids) {
            if (id == d) {
                return true;
            }
        }
        return false;
    };
    if (in({37, 38, 69, 93, 166, 213, 214, 216, 217}) || (d >= 219 && d <= 224)) {
        return currentUnit == 21 ? 0 : 1;
    }
    if (in({43, 185, 186})) {
        return currentUnit == 44 ? 2 : 1;
    }
    if (d == 68) {
        return currentUnit == 21 ? 3 : 1;
    }
    if (d == 92) {
        return currentUnit == 20 ? 2 : 3;
    }
    if (d == 156) {
        return currentUnit == 21 ? 3 : 2;
    }
    if (d == 157) {
        return currentUnit == 20 ? 0 : 2;
    }
    if (d == 241 || d == 242 || (d >= 265 && d <= 270)) {
        return currentUnit == 21 ? 2 : 3;
    }
    return precisionDigits;
}

// Does no conversion, so the value must already be in currentUnit; ConvertValue sees to that
// before it calls here.
void CFloatDdpInfo::FormatValue(double value, CWString& text) const {
    FormatNumber(value, Decimals(), text);
}

void CFloatDdpInfo::ConvertValue(double value, double& shown, CWString* text) const {
    shown = currentUnit != defaultUnit ? ConvertUnits(value, defaultUnit, currentUnit) : value;
    if (text) {
        FormatValue(shown, *text);
    }
}

// The value comes out in currentUnit, whereas RawToValue alone leaves it in defaultUnit.
void CFloatDdpInfo::RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const {
    ConvertValue(RawToValue(raw), value, text);
}

// Integer kind.

double CIntegerDdpInfo::RawToValue(std::uint32_t raw) const {
    double value = 0;
    // Going through the combined method without a text keeps the handling of coded parameters in
    // one place.
    RawToValueAndText(raw, value, nullptr);
    return value;
}

void CIntegerDdpInfo::GetUnitText(CWString& text) const {
    if (IsCodedDdp(ddpNumber)) {
        CodedUnitText(ddpNumber, text);
    } else {
        text = GetUnitName(currentUnit);
    }
}

void CIntegerDdpInfo::GetLegendText(CWString& text) const {
    AppendLegendHead(text);
    text += CWString(316u) + kCrLf;
    CWString tail;
    if (IsCodedDdp(ddpNumber)) {
        CodedLegendText(ddpNumber, tail);
    } else {
        tail = GetUnitName(currentUnit);
    }
    text += tail;
}

void CIntegerDdpInfo::GetDisplayRange(double& low, double& high) const {
    // Coded parameters may bring their own range; the stored limits serve only when the helper
    // reports none.
    if (!CodedDisplayRange(ddpNumber, low, high)) {
        low = displayLow;
        high = displayHigh;
    }
}

// The parameters listed here refuse charting, which also makes SupportsDataFormat turn down kinds
// 2 to 7 for them.
bool CIntegerDdpInfo::CanChart() const {
    switch (ddpNumber) {
    case 24:
    case 46:
    case 63:
    case 64:
    case 66:
    case 147:
    case 148:
    case 172:
        return false;
    default:
        return true;
    }
}

// The format field chooses the base: 26 prints as "26" for 0 or 1, as "32" in octal for 2 and as
// "1A" in hex for 3.
void CIntegerDdpInfo::FormatInteger(std::int32_t n, CWString& text) const {
    switch (format) {
    case 0:
    case 1:
        text.Format(L"%d", n);
        break;
    case 2:
        text.Format(L"%o", n);
        break;
    case 3:
        text.Format(L"%X", n);
        break;
    default:
        break; // an unknown base leaves the text as it was
    }
}

void CIntegerDdpInfo::FormatValue(double value, CWString& text) const {
    if (IsCodedDdp(ddpNumber)) {
        CodedValueToText(ddpNumber, value, text);
        return;
    }
    // The cast cuts off the fraction, so adding a half first rounds a positive value to the
    // nearest whole number: 12.6 prints as 13.
    FormatInteger(static_cast<std::int32_t>(value + 0.5), text);
}

void CIntegerDdpInfo::ConvertValue(double value, double& shown, CWString* text) const {
    RawToValueAndText(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), shown, text);
}

void CIntegerDdpInfo::RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const {
    if (IsCodedDdp(ddpNumber)) {
        CodedRawToValueAndText(ddpNumber, raw, value, text);
        return;
    }
    value = static_cast<double>(raw);
    if (text) {
        FormatInteger(static_cast<std::int32_t>(raw), *text);
    }
}

// Boolean kind.

void CBooleanDdpInfo::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    // The two texts follow the base fields in the stream, so the base call has to come first in
    // both directions.
    CDdpInfo::Serialize(s, loading, version);
    IoString(s, loading, onText);
    IoString(s, loading, offText);
}

void CBooleanDdpInfo::GetLegendText(CWString& text) const {
    AppendLegendHead(text);
    text += CWString(310u) + kCrLf;
    text += CWString(L"0=") + offText + kCrLf;
    text += CWString(L"1=") + onText + kCrLf;
}

void CBooleanDdpInfo::GetDisplayRange(double& low, double& high) const {
    low = displayLow;
    high = displayHigh;
}

void CBooleanDdpInfo::FormatValue(double value, CWString& text) const {
    text = NonZero(value) ? onText : offText;
}

void CBooleanDdpInfo::ConvertValue(double value, double& shown, CWString* text) const {
    const bool on = NonZero(value);
    shown = on ? 1.0 : 0.0;
    if (text) {
        *text = on ? onText : offText;
    }
}

void CBooleanDdpInfo::RawToValueAndText(std::uint32_t raw, double& value, CWString* text) const {
    value = raw != 0 ? 1.0 : 0.0;
    if (text) {
        *text = raw != 0 ? onText : offText;
    }
}

void CBooleanDdpInfo::ResetDisplayRange() {
    // The defaults must be set before the base call, which copies them into the working limits.
    // The margin of 0.25 on either side keeps the levels 0 and 1 off the edges of the range.
    defaultDisplayLow = -0.25;
    defaultDisplayHigh = 1.25;
    CDdpInfo::ResetDisplayRange();
}

void CBooleanDdpInfo::CopyFrom(const CDdpInfo& other) {
    CDdpInfo::CopyFrom(other);
    // The source may be of another kind. Then only the shared fields are taken over and both texts
    // stay as they were.
    if (const auto* b = dynamic_cast<const CBooleanDdpInfo*>(&other)) {
        onText = b->onText;
        offText = b->offText;
    }
}

} // namespace obdcontrol
