#pragma once
// The log the recording network shell appends to, in a folder of this
// test's slot, and the environment that scripts it for the children.
#include <windows.h>

#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/SlotFolder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace adhoctest {

class RecordingLog {
public:
    explicit RecordingLog(const std::string& name) {
        const std::string folder = kvtest::SlotFolder(KV_TEST_DIR);
        m_path = kvtest::WindowsPathOf((folder + "/" + name).c_str());
        DeleteFileW(m_path.c_str());
        SetEnvironmentVariableW(L"KV_NETSH_LOG", m_path.c_str());
        SetExitScript(L"0");
    }
    ~RecordingLog() {
        SetEnvironmentVariableW(L"KV_NETSH_LOG", nullptr);
        SetEnvironmentVariableW(L"KV_NETSH_EXIT", nullptr);
    }
    // An exit code, or "wait" for a child that runs past the limit.
    void SetExitScript(const wchar_t* script) { SetEnvironmentVariableW(L"KV_NETSH_EXIT", script); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(m_path.c_str());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::wstring m_path;
};

// The recording program's Windows path, as a command line's first word.
inline std::wstring RecorderPath() {
    return kvtest::WindowsPathOf(KV_NETSH_RECORDER);
}

} // namespace adhoctest
