/*
 * Turns result codes, trouble codes, times, dates and numbers into display text, and holds small
 * helpers for cleaning text and rounding. The formatters write into a CWString the caller passes
 * and replace its content. Both time formatters start from SplitTime, and ResultFromHresult ends
 * in NormalizeDataResult, so a code outside the known ranges becomes the general failure there
 * too. Nothing is kept between calls.
 */
#include "obdshared/FormatHelpers.h"

#include <cmath>
#include <cstdlib>
#include <cwctype>

// Accepts three separate ranges, ends included; a code in a gap between them, such as 0x4050E,
// becomes kResultGeneralFailure.
std::uint32_t NormalizeDataResult(std::uint32_t result) {
    if ((result >= J1979_OK && result <= J1979_CONNECTION_LOST) ||
        (result >= J1979_BAD_MESSAGE_COUNT && result <= J1979_DLL_EXCEPTION) ||
        (result >= J1979_CONDITIONS_NOT_CORRECT && result <= J1979_DEVICE_NOT_OPENED)) {
        return result;
    }
    return kResultGeneralFailure;
}

std::uint32_t ResultFromHresult(std::int32_t hr) {
    const std::uint32_t u = static_cast<std::uint32_t>(hr);
    // The mask drops the severity bit, so 0x80040506 and 0x00040506 both have facility 4 and give
    // 0x40506. E_FAIL, 0x80004005, has facility 0 and becomes the general failure.
    if (((u >> 16) & 0x1FFF) == 4) {
        return NormalizeDataResult(0x40000 | (u & 0xFFFF));
    }
    return kResultGeneralFailure;
}

// The top two bits choose the letter, the next two a digit from 0 to 3, and the other twelve give
// three hex digits. For 0xC123 that is 3, 0 and 123, so "U0123". Code 0 is taken out first, as it
// would otherwise read "P0000".
void FormatDtcCode(std::uint16_t code, CWString& text) {
    if (code == 0) {
        text = L"No DTC";
        return;
    }
    static const wchar_t kLetters[] = L"PCBU";
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    text.clear();
    text.push_back(kLetters[(code >> 14) & 3]);
    text.push_back(static_cast<wchar_t>(L'0' + ((code >> 12) & 3)));
    text.push_back(kHex[(code >> 8) & 0xF]);
    text.push_back(kHex[(code >> 4) & 0xF]);
    text.push_back(kHex[code & 0xF]);
}

namespace {

struct TimeParts {
    bool negative;
    unsigned hours, minutes, seconds, millis;
};

TimeParts SplitTime(std::int32_t ms) {
    // Widened before the sign is changed, because -INT32_MIN does not fit in 32 bits.
    const long long v = ms;
    const unsigned long long a = static_cast<unsigned long long>(v < 0 ? -v : v);
    return {v < 0, static_cast<unsigned>(a / 3600000), static_cast<unsigned>(a / 60000 % 60),
            static_cast<unsigned>(a / 1000 % 60), static_cast<unsigned>(a % 1000)};
}

} // namespace

void FormatSignedTime(std::int32_t milliseconds, CWString& text) {
    const TimeParts t = SplitTime(milliseconds);
    // The hour field has two places, so from 100 hours on it shows "**" while the smaller fields
    // stay exact.
    if (t.hours < 100) {
        text.Format(L"%2.2d:%2.2d:%2.2d.%3.3d", t.hours, t.minutes, t.seconds, t.millis);
    } else {
        text.Format(L"**:%2.2d:%2.2d.%3.3d", t.minutes, t.seconds, t.millis);
    }
    if (t.negative) {
        text.insert(0, 1, L'-');
    }
}

// The largest unit that is not zero leads, and milliseconds appear only when they are not zero;
// caption names the fields shown. 3723004 gives "1:02:03.004" and 62005 gives "1:02.005". The
// tests run from the largest unit down, so each branch can rely on the larger units being 0.
void FormatElapsedTime(std::int32_t milliseconds, CWString& text, CWString& caption) {
    const TimeParts t = SplitTime(milliseconds);
    if (t.hours != 0 && t.millis != 0) {
        text.Format(L"%u:%0.2u:%0.2u.%0.3u", t.hours, t.minutes, t.seconds, t.millis);
        caption = L"hour:min:sec.ms";
    } else if (t.hours != 0) {
        text.Format(L"%u:%0.2u:%0.2u", t.hours, t.minutes, t.seconds);
        caption = L"hour:min:sec";
    } else if (t.minutes != 0 && t.millis != 0) {
        text.Format(L"%u:%0.2u.%0.3u", t.minutes, t.seconds, t.millis);
        caption = L"min:sec.ms";
    } else if (t.minutes != 0) {
        text.Format(L"%u:%0.2u", t.minutes, t.seconds);
        caption = L"min:sec";
    } else if (t.millis != 0) {
        text.Format(L"%u.%0.3u", t.seconds, t.millis);
        caption = L"sec.ms";
    } else {
        text.Format(L"%u", t.seconds);
        caption = L"sec";
    }
    if (t.negative) {
        text.insert(0, 1, L'-');
    }
}

