// The server's protocol objects created by ProgID, as a script client and
// the live-data control's S2 road create them: late bound under cscript,
// and with windows that need no display.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the JScript printed, CR removed; "<...>" when it could not run.
std::string RunScript(const std::string& body) {
    wchar_t dir[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, dir))
        return "<no temp>";
    const std::wstring base =
        std::wstring(dir) + L"kvfennick_script_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring script = base + L".js", output = base + L".txt";
    {
        std::ofstream js(std::filesystem::path(script), std::ios::binary);
        js << body;
    }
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
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
    CloseHandle(out);
    if (!started)
        return "<cscript did not start>";
    const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(std::filesystem::path(output), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    in.close();
    DeleteFileW(script.c_str());
    DeleteFileW(output.c_str());
    return waited == WAIT_OBJECT_0 ? s : "<cscript did not end>\n" + s;
}

TEST(FennickScript, EachProtocolObjectIsCreatedLateBoundByProgId) {
    // The tester maintenance object also answers its protocol id by name.
    const std::string script =
        "var ids = [\"DnvFennick.Fennick\", \"DnvFennick.Fennick.1\",\n"
        "           \"DnvFennick.TesterMaint\", \"DnvFennick.TesterMaint.1\"];\n"
        "for (var i = 0; i < ids.length; ++i) {\n"
        "  try {\n"
        "    var o = new ActiveXObject(ids[i]);\n"
        "    WScript.Echo(ids[i] + \" made\" +\n"
        "                 (ids[i].indexOf(\"TesterMaint\") > 0 ? \" \" + o.ProtocolID : \"\"));\n"
        "    o = null;\n"
        "  } catch (e) { WScript.Echo(ids[i] + \" \" + (e.number >>> 0).toString(16)); }\n"
        "}\n";
    const std::string expected = "DnvFennick.Fennick made\n"
                                 "DnvFennick.Fennick.1 made\n"
                                 "DnvFennick.TesterMaint made -1\n"
                                 "DnvFennick.TesterMaint.1 made -1\n";
    EXPECT_EQ(RunScript(script), expected);
}

// The windows of this thread that DnvFennick.dll made: message-only ones,
// and ones on the desktop (which need a display to be made at all).
struct ServerWindows {
    int messageOnly = 0;
    int onDesktop = 0;
};

struct Walk {
    HMODULE dll;
    int count;
};

BOOL CALLBACK CountDesktopWindows(HWND w, LPARAM p) {
    auto* walk = reinterpret_cast<Walk*>(p);
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == walk->dll)
        ++walk->count;
    return TRUE;
}

ServerWindows WindowsOf(HMODULE dll) {
    ServerWindows found;
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
        if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == dll &&
            GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
            ++found.messageOnly;
    Walk walk{dll, 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountDesktopWindows, reinterpret_cast<LPARAM>(&walk));
    found.onDesktop = walk.count;
    return found;
}

// A client with no display (a service, a script run without a desktop) must
// still get each object: their windows are message-only, never hidden
// top-level ones.
TEST(FennickScript, EachProtocolObjectsWindowIsMessageOnlySoNoDisplayIsNeeded) {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    for (const wchar_t* progId : {L"DnvFennick.Fennick", L"DnvFennick.TesterMaint"}) {
        SCOPED_TRACE(testing::Message()
                     << "ProgID " << std::string(progId, progId + wcslen(progId)));
        CLSID clsid{};
        ASSERT_EQ(S_OK, CLSIDFromProgID(progId, &clsid));
        IUnknown* object = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                         reinterpret_cast<void**>(&object)));
        const HMODULE dll = GetModuleHandleW(L"DnvFennick.dll");
        ASSERT_NE(dll, nullptr);
        const ServerWindows windows = WindowsOf(dll);
        EXPECT_EQ(windows.messageOnly, 1);
        EXPECT_EQ(windows.onDesktop, 0);
        object->Release();
        EXPECT_EQ(WindowsOf(dll).messageOnly, 0) << "the window goes with its object";
    }
    CoUninitialize();
}

} // namespace
