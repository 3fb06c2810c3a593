// Small helpers shared by the COM layer's tests.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace kvcomtest {

// An HRESULT that gtest prints in hex.
struct Hr {
    HRESULT value;
    bool operator==(const Hr& other) const { return value == other.value; }
};
inline void PrintTo(const Hr& hr, std::ostream* os) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr.value));
    *os << text;
}

inline std::wstring windowsPath(const std::string& unixPath) {
    std::string p = unixPath;
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return std::wstring(p.begin(), p.end());
}

// Initialises COM (apartment) for one test.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    HRESULT status() const { return m_hr; }

private:
    HRESULT m_hr;
};

inline bool keyExists(HKEY root, const std::wstring& path) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// The string value, or "<missing>" when it is not there.
inline std::wstring regString(HKEY root, const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

inline std::string narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

} // namespace kvcomtest