void FormatNumber(double value, std::int32_t decimals, CWString& text) {
    if (decimals >= 1 && decimals <= 8) {
        wchar_t format[8] = L"%.0f";
        // Overwrites the 0 in "%.0f", which has room for one digit; other counts, such as 9 or -1,
        // show a whole number.
        format[2] = static_cast<wchar_t>(L'0' + decimals);
        text.Format(format, value);
    } else {
        // Half away from zero on both sides of 0 (-63.5 shows -64 as 63.5
        // shows 64); a result of 0 never shows as "-0".
        double whole = std::round(value);
        // Negative zero compares equal to 0, so this assignment removes its sign.
        if (whole == 0) {
            whole = 0;
        }
        // long has 32 bits on Windows; larger values, infinities and NaN take the floating-point
        // format instead.
        if (whole > -2147483648.0 && whole < 2147483648.0) {
            text.Format(L"%ld", static_cast<long>(whole));
        } else {
            text.Format(L"%.0f", whole);
        }
    }
}

void FormatDateTimeFields(int day, int month, int year, int hour, int minute, CWString& text) {
    static const wchar_t* const kMonths[] = {L"JAN", L"FEB", L"MAR", L"APR", L"MAY", L"JUN",
                                             L"JUL", L"AUG", L"SEP", L"OCT", L"NOV", L"DEC"};
    // A month outside 1 to 12 shows as "---" instead of indexing past the table.
    const wchar_t* name = (month >= 1 && month <= 12) ? kMonths[month - 1] : L"---";
    const bool pm = hour > 12;
    text.Format(L"%2.2d %s %4.4d %2.2d:%2.2d", day, name, year, pm ? hour - 12 : hour, minute);
    text.append(pm ? L" PM" : L" AM");
}

int IsPrintable(std::uint16_t ch) {
    return ch >= 32 && ch <= 126;
}

// Works on a copy and swaps it in only if something was found, so a text without such characters
// is left untouched. The result is 1 when a character was replaced or removed, else 0.
int SanitizeText(CWString& text, int replace, wchar_t replacement) {
    bool found = false;
    CWString out(text);
    for (std::size_t i = 0; i < out.size();) {
        if (IsPrintable(out[i])) {
            ++i;
            continue;
        }
        found = true;
        if (replace) {
            out[i++] = replacement;
        } else {
            // The index stays, since the next character has moved into this place.
            out.erase(i, 1);
        }
    }
    if (found) {
        text.swap(out);
    }
    return found ? 1 : 0;
}

CWString TextPlusChar(const wchar_t* textOrId, wchar_t ch) {
    CWString r(textOrId);
    r.push_back(ch);
    return r;
}

const wchar_t* SkipWhitespace(const wchar_t* start, const wchar_t* end) {
    while (start < end && std::iswspace(static_cast<wint_t>(*start))) {
        ++start;
    }
    return start;
}

// The end comes first here, unlike in SkipWhitespace. The result points one past the last
// character kept, or equals begin for a blank range.
const wchar_t* SkipTrailingWhitespace(const wchar_t* end, const wchar_t* begin) {
    while (end > begin && std::iswspace(static_cast<wint_t>(end[-1]))) {
        --end;
    }
    return end;
}

std::int32_t RoundToInt(double value) {
    // Stored and scaled values may be anything: NaN is 0, and the rest is held
    // to the 32-bit range before any conversion.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    const std::int32_t t = static_cast<std::int32_t>(value);
    // Truncation goes toward zero, so only positive fractions can reach 0.5: 2.5 gives 3, while
    // -2.5 gives -2 and -0.6 gives 0. Adding 1 cannot overflow, as value is below 2147483647 here.
    return (value - t >= 0.5) ? t + 1 : t;
}

int NearlyEqual(double a, double b) {
    const double d = a - b;
    // The tolerance is absolute and its bounds are excluded; a NaN fails both comparisons and
    // gives 0.
    return (d > -0.00001 && d < 0.00001) ? 1 : 0;
}

double Int16ToDouble(std::int32_t pattern) {
    // Bits above the low 16 are dropped before the sign is taken: 0xFFFE gives -2 and 0x17FFF
    // gives 32767.
    return static_cast<double>(static_cast<std::int16_t>(pattern & 0xFFFF));
}
