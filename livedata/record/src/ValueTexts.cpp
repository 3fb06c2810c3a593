/*
 * Formats times and numbers for display, builds filler texts as wide as a sample's widest ones,
 * converts and trims BSTRs, and range-checks a system time. The BSTR functions share one path: the
 * text is narrowed to ANSI bytes, changed there, and widened into a new BSTR that replaces the
 * caller's. They report failure as an HRESULT and keep the old text in that case.
 */
#include "kvlink/ValueTexts.h"

#include "kvlink/DataRecord.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kvlink {

// Shows only the parts needed, with a matching unit: 4005 ms gives "04.005", 62003 gives
// "01:02.003" and -3723004 gives "-01:02:03.004", each followed by a space and its unit text.
std::wstring FormatSampleTime(long milliseconds) {
    // The magnitude of LONG_MIN does not fit a long: work unsigned.
    const unsigned long m = milliseconds < 0 ? 0ul - static_cast<unsigned long>(milliseconds)
                                             : static_cast<unsigned long>(milliseconds);
    const unsigned long h = m / 3600000ul, n = (m % 3600000ul) / 60000ul,
                        s = (m % 60000ul) / 1000ul, f = m % 1000ul;
    wchar_t number[64];
    UINT unit = kTextUnitSec;
    if (h > 0) {
        std::swprintf(number, 64, L"%0.2lu:%0.2lu:%0.2lu.%0.3lu", h, n, s, f);
        unit = kTextUnitHourMinSec;
    } else if (n > 0) {
        std::swprintf(number, 64, L"%0.2lu:%0.2lu.%0.3lu", n, s, f);
        unit = kTextUnitMinSec;
    } else {
        std::swprintf(number, 64, L"%0.2lu.%0.3lu", s, f);
    }
    std::wstring out = milliseconds < 0 ? L"-" : L"";
    out += number;
    out += L' ';
    out += RecordText(unit);
    return out;
}

std::wstring GetRangeNumberFormat(double first, double second) {
    // The span picks the decimals and the order of the two ends does not matter: 0 to 10 gives
    // none, 0 to 5 gives one, and a span of exactly 1 gives two, as that test is a strict one.
    const double d = std::fabs(second - first);
    if (d >= 10)
        return L".";
    if (d > 1)
        return L".#";
    if (d > 0.1)
        return L".#0";
    if (d > 0.01)
        return L".#00";
    return L".#000"; // also a span that is not a number
}

long RoundHalfUp(double value) {
    // Written as a negated "less than" so that NaN lands here too and gives 0. Values beyond the
    // 32-bit range are held at its ends, since casting them to long would be undefined.
    if (!(std::fabs(value) < 2147483647.0))
        return value > 0 ? 2147483647L : (value < 0 ? -2147483647L - 1 : 0);
    const long r = static_cast<long>(value);
    return value - r >= 0.5 ? r + 1 : r;
}

std::wstring FormatRoundedValue(double value) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%ld", RoundHalfUp(value));
    return buffer;
}

std::wstring FormatFixed(double value, int decimals) {
    wchar_t small[64];
    const int n = std::swprintf(small, 64, L"%.*f", decimals, value);
    // swprintf returns a negative number when the text does not fit. A double can have 309 digits
    // before the point, hence the second, larger buffer.
    if (n >= 0 && n < 64)
        return small;
    std::vector<wchar_t> big(400);
    std::swprintf(big.data(), big.size(), L"%.*f", decimals, value);
    return big.data();
}

