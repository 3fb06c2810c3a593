#include "ModuleText.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace qm8800 {

namespace {

HINSTANCE g_text_module = nullptr;

std::wstring FormatArgs(const wchar_t* format, va_list args) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        // msvcrt's own formatter: "%s" in a wide format is a wide string,
        // as the string table's texts are written.
        const int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size() - 1)
            return std::wstring(buffer.data(), n);
        if (buffer.size() > 65536)
            return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace

void SetTextModule(HINSTANCE module) {
    g_text_module = module;
}

HINSTANCE TextModule() {
    return g_text_module ? g_text_module : GetModuleHandleW(nullptr);
}

std::wstring LoadText(UINT id) {
    const wchar_t* text = nullptr;
    // With a zero buffer size LoadStringW hands out a pointer into the resource.
    const int n = LoadStringW(TextModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text)
        return std::wstring();
    return std::wstring(text, n);
}

std::wstring FormatWide(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out = FormatArgs(format, args);
    va_end(args);
    return out;
}

std::wstring FormatText(UINT id, ...) {
    const std::wstring format = LoadText(id);
    if (format.empty())
        return format;
    va_list args;
    va_start(args, id);
    std::wstring out = FormatArgs(format.c_str(), args);
    va_end(args);
    return out;
}

} // namespace qm8800
