// A late-bound script client (JScript under cscript) creates the component
// by ProgID, calls it by name and sees its failure code and text.
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kvcomtest::Hr;

std::string runCscript(const std::wstring& script, const std::wstring& output, DWORD* exitCode) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return "<no output file>";
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"cscript.exe //nologo \"" + script + L"\"";
    BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &si, &pi);
    CloseHandle(out);
    if (!started)
        return "<cscript did not start>";
    WaitForSingleObject(pi.hProcess, 120000);
    GetExitCodeProcess(pi.hProcess, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(std::filesystem::path(output), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

TEST(ScriptClient, JScriptCallsByNameAndSeesFailures) {
    wchar_t dir[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, dir));
    const std::wstring base =
        std::wstring(dir) + L"kvcom_script_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring script = base + L".js", output = base + L".txt";
    {
        std::ofstream js(std::filesystem::path(script), std::ios::binary);
        js << "var o = new ActiveXObject(\"KvComTest.TestObject\");\n"
              "WScript.Echo(o.Add(40, 2));\n"
              "WScript.Echo(o.Concat(\"shop\", \"floor\"));\n"
              "o.Value = 7;\n"
              "WScript.Echo(o.Value);\n"
              "try { o.Fail(2); WScript.Echo(\"no error\"); }\n"
              "catch (e) { WScript.Echo((e.number >>> 0).toString(16) + \" \" + e.description); "
              "}\n";
    }
    DWORD exitCode = 0xFFFF;
    std::string got = runCscript(script, output, &exitCode);
    DeleteFileW(script.c_str());
    DeleteFileW(output.c_str());
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ("42\nshopfloor\n7\n80040002 The test value is out of range.\n", got);
}

} // namespace
