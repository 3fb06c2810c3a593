// The string class's Windows ties for the native fuzz build: there is no
// resource module (entries load as nothing) and no BSTR; the formatter is the
// C library's, with the Microsoft meaning of %s and %c (the argument is as
// wide as the format) spelt out for it.
#include "obdshared/CWString.h"

#include <cstdarg>
#include <cwchar>
#include <string>

int MsvcVsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args) {
    if (!format) {
        return -1;
    }
    std::wstring own;
    for (const wchar_t* p = format; *p; ++p) {
        own.push_back(*p);
        if (*p != L'%') {
            continue;
        }
        if (p[1] == L'%') {
            own.push_back(*++p);
            continue;
        }
        // Flags, width, precision and size up to the conversion.
        while (p[1] && !std::wcschr(L"diouxXeEfgGaAcCsSpn", p[1])) {
            own.push_back(*++p);
        }
        if (!p[1]) {
            break;
        }
        const wchar_t conversion = *++p;
        const bool sized = own.back() == L'h' || own.back() == L'l' || own.back() == L'w';
        if ((conversion == L's' || conversion == L'c') && !sized) {
            own.push_back(L'l');
        } else if ((conversion == L's' || conversion == L'c') && own.back() == L'h') {
            own.pop_back(); // %hs: narrow
        }
        // %S and %C are narrow, which the C library spells %s and %c.
        own.push_back(conversion == L'S' ? L's' : conversion == L'C' ? L'c' : conversion);
    }
    // Every caller leaves room for the terminator after count characters.
    return std::vswprintf(buffer, count + 1, own.c_str(), args);
}

void CWString::SetResourceModule(void*) {}

void* CWString::GetResourceModule() {
    return nullptr;
}

int CWString::LoadEntry(unsigned int) {
    clear();
    return 0;
}

wchar_t* CWString::ToBstr(wchar_t** bstr) const {
    return bstr ? *bstr : nullptr;
}
