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

TEST(SmokeDll, LoadsAndCallsUndecoratedStdcallExport) {
    HMODULE dll = LoadLibraryA(WindowsPath(SMOKE_DLL_PATH).c_str());
    ASSERT_NE(dll, nullptr) << "LoadLibrary error " << GetLastError();
    using AddFn = int(WINAPI*)(int, int);
    auto add = reinterpret_cast<AddFn>(GetProcAddress(dll, "SmokeAdd"));
    ASSERT_NE(add, nullptr) << "SmokeAdd must be exported without decoration";
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_EQ(add(-5, 5), 0);
    FreeLibrary(dll);
}
