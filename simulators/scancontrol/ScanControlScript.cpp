#include "ScanControlScript.h"

#include "kvcom/UniqueHandle.h"

namespace kvscancontrolsim {

std::vector<std::wstring> ReadScriptList(const wchar_t* name) {
    std::vector<std::wstring> items;
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kScriptKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return items;
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ && size > 0) {
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
        if (::RegQueryValueExW(key.get(), name, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS)
            for (const wchar_t* p = data.data(); *p; p += wcslen(p) + 1)
                items.emplace_back(p);
    }
    return items;
}

DWORD ReadScriptNumber(const wchar_t* name, DWORD fallback) {
    DWORD value = fallback, size = sizeof(value), type = 0;
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kScriptKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return fallback;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        value = fallback;
    return value;
}

void LogCall(const std::wstring& line) {
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof(path) - sizeof(wchar_t), type = 0;
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kScriptKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;
    const bool named = ::RegQueryValueExW(key.get(), L"Log", nullptr, &type,
                                          reinterpret_cast<BYTE*>(path), &size) == ERROR_SUCCESS &&
                       type == REG_SZ && path[0];
    key.reset();
    if (!named)
        return;
    const kvcom::unique_handle file(::CreateFileW(path, FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const std::wstring text = line + L"\r\n";
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
}

} // namespace kvscancontrolsim
