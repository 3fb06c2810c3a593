// The one rule for a cell of exported text. Quoted shape: embedded quotes
// doubled, commas, tabs and line breaks kept inside the quotes. Plain
// (tab-separated) shape: tabs and line breaks become spaces so the cell stays
// in its column. In both, a text a spreadsheet would take for a formula gets
// a leading apostrophe; numbers (a leading sign included) stay as they are.
#pragma once

#include <cstddef>
#include <string>

namespace kvcom {

namespace csvdetail {

inline bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// [+-] digits [. digits] or [+-] . digits, then an optional exponent.
inline bool IsNumber(const std::wstring& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == L'.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
        ++i;
        if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
            ++i;
        std::size_t exp = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    return i == s.size();
}

} // namespace csvdetail

inline bool LooksLikeFormula(const std::wstring& s) {
    if (s.empty())
        return false;
    const wchar_t c = s[0];
    // A sign alone (a unitless value's "-") is text to a spreadsheet, not a formula.
    if (s.size() == 1 && (c == L'+' || c == L'-'))
        return false;
    return (c == L'=' || c == L'+' || c == L'-' || c == L'@') && !csvdetail::IsNumber(s);
}

// Appends the cell as it is written. `guard` false is for a cell the
// exporter makes itself (a signed time, a placeholder), never for outside text.
inline void AppendCsvField(std::wstring& out, const std::wstring& text, bool plain,
                           bool guard = true) {
    if (!plain)
        out += L'"';
    if (guard && LooksLikeFormula(text))
        out += L'\'';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (!plain) {
            out += c;
            if (c == L'"')
                out += L'"';
        } else if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            out += L' ';
            ++i;
        } else {
            out += (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
        }
    }
    if (!plain)
        out += L'"';
}

inline std::wstring CsvField(const std::wstring& text, bool plain) {
    std::wstring out;
    out.reserve(text.size() + 3);
    AppendCsvField(out, text, plain);
    return out;
}

} // namespace kvcom
