// The control's texts for tests of its job classes: the string table of the
// built control, loaded as data for as long as the object lives.
#pragma once

#include "obdshared/CWString.h"

#include <windows.h>

#include <string>

namespace obdtest {

class ControlTexts {
public:
    // `path`: the control's DLL as the build names it (a Unix path).
    explicit ControlTexts(const char* path) {
        const std::string unix = path;
        std::wstring wide = L"Z:" + std::wstring(unix.begin(), unix.end());
        for (wchar_t& c : wide)
            if (c == L'/')
                c = L'\\';
        m_module = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (m_module)
            CWString::SetResourceModule(m_module);
    }
    ~ControlTexts() {
        if (m_module)
            ::FreeLibrary(m_module);
    }
    ControlTexts(const ControlTexts&) = delete;
    ControlTexts& operator=(const ControlTexts&) = delete;

    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};

} // namespace obdtest
