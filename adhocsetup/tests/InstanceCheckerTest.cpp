#include "InstanceChecker.h"

#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/SlotFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kMapping = L"{65451939-872A-4c62-8E21-FE2B49BD04F9}_CInstanceChecker_MMF";

struct Line {
    std::string kind;
    HWND window;
};

class InstanceProbes {
public:
    InstanceProbes() {
        m_log = kvtest::WindowsPathOf((kvtest::SlotFolder(KV_TEST_DIR) + "/instance.log").c_str());
        DeleteFileW(m_log.c_str());
    }
    ~InstanceProbes() {
        for (const Line& l : Lines())
            if (l.kind == "first")
                PostMessageW(l.window, WM_CLOSE, 0, 0);
        for (HANDLE p : m_processes) {
            WaitForSingleObject(p, 10000);
            CloseHandle(p);
        }
    }
    HANDLE Start(const wchar_t* extra = nullptr) {
        const std::wstring exe = kvtest::WindowsPathOf(KV_INSTANCE_PROBE);
        std::wstring cmd = L"\"" + exe + L"\" \"" + m_log + L"\"";
        if (extra)
            cmd += std::wstring(L" ") + extra;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi))
            return nullptr;
        CloseHandle(pi.hThread);
        m_processes.push_back(pi.hProcess);
        return pi.hProcess;
    }
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        std::ifstream in(m_log.c_str());
        std::string kind;
        unsigned long window = 0;
        while (in >> kind >> window)
            lines.push_back({kind, reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window))});
        return lines;
    }
    bool WaitForLines(size_t n) const {
        for (int i = 0; i < 2000 && Lines().size() < n; ++i)
            Sleep(10);
        return Lines().size() >= n;
    }

private:
    std::wstring m_log;
    std::vector<HANDLE> m_processes;
};

HWND PublishedWindow() {
    HANDLE block = OpenFileMappingW(FILE_MAP_READ, FALSE, kMapping);
    if (!block)
        return nullptr;
    HWND window = nullptr;
    if (void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, 4)) {
        window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(*static_cast<DWORD*>(view)));
        UnmapViewOfFile(view);
    }
    CloseHandle(block);
    return window;
}

TEST(InstanceChecker, TheFirstPublishesAndASecondRestoresItAndEndsWithoutAWindow) {
    InstanceProbes probes;
    ASSERT_TRUE(probes.Start());
    ASSERT_TRUE(probes.WaitForLines(1));
    const Line first = probes.Lines()[0];
    ASSERT_EQ("first", first.kind);
    EXPECT_EQ(first.window, PublishedWindow());

    ShowWindow(first.window, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(first.window));
    HANDLE second = probes.Start();
    ASSERT_TRUE(second);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 20000));
    const auto lines = probes.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("second", lines[1].kind);
    EXPECT_EQ(first.window, lines[1].window);
    for (int i = 0; i < 200 && IsIconic(first.window); ++i)
        Sleep(10);
    EXPECT_FALSE(IsIconic(first.window));
}

TEST(InstanceChecker, ASecondStartBringsTheFirstsMessageBoxToTheFront) {
    InstanceProbes probes;
    ASSERT_TRUE(probes.Start(L"box"));
    ASSERT_TRUE(probes.WaitForLines(1));
    const Line first = probes.Lines()[0];
    ASSERT_EQ("first", first.kind);
    HWND box = nullptr;
    for (int i = 0; i < 2000 && !(box && IsWindowVisible(box)); ++i, Sleep(10))
        box = FindWindowW(L"#32770", L"Instance probe question");
    ASSERT_TRUE(box) << "the first never asked its question";
    EXPECT_EQ(GetWindow(box, GW_OWNER), first.window);
    // A window of another program in front of it.
    HWND front = CreateWindowW(L"STATIC", L"in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(front);
    SetForegroundWindow(front);
    for (int i = 0; i < 2000 && GetForegroundWindow() != front; ++i)
        Sleep(10);
    ASSERT_EQ(GetForegroundWindow(), front);

    HANDLE second = probes.Start();
    ASSERT_TRUE(second);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 20000));
    const auto lines = probes.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("second", lines[1].kind);
    EXPECT_EQ(first.window, lines[1].window);
    for (int i = 0; i < 2000 && GetForegroundWindow() != box; ++i)
        Sleep(10);
    EXPECT_EQ(GetForegroundWindow(), box) << "the question stayed behind";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 2000 && IsWindow(box); ++i)
        Sleep(10);
    EXPECT_FALSE(IsWindow(box));
    DestroyWindow(front);
}

TEST(InstanceChecker, AfterTheFirstEndsANewStartIsFirstAgain) {
    InstanceProbes probes;
    HANDLE one = probes.Start();
    ASSERT_TRUE(probes.WaitForLines(1));
    PostMessageW(probes.Lines()[0].window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(one, 20000));
    EXPECT_EQ(nullptr, PublishedWindow());
    ASSERT_TRUE(probes.Start());
    ASSERT_TRUE(probes.WaitForLines(2));
    EXPECT_EQ("first", probes.Lines()[1].kind);
}

TEST(InstanceChecker, FourStartedTogetherMakeExactlyOneFirst) {
    InstanceProbes probes;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(probes.Start());
    ASSERT_TRUE(probes.WaitForLines(4));
    int firsts = 0;
    for (const Line& l : probes.Lines())
        firsts += l.kind == "first";
    EXPECT_EQ(1, firsts);
}

TEST(InstanceChecker, AWindowPlantedByAnotherProgramIsNeverActivated) {
    // This test program creates the block first and plants its own window.
    HWND planted = CreateWindowW(L"STATIC", L"planted", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(planted);
    ShowWindow(planted, SW_MINIMIZE);
    HANDLE block =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kMapping);
    ASSERT_TRUE(block);
    void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 4);
    *static_cast<DWORD*>(view) = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(planted));
    UnmapViewOfFile(view);
    {
        InstanceProbes probes;
        HANDLE probe = probes.Start();
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe, 20000));
        ASSERT_EQ(1u, probes.Lines().size());
        EXPECT_EQ("refused", probes.Lines()[0].kind);
    }
    EXPECT_TRUE(IsIconic(planted));
    CloseHandle(block);
    DestroyWindow(planted);
}

} // namespace
