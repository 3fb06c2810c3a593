#include "kvkits/KitLocator.h"

#include "kvcom/UniqueHandle.h"
#include "kvkits/AnnotationKit.h"
#include "kvkits/ImagingKit.h"

#include <shlwapi.h>

namespace kvkits {

namespace {

constexpr wchar_t kTwainLibraryName[] = L"twnpro3.dll";

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFullPath(const std::wstring& path) {
    return path.size() > 2 && !PathIsRelativeW(path.c_str());
}

std::wstring Trimmed(const std::wstring& text) {
    const wchar_t* blanks = L" \t\"";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return std::wstring();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::wstring FolderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ModulePath(HMODULE module) {
    wchar_t name[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(module, name, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(name, n);
}

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

std::wstring InFolder(const std::wstring& folder, const wchar_t* name) {
    if (folder.empty())
        return std::wstring();
    const std::wstring path = folder + name;
    return IsFullPath(path) && IsFile(path) ? path : std::wstring();
}

} // namespace

const wchar_t* KitLibraryName(KitKind kind) {
    switch (kind) {
    case KitKind::Imaging:
        return kImagingKitLibraryName;
    case KitKind::Annotation:
        return kAnnotationKitLibraryName;
    case KitKind::Acquisition:
        return kTwainLibraryName;
    }
    return L"";
}

std::wstring RegisteredImagingKitPath(bool* registered) {
    if (registered)
        *registered = false;
    kvcom::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kImagingKitServerKey, 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS)
        return std::wstring();
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status = RegQueryValueExW(key.get(), nullptr, nullptr, &type,
                                         reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return std::wstring();
    if (registered)
        *registered = true;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::wstring(); // there, but no path we can use
    buffer[std::size(buffer) - 1] = 0;
    std::wstring path = buffer;
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD n = ExpandEnvironmentStringsW(buffer, expanded, MAX_PATH);
        path = n > 0 && n <= MAX_PATH ? std::wstring(expanded) : std::wstring();
    }
    return Trimmed(path);
}

std::wstring FindKit(KitKind kind, HMODULE caller) {
    return FindKitFrom(kind, FolderOf(ModulePath(caller ? caller : ThisModule())));
}

std::wstring FindKitFrom(KitKind kind, const std::wstring& callerFolder) {
    bool registered = false;
    const std::wstring imaging = RegisteredImagingKitPath(&registered);
    const bool usable = IsFullPath(imaging);
    if (kind == KitKind::Imaging && registered)
        return usable && IsFile(imaging) ? imaging : std::wstring();
    const wchar_t* name = KitLibraryName(kind);
    if (usable)
        if (std::wstring path = InFolder(FolderOf(imaging), name); !path.empty())
            return path;
    std::wstring caller = callerFolder;
    if (!caller.empty() && caller.back() != L'\\' && caller.back() != L'/')
        caller += L'\\';
    if (std::wstring path = InFolder(caller, name); !path.empty())
        return path;
    return InFolder(FolderOf(ModulePath(nullptr)), name);
}

HMODULE LocateKit(KitKind kind, HMODULE caller) {
    const std::wstring path = FindKit(kind, caller);
    if (path.empty())
        return nullptr;
    // The current folder leaves the search path, for the kit's own imports too.
    SetDllDirectoryW(L"");
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace kvkits
