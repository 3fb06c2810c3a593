/*
 * Starts the built program with a title as its argument, finds its window by class name, then
 * checks the title, visibility and exit code after WM_CLOSE.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

namespace {
std::string WindowsPath(std::string p) {
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}
} // namespace

TEST(SmokeWindow, ProgramOpensWindowWithItsTitleAndClosesCleanly) {
    // The quotes keep a path with spaces as one argument; the words after it stay unquoted.
    std::string cmd = "\"" + WindowsPath(SMOKE_APP_PATH) + "\" Kelvarin smoke title";
    STARTUPINFOA si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi))
        << GetLastError();
    WaitForInputIdle(pi.hProcess, 10000);
    HWND hwnd = nullptr;
    // Input idle does not prove the window exists, so it is polled for: 200 tries 50 ms apart,
    // about 10 seconds.
    for (int i = 0; i < 200 && !hwnd; ++i) {
        hwnd = FindWindowA("KelvarinSmokeWindow", nullptr);
        if (!hwnd)
            Sleep(50);
    }
    ASSERT_NE(hwnd, nullptr) << "the program's window never appeared";
    char title[128] = {};
    GetWindowTextA(hwnd, title, sizeof(title));
    EXPECT_STREQ(title, "Kelvarin smoke title");
    EXPECT_TRUE(IsWindowVisible(hwnd));
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
