#include "VciErrorText.h"

namespace scan {

std::wstring DialogLines(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != L'\r' && c != L'\n') {
            out += c;
            continue;
        }
        // A pair of different line-end characters is one line end.
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if ((next == L'\r' || next == L'\n') && next != c)
            ++i;
        out += L"\r\n";
    }
    return out;
}

} // namespace scan
