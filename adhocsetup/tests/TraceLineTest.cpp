#include "kvtesting/ClassObjectRegistration.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the probe as its debugger and collects its debug strings.
std::vector<std::string> DebugStringsOf(const std::wstring& program) {
    std::vector<std::string> lines;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi))
        return lines;
    for (bool done = false; !done;) {
        DEBUG_EVENT ev{};
        if (!WaitForDebugEvent(&ev, 30000))
            break;
        DWORD status = DBG_CONTINUE;
        switch (ev.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const auto& s = ev.u.DebugString;
            const size_t chars = s.nDebugStringLength;
            if (s.fUnicode) {
                std::wstring w(chars, L'\0');
                ReadProcessMemory(pi.hProcess, s.lpDebugStringData, w.data(), chars * 2, nullptr);
                lines.emplace_back(w.begin(), w.end());
            } else {
                std::string a(chars, '\0');
                ReadProcessMemory(pi.hProcess, s.lpDebugStringData, a.data(), chars, nullptr);
                lines.push_back(a);
            }
            while (!lines.back().empty() && lines.back().back() == '\0')
                lines.back().pop_back();
            break;
        }
        case EXCEPTION_DEBUG_EVENT:
            if (ev.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            CloseHandle(ev.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(ev.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            done = true;
            break;
        }
        ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return lines;
}

TEST(TraceLine, EachLineIsLevelTimeAndMessageCutTo1023CharactersOnTheDebuggerOutput) {
    const auto lines = DebugStringsOf(kvtest::WindowsPathOf(KV_TRACE_PROBE));
    ASSERT_EQ(4u, lines.size());
    const std::string stamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] )";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("D:" + stamp + "first 1\n"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("E:" + stamp + "second two\n"))) << lines[1];
    EXPECT_EQ(1023u, lines[2].size());
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("I:" + stamp + "x+")))
        << lines[2].substr(0, 40);
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("W:" + stamp + "last\n"))) << lines[3];
}

} // namespace
