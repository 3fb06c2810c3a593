// Leaves "<own path>.started" holding the folder it was started in, then ends.
#include <windows.h>

#include <cstring>
#include <string>

int main() {
    char self[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (!::GetModuleFileNameA(nullptr, self, MAX_PATH) || !::GetCurrentDirectoryA(MAX_PATH, folder))
        return 1;
    const std::string marker = std::string(self) + ".started";
    HANDLE file = ::CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, folder, static_cast<DWORD>(std::strlen(folder)), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 1;
}
