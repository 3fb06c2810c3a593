#include "ImagingKitLoader.h"

#include "kvkits/ImagingKit.h"

#include <shlwapi.h>

namespace kvanalyzer {

namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFullPath(const std::wstring& path) {
    return path.size() > 2 && !::PathIsRelativeW(path.c_str());
}

std::wstring Trimmed(std::wstring text) {
    const wchar_t* blanks = L" \t\"";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return std::wstring();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::wstring RegisteredPath() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::wstring();
    wchar_t buffer[256] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status =
        ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::wstring();
    buffer[std::size(buffer) - 1] = 0;
    std::wstring path = buffer;
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD n = ::ExpandEnvironmentStringsW(buffer, expanded, MAX_PATH);
        path = n > 0 && n <= MAX_PATH ? std::wstring(expanded) : std::wstring();
    }
    return Trimmed(path);
}

std::wstring ModuleFolder(HMODULE module) {
    wchar_t name[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(module, name, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring path(name, n);
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

} // namespace

std::wstring FindImagingKit(const std::wstring& ownFolder) {
    const std::wstring registered = RegisteredPath();
    if (IsFullPath(registered) && IsFile(registered))
        return registered;
    if (ownFolder.empty())
        return std::wstring();
    std::wstring own = ownFolder;
    if (own.back() != L'\\' && own.back() != L'/')
        own += L'\\';
    own += kvkits::kImagingKitLibraryName;
    return IsFullPath(own) && IsFile(own) ? own : std::wstring();
}

HMODULE LoadImagingKit(HMODULE own) {
    const std::wstring path = FindImagingKit(ModuleFolder(own));
    if (path.empty())
        return nullptr;
    // A full path: the kit's own folder is searched for what it needs.
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace kvanalyzer
