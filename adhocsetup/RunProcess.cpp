#include "RunProcess.h"

#include "TraceLine.h"

#include "kvcom/UniqueHandle.h"

#include <vector>

namespace adhoc {

namespace {

bool IsAbsolute(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

} // namespace

std::wstring ProgramPathOf(const std::wstring& commandLine) {
    std::wstring program;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const size_t close = commandLine.find(L'"', 1);
        if (close == std::wstring::npos)
            return {};
        program = commandLine.substr(1, close - 1);
    } else {
        program = commandLine.substr(0, commandLine.find_first_of(L" \t"));
    }
    if (program.empty())
        return {};
    if (program.find_first_of(L"\\/:") != std::wstring::npos)
        return IsAbsolute(program) ? program : std::wstring();
    wchar_t system[MAX_PATH] = L"";
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    std::wstring path = std::wstring(system, n) + L"\\" + program;
    if (program.find(L'.') == std::wstring::npos)
        path += L".exe";
    return path;
}

DWORD runProcess2(const std::wstring& commandLine, int seconds, int show, bool& timedOut,
                  DWORD& exitCode, const ProcessWait& wait) {
    timedOut = false;
    exitCode = 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (show == 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    const std::wstring program = ProgramPathOf(commandLine);
    if (program.empty()) {
        TraceLine(kTraceError, L"CreateProcess() failed. Last error = %d", ERROR_BAD_PATHNAME);
        return ERROR_BAD_PATHNAME;
    }
    // CreateProcessW may write into the command line it is given.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &info)) {
        const DWORD error = GetLastError();
        TraceLine(kTraceError, L"CreateProcess() failed. Last error = %d", static_cast<int>(error));
        return error;
    }
    kvcom::unique_handle process(info.hProcess);
    kvcom::unique_handle thread(info.hThread);

    const DWORD limit = static_cast<DWORD>(seconds) * 1000;
    const DWORD waited =
        wait ? wait(process.get(), limit) : WaitForSingleObject(process.get(), limit);
    if (waited == WAIT_TIMEOUT || waited == WAIT_ABANDONED) {
        if (waited == WAIT_TIMEOUT) {
            TraceLine(kTraceDebug, L"runProcess2: Timed out");
            timedOut = true;
        } else {
            TraceLine(kTraceDebug, L"runProcess2: Stopped");
        }
        // Only the child this call started is ended, and only after its own
        // wait was given up.
        if (TerminateProcess(process.get(), ERROR_TIMEOUT))
            WaitForSingleObject(process.get(), 5000);
        if (waited == WAIT_ABANDONED)
            return ERROR_CANCELLED;
    } else if (waited != WAIT_OBJECT_0) {
        const DWORD error = GetLastError();
        TerminateProcess(process.get(), ERROR_TIMEOUT);
        return error ? error : ERROR_GEN_FAILURE;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) {
        const DWORD error = GetLastError();
        TraceLine(kTraceError, L"GetExitCodeProcess() failed (%d)", static_cast<int>(error));
        return error;
    }
    TraceLine(kTraceDebug, L"The exit code for '%ls' is %d", commandLine.c_str(),
              static_cast<int>(code));
    exitCode = code;
    return 0;
}

} // namespace adhoc
