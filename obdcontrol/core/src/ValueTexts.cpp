/*
 * Turns raw data items, identified by their ddp number, into numbers and display texts. Special
 * rules run first and may settle the result, for instance when a monitor is unsupported; otherwise
 * the CDdpInfo passed in does the conversion. A separate group of functions handles coded items,
 * whose raw bits select a text, and offers conversion from raw, conversion back from the number,
 * legends, units and display ranges. Numbers and texts of a coded item must agree across these
 * functions. Three shared texts must be loaded before the special rules can show them.
 */
#include "obdcore/ValueTexts.h"

#include "obdshared/FormatHelpers.h"

#include <cmath>
#include <cstring>

namespace obdcontrol {

namespace {

CWString g_noValue;
CWString g_notUsed;
CWString g_notApplicable;

// Ties a monitor's ready, enabled and completed items to the item that says whether the monitor is
// supported. No number occurs in two rows, so the first match in the search is the only one.
struct MonitorDdps {
    std::int32_t supported, ready, enabled, completed;
};

constexpr MonitorDdps kMonitorDdps[] = {
    {2, 5, 114, 117},   {3, 6, 115, 118},   {4, 7, 116, 119},   {8, 16, 120, 128},
    {9, 17, 121, 129},  {10, 18, 122, 130}, {11, 19, 123, 131}, {12, 20, 124, 132},
    {13, 21, 125, 133}, {14, 22, 126, 134}, {15, 23, 127, 135},
};

// The supported DDP of the monitor whose ready, enabled or completed bit X is.
bool MonitorSupportedDdp(std::int32_t x, std::int32_t& supported) {
    for (const MonitorDdps& m : kMonitorDdps) {
        if (x == m.ready || x == m.enabled || x == m.completed) {
            supported = m.supported;
            return true;
        }
    }
    return false;
}

// A null text means the caller wants only the number. The overload taking an id constructs its
// text only when there is somewhere to put it.
void SetText(CWString* text, const CWString& value) {
    if (text) {
        *text = value;
    }
}

void SetText(CWString* text, unsigned int id) {
    if (text) {
        *text = CWString(id);
    }
}

// Adds a half and truncates, which rounds half up for values from zero upwards: 2.5 gives 3.
int RoundedN(double value) {
    return static_cast<int>(value + 0.5);
}

// Text id used when a coded value matches none of its known rows.
constexpr unsigned int kInvalid = 293;

// DDP 63 and the first rows of DDP 172: the OBD requirement texts.
unsigned int ObdRequirementId(unsigned int byte) {
    // Bytes 1 to 13 map to ids 294 to 306; 0 and anything above 13 give kInvalid.
    return (byte >= 1 && byte <= 13) ? 293 + byte : kInvalid;
}

// The number is the count of set bits and the text lists their names. Byte 0x05 gives 2 with
// "B1-S1,B1-S3", or "B1-S1,B2-S1" with fourBank. Byte 0 gives 0 and an empty text.
void O2Names(std::uint32_t byte, bool fourBank, double& value, CWString* text) {
    static constexpr const wchar_t* kTwo[8] = {L"B1-S1", L"B1-S2", L"B1-S3", L"B1-S4",
                                               L"B2-S1", L"B2-S2", L"B2-S3", L"B2-S4"};
    static constexpr const wchar_t* kFour[8] = {L"B1-S1", L"B1-S2", L"B2-S1", L"B2-S2",
                                                L"B3-S1", L"B3-S2", L"B4-S1", L"B4-S2"};
    int bits = 0;
    CWString names;
    for (int i = 0; i < 8; ++i) {
        if (byte & (1u << i)) {
            ++bits;
            if (!names.empty()) {
                names.push_back(L',');
            }
            names.append(fourBank ? kFour[i] : kTwo[i]);
        }
    }
    value = bits;
    SetText(text, names);
}

} // namespace

// Call this before using the accessors below. They return references to these same strings, so
// loading again changes what earlier callers see through them.
void LoadSharedValueTexts() {
    g_noValue = CWString(250u);
    g_notUsed = CWString(446u);
    g_notApplicable = CWString(449u);
}

const CWString& NoValueText() {
    return g_noValue;
}
const CWString& NotUsedText() {
    return g_notUsed;
}
const CWString& NotApplicableText() {
    return g_notApplicable;
}

// True means that value, and text if given, are final. False means the caller must go on with
// found and raw as set here. The set may be null, which counts as nothing found.
bool ApplySpecialValueRules(std::int32_t ddp, const CCurrentDataSet* set, bool& found,
                            std::uint32_t& raw, CWString* text, double& value) {
    if (set) {
        found = set->Lookup(ddp, raw);
    } else {
        found = false;
        raw = 0x80000000u;
    }
    std::int32_t supported = 0;
    if (MonitorSupportedDdp(ddp, supported)) {
        std::uint32_t s = 0;
        // Without knowing whether the monitor is supported its own item means nothing, so found is
        // cleared even if the lookup above succeeded.
        if (!set || !set->Lookup(supported, s)) {
            found = false;
            SetText(text, g_noValue);
            value = 0;
            return true;
        }
        if (s == 0) {
            // Being unsupported is itself a known answer, so found becomes true even when the item
            // is absent from the set.
            found = true;
            SetText(text, g_notApplicable);
            value = 0;
            return true;
        }
        return false;
    }
    if (ddp >= 55 && ddp <= 62 && found) {
        // The raw word holds the bit pattern of a float; memcpy reinterprets it without breaking
        // the aliasing rules.
        float f;
        std::memcpy(&f, &raw, sizeof(f));
        if (std::fabs(static_cast<double>(f) - 99.21875) < 0.00001) {
            SetText(text, g_notUsed);
            value = 0;
            return true;
        }
    }
    return false;
}

// Every path sets value, and text unless it is null: first the special rules, then the conversion
// through info, and finally the no-value text with 0.
void FormatItemValueText(std::int32_t ddp, const CCurrentDataSet* set, const CDdpInfo& info,
                         bool& found, std::uint32_t& raw, CWString* text, double& value) {
    if (ApplySpecialValueRules(ddp, set, found, raw, text, value)) {
        return;
    }
    if (found) {
        info.RawToValueAndText(raw, value, text);
        return;
    }
    SetText(text, g_noValue);
    value = 0;
}

// Number-only counterpart of FormatItemValueText. It applies the same special rules in the same
// order, so an unsupported monitor gives 0 here too.
void GetItemNumericValue(std::int32_t ddp, const CCurrentDataSet* set, const CDdpInfo& info,
                         bool& found, double& value) {
    std::uint32_t raw = 0;
    if (ApplySpecialValueRules(ddp, set, found, raw, nullptr, value)) {
        return;
    }
    value = found ? info.RawToValue(raw) : 0.0;
}

// Returns 1 for equal, 2 for a below b, 3 for a above b and 4 for not comparable, which includes
// unknown data types.
int CompareDdpValues(const CDdpInfo& info, double a, double b) {
    constexpr double kMinNormal = 2.2250738585072014e-308;
    // Rejects positive numbers no larger than the smallest normal double. Zero and negative
    // numbers pass.
    if ((a > 0 && !(a > kMinNormal)) || (b > 0 && !(b > kMinNormal))) {
        return 4;
    }
    switch (info.dataType) {
    case kDdpFloat: {
        double t = info.tolerance;
        // A tolerance of practically zero is replaced by 2% of the item's range. For a range of 0
        // to 200 that is 4, so 100 and 103 are equal, while 100 and 104 are not because the test
        // is strict.
        if (t > -1e-7 && t < 1e-7) {
            t = (info.maximum - info.minimum) * 0.02;
        }
        if (std::fabs(a - b) < t) {
            return 1;
        }
        return a < b ? 2 : 3;
    }
    case kDdpInteger: {
        const double d = a - b;
        if (d > -1e-7 && d < 1e-7) {
            return 1;
        }
        return a > b ? 3 : 2;
    }
    case kDdpBoolean: {
        const double d = a - b;
        // Booleans have no order: any difference returns 3, even when a is below b.
        return (d > -1e-7 && d < 1e-7) ? 1 : 3;
    }
    default:
        return 4;
    }
}

// Check this before calling CodedRawToValueAndText. Its default branch treats every number it
// doesn't list as one of 307 to 311, so a new coded item has to be added in both places.
bool IsCodedDdp(std::int32_t ddp) {
    switch (ddp) {
    case 24:
    case 25:
    case 26:
    case 45:
    case 46:
    case 63:
    case 64:
    case 147:
    case 148:
    case 154:
    case 172:
    case 229:
    case 230:
    case 235:
    case 236:
        return true;
    default:
        return ddp >= 307 && ddp <= 311;
    }
}

void CodedRawToValueAndText(std::int32_t ddp, std::uint32_t raw, double& value, CWString* text) {
    const unsigned int byte = raw & 0xFF;
    switch (ddp) {
    case 24:
        value = raw & 0xFFFF;
        if (text) {
            FormatDtcCode(static_cast<std::uint16_t>(raw & 0xFFFF), *text);
        }
        return;
    case 25:
    case 26: {
        static constexpr struct {
            unsigned int byte;
            double value;
            unsigned int id;
        } kRows[] = {{0, 0, 446}, {1, 1, 284}, {2, 2, 285}, {4, 3, 286}, {8, 4, 287}, {16, 5, 288}};
        // The byte must match a row exactly. 8 gives value 4 and id 287, but 3, with two bits set,
        // matches nothing and gives 0 with kInvalid.
        for (const auto& r : kRows) {
            if (r.byte == byte) {
                value = r.value;
                SetText(text, r.id);
                return;
            }
        }
        value = 0;
        SetText(text, kInvalid);
        return;
    }
    case 45: {
        // Only the low three bits count, and exactly one must be set; any other combination gives
        // value 3 and kInvalid.
        const unsigned int bits = byte & 7;
        const unsigned int id = bits == 1 ? 289 : bits == 2 ? 290 : bits == 4 ? 291 : kInvalid;
        value = bits == 1 ? 0 : bits == 2 ? 1 : bits == 4 ? 2 : 3;
        SetText(text, id);
        return;
    }
    case 46:
    case 64:
        O2Names(byte, ddp == 64, value, text);
        return;
    case 63:
        value = byte;
        SetText(text, ObdRequirementId(byte));
        return;
    case 147:
    case 148:
        value = static_cast<double>(raw);
        if (text) {
            // Splits the number into sixties and remainder: 135 is passed as 2 and 15.
            text->FormatResource(319, static_cast<unsigned>(raw / 60),
                                 static_cast<unsigned>(raw % 60));
        }
        return;
    case 154: {
        // Bytes 1 to 7 use ids 605 to 611 and 9 to 15 use 612 to 618. Byte 8 has an id outside
        // that run, which is why the added constant drops by one after it.
        unsigned int id = kInvalid;
        if (byte >= 1 && byte <= 7) {
            id = 604 + byte;
        } else if (byte == 8) {
            id = 523;
        } else if (byte >= 9 && byte <= 15) {
            id = 603 + byte;
        }
        value = byte;
        SetText(text, id);
        return;
    }
    case 172: {
        unsigned int id = ObdRequirementId(byte);
        if (byte == 14) {
            id = 309;
        } else if (byte == 15) {
            id = 350;
        } else if (byte == 16) {
            id = 352;
        }
        value = byte;
        SetText(text, id);
        return;
    }
    case 229:
    case 230:
    case 235:
    case 236:
        value = byte;
        SetText(text, byte == 1 ? 284u : byte == 2 ? 285u : byte == 3 ? 370u : kInvalid);
        return;
    default: // 307 to 311
        value = byte;
        // Unmatched bytes, including 0 and combined bits, give 377 here instead of kInvalid.
        SetText(text, byte == 1   ? 385u
                      : byte == 2 ? 386u
                      : byte == 4 ? 406u
                      : byte == 8 ? 407u
                                  : 377u);
        return;
    }
}

// Works from the number that CodedRawToValueAndText produced, not from the raw word, so its cases
// must follow that function's numbering.
void CodedValueToText(std::int32_t ddp, double value, CWString& text) {
    switch (ddp) {
    case 24:
        text.Format(L"%4.4X", RoundedN(value));
        return;
    case 25:
    case 26: {
        static constexpr struct {
            double below;
            unsigned int id;
        } kRows[] = {{0.01, 446}, {1.01, 284}, {2.01, 285}, {3.01, 286}, {4.01, 287}, {5.01, 288}};
        for (const auto& r : kRows) {
            // Limits lie just above each whole number to absorb small floating-point errors. Value
            // 3 passes 2.01, stops at 3.01 and gets id 286, the same text that raw byte 4 gives.
            if (value < r.below) {
                text = CWString(r.id);
                return;
            }
        }
        text = CWString(kInvalid);
        return;
    }
    case 45:
        text = CWString(value < 0.01 ? 289u : value < 1.01 ? 290u : value < 2.01 ? 291u : kInvalid);
        return;
    case 147:
    case 148: {
        // Goes through a signed 64-bit integer because converting a negative double directly to
        // unsigned is undefined.
        const unsigned n = static_cast<unsigned>(static_cast<std::int64_t>(value + 0.5));
        text.FormatResource(319, n / 60, n % 60);
        return;
    }
    default:
        // For items 46 and 64 this prints how many sensors there are, since their names can't be
        // recovered from the count.
        text.Format(L"%d", RoundedN(value));
        return;
    }
}

void CodedUnitText(std::int32_t ddp, CWString& text) {
    if (ddp == 147 || ddp == 148) {
        text = CWString(353u);
    } else {
        text.clear();
    }
}

void CodedLegendText(std::int32_t ddp, CWString& text) {
    switch (ddp) {
    case 24:
        text = L"Bxxx Cxxx Pxxx Uxxx";
        return;
    case 25:
    case 26:
        text = CWString(321u);
        return;
    case 45:
        // Numbers here must match those assigned to item 45 in CodedRawToValueAndText, where 3
        // stands for the invalid case.
        text = CWString(L"0=") + CWString(289u) + L", 1=" + CWString(290u) + L", 2=" +
               CWString(291u) + L", 3=" + CWString(293u);
        return;
    case 46:
    case 64:
        text = CWString(317u);
        return;
    case 63:
        text = CWString(318u);
        return;
    case 147:
    case 148:
        text = CWString(320u);
        return;
    case 154:
        text = CWString(619u);
        return;
    case 172:
        text = CWString(369u);
        return;
    case 229:
    case 230:
    case 235:
    case 236:
        text = CWString(371u);
        return;
    default:
        text = CWString(373u);
        return;
    }
}

// Leaves half a step below the lowest value, so 0 to 3 of item 45 fit in -0.5 to 3.5. When it
// returns false, low and high are not written.
bool CodedDisplayRange(std::int32_t ddp, double& low, double& high) {
    if (ddp == 25 || ddp == 26) {
        low = -0.5;
        high = 6.5;
        return true;
    }
    if (ddp == 45) {
        low = -0.5;
        high = 3.5;
        return true;
    }
    return false;
}

} // namespace obdcontrol
