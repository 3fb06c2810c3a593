#include "ModuleText.h"

#include "obdshared/CWString.h"

#include <cstdarg>

namespace qm8800 {

void SetTextModule(HINSTANCE module) {
    CWString::SetResourceModule(module);
}

HINSTANCE TextModule() {
    return static_cast<HINSTANCE>(CWString::GetResourceModule());
}

std::wstring LoadText(unsigned int id) {
    return CWString(static_cast<unsigned int>(id));
}

std::wstring FormatWide(const wchar_t* format, ...) {
    CWString out;
    va_list args;
    va_start(args, format);
    out.FormatV(format, args);
    va_end(args);
    return out;
}

std::wstring FormatText(unsigned int id, ...) {
    const CWString format(static_cast<unsigned int>(id));
    CWString out;
    if (format.empty())
        return out;
    va_list args;
    va_start(args, id);
    out.FormatV(format.c_str(), args);
    va_end(args);
    return out;
}

} // namespace qm8800
