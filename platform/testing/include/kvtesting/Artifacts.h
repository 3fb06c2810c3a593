// Where a test or benchmark keeps what it writes for people to look at
// (screenshots, exported files, benchmark figures): the run's own folder,
// named at run time by KV_ARTIFACTS_DIR, never a folder fixed at build time.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace kvtest {

// The run's artifacts folder as a Windows path, created if missing. A Unix
// path in KV_ARTIFACTS_DIR (the test command sets one) is reached through
// Wine's Z: drive; without the variable, "artifacts" in the current folder.
inline std::string ArtifactsDir() {
    std::string dir;
    if (const char* env = std::getenv("KV_ARTIFACTS_DIR"); env && *env) {
        dir = env;
        if (dir[0] == '/')
            dir = "Z:" + dir;
    } else {
        char cwd[MAX_PATH] = {};
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        dir = std::string(cwd) + "\\artifacts";
    }
    for (char& ch : dir)
        if (ch == '/')
            ch = '\\';
    while (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    // Each missing level in turn; CreateDirectory makes only the last one.
    for (size_t at = dir.find('\\', 3); at != std::string::npos; at = dir.find('\\', at + 1))
        ::CreateDirectoryA(dir.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// ArtifactsDir() + "\" + name.
inline std::string ArtifactPath(const std::string& name) {
    return ArtifactsDir() + "\\" + name;
}

inline std::wstring ArtifactPathW(const std::string& name) {
    std::string p = ArtifactPath(name);
    return std::wstring(p.begin(), p.end());
}

} // namespace kvtest
