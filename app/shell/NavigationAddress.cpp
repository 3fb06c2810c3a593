#include "NavigationAddress.h"

#include <cctype>
#include <cstring>

namespace {

bool HasControlCharacters(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7f)
            return true;
    return false;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

// The scheme's length when the address starts with "scheme:", else 0. A
// single letter before the colon is a drive, not a scheme.
size_t SchemeLength(const char* text) {
    size_t n = 0;
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    while (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '+' || text[n] == '-' ||
           text[n] == '.')
        ++n;
    return text[n] == ':' && n > 1 ? n : 0;
}

// The host part begins right here and is not empty.
bool HasHost(const char* host) {
    return *host && *host != '/' && *host != '\\' && *host != '?' && *host != '#' && *host != '@' &&
           *host != ':';
}

// A path spelt as a file: address or as a plain path, reduced to a plain
// path with backslashes for comparing.
CString PlainPath(const char* text) {
    CString path(text);
    if (StartsWithNoCase(path, "file:///"))
        path = path.Mid(8);
    else if (StartsWithNoCase(path, "file://"))
        path = path.Mid(7);
    else if (StartsWithNoCase(path, "file:"))
        path = path.Mid(5);
    path.Replace('/', '\\');
    path.Replace("%20", " ");
    return path;
}

bool IsOfflinePage(const char* address, const char* offlinePage) {
    if (!offlinePage || !*offlinePage)
        return false;
    CString a = PlainPath(address), b = PlainPath(offlinePage);
    return !a.IsEmpty() && a.CompareNoCase(b) == 0;
}

} // namespace

BOOL IsNavigableAddress(LPCSTR address, LPCSTR offlinePage) {
    if (!address || !*address || HasControlCharacters(address))
        return FALSE;
    if (IsOfflinePage(address, offlinePage))
        return TRUE;
    if (StartsWithNoCase(address, "http://"))
        return HasHost(address + 7);
    if (StartsWithNoCase(address, "https://"))
        return HasHost(address + 8);
    if (SchemeLength(address))
        return FALSE;
    // No scheme: a host name, never a local or network path.
    if (address[0] == '\\' || address[0] == '/' || address[0] == '.' ||
        std::strchr(address, '\\') ||
        (std::isalpha(static_cast<unsigned char>(address[0])) && address[1] == ':'))
        return FALSE;
    return HasHost(address);
}
