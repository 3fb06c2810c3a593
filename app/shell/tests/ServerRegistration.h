// A COM server registered by its own DllRegisterServer for one test and
// unregistered after it: servers that only some tests need stay out of the
// slot's registry, where any later program start would find them.
#pragma once

#include "RegTestUtil.h"

#include <kvtesting/ServerEntry.h>

#include <windows.h>

#include <string>

namespace kvtest {

class ScopedServerRegistration {
public:
    explicit ScopedServerRegistration(const std::string& unixPath) : m_path(WindowsPath(unixPath)) {
        m_registered = SUCCEEDED(Run("DllRegisterServer"));
    }
    ~ScopedServerRegistration() {
        if (m_registered)
            Run("DllUnregisterServer");
    }
    ScopedServerRegistration(const ScopedServerRegistration&) = delete;
    ScopedServerRegistration& operator=(const ScopedServerRegistration&) = delete;
    bool Registered() const { return m_registered; }

private:
    HRESULT Run(const char* entry) const { return CallServerEntry(m_path, entry); }
    std::string m_path;
    bool m_registered = false;
};

} // namespace kvtest