void BuildWidestParameterTexts(const CSample& sample, const OwnedList<CParameterInfo>& params,
                               WidestTexts& t) {
    size_t label = 0, value = 0, units = 0, minimum = 0, maximum = 0;
    for (size_t i = 0; i < params.size(); ++i) {
        const long type = params[i].ParamType;
        // A parameter of another type leaves the five texts as they were.
        if (type == PARAM_TYPE_STRING || type == PARAM_TYPE_BOOLEAN || type == PARAM_TYPE_NUMERIC) {
            const auto f = CDataRecord::FormatParameterTexts(sample, params, static_cast<long>(i));
            t = {f.Label, f.Value, f.Units, f.Minimum, f.Maximum};
        }
        // Each width is tracked by itself, so the result need not match any single parameter:
        // labels of 5 and 9 characters give nine W, whichever value is the longest.
        label = std::max(label, t.Label.size());
        value = std::max(value, t.Value.size());
        units = std::max(units, t.Units.size());
        minimum = std::max(minimum, t.Minimum.size());
        maximum = std::max(maximum, t.Maximum.size());
    }
    t.Label.assign(label, L'W');
    t.Value.assign(value + 4, L'9');
    t.Units.assign(units, L'W');
    t.Minimum.append(minimum + 2, L'9');
    t.Maximum.append(maximum + 2, L'9');
}

namespace {

// Narrows with the ANSI code page; false without memory.
bool Narrow(BSTR text, std::vector<char>& out) {
    const UINT chars = text ? ::SysStringLen(text) : 0;
    // The buffer always ends in a zero byte, even for a null or empty BSTR, so callers take size()
    // - 1 as the length.
    out.assign(1, '\0');
    if (!chars)
        return true;
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), nullptr, 0,
                                        nullptr, nullptr);
    if (n <= 0)
        return false;
    out.assign(static_cast<size_t>(n) + 1, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), out.data(), n, nullptr,
                          nullptr);
    return true;
}

// The new text is allocated before the old one is freed, so running out of memory leaves *text
// valid. Length 0 skips the conversion, which rejects it, and yields an empty BSTR rather than
// null.
HRESULT ReplaceWithWide(BSTR* text, const char* bytes, int length) {
    const int n = length ? ::MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0) : 0;
    BSTR out = ::SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (!out)
        return E_OUTOFMEMORY;
    if (n)
        ::MultiByteToWideChar(CP_ACP, 0, bytes, length, out, n);
    ::SysFreeString(*text);
    *text = out;
    return S_OK;
}

HRESULT NarrowInOut(BSTR* text, std::vector<char>& bytes) {
    if (!text)
        return E_POINTER;
    try {
        return Narrow(*text, bytes) ? S_OK : E_FAIL;
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace

HRESULT OemBstrToAnsi(BSTR* text) {
    std::vector<char> bytes;
    HRESULT hr = NarrowInOut(text, bytes);
    if (FAILED(hr))
        return hr;
    const int length = static_cast<int>(bytes.size()) - 1;
    // Converted in place, which the ANSI form of this function permits. The terminator is left out
    // of the length.
    if (length > 0)
        ::OemToCharBuffA(bytes.data(), bytes.data(), static_cast<DWORD>(length));
    return ReplaceWithWide(text, bytes.data(), length);
}

HRESULT TrimBstr(BSTR* text) {
    std::vector<char> bytes;
    HRESULT hr = NarrowInOut(text, bytes);
    if (FAILED(hr))
        return hr;
    const int length = static_cast<int>(bytes.size()) - 1;
    auto space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Lead bytes of a double-byte character are never white space, and the
    // scan from the front steps over their trail bytes.
    int first = 0;
    while (first < length && space(static_cast<unsigned char>(bytes[first])))
        ++first;
    // end is moved just past each character that is not white space, so inner spaces stay: "  ab c
    // " becomes "ab c". A text of white space alone leaves end at first and becomes empty.
    int end = first;
    for (int i = first; i < length;) {
        // A lead byte in the last position counts as a single byte, which keeps end within the
        // text.
        const bool lead = ::IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < length;
        const int width = lead ? 2 : 1;
        if (lead || !space(static_cast<unsigned char>(bytes[i])))
            end = i + width;
        i += width;
    }
    return ReplaceWithWide(text, bytes.data() + first, end - first);
}

bool IsValidSystemTime(const SYSTEMTIME& t) {
    return t.wYear >= 1970 && t.wYear <= 2100 && t.wMonth >= 1 && t.wMonth <= 12 &&
           t.wDayOfWeek <= 6 && t.wDay >= 1 && t.wDay <= 31 && t.wHour <= 23 && t.wMinute < 60 &&
           t.wSecond < 60;
}

} // namespace kvlink
