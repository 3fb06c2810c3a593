// The display kit's call log for one test: while an object lives, every
// Invoke on a kit control or its objects in this process is appended to a
// file of its own (KV_DISPLAYKIT_LOG), read back line by line.
#pragma once

#include <windows.h>

#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

class DisplayKitLog {
public:
    // The name holds this process's id: a temporary name given back by
    // deleting the file could be handed to a test process running beside.
    DisplayKitLog() {
        static LONG next = 0;
        wchar_t dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        std::swprintf(m_path, MAX_PATH, L"%lskit%lu-%ld.log", dir,
                      static_cast<unsigned long>(::GetCurrentProcessId()),
                      static_cast<long>(::InterlockedIncrement(&next)));
        ::DeleteFileW(m_path);
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", m_path);
    }
    ~DisplayKitLog() {
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
        ::DeleteFileW(m_path);
    }
    DisplayKitLog(const DisplayKitLog&) = delete;
    DisplayKitLog& operator=(const DisplayKitLog&) = delete;

    // Every line ("object dispid flags type:value..."); with settingsOnly the
    // property gets are left out, so that what was set and called remains.
    std::vector<std::string> Lines(bool settingsOnly = true) const {
        std::ifstream in(std::string(m_path, m_path + std::wcslen(m_path)), std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string object, id, flags;
            fields >> object >> id >> flags;
            if (settingsOnly && flags == "2")
                continue;
            out.push_back(line);
        }
        return out;
    }
    void Clear() { ::DeleteFileW(m_path); }

private:
    wchar_t m_path[MAX_PATH];
};

} // namespace kvtest
