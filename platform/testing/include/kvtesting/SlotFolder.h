// A folder of the build tree that tests write into, made the own folder of
// the test command's slot the test runs in (KV_SLOT, set by the Wine
// wrapper), so that tests running side by side never share its files.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace kvtest {

// base + "/slot<n>" under the test command, base itself otherwise; in the
// spelling base came in (a Unix path stays one). The folder is created.
inline std::string SlotFolder(std::string base) {
    if (const char* slot = std::getenv("KV_SLOT"); slot && *slot)
        base += std::string("/slot") + slot;
    std::string win = base;
    if (!win.empty() && win[0] == '/')
        win = "Z:" + win;
    for (char& ch : win)
        if (ch == '/')
            ch = '\\';
    for (size_t at = win.find('\\', 3); at != std::string::npos; at = win.find('\\', at + 1))
        ::CreateDirectoryA(win.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryA(win.c_str(), nullptr);
    return base;
}

} // namespace kvtest
