// Appends one line per start to the log named by KV_NETSH_LOG:
//   show=<SW_ value or "default"> cmdline=<the full command line>
// then ends with the exit code in KV_NETSH_EXIT (0 without it), or, when
// that is "wait", waits two minutes, well past the runner's 30 s limit.
// KV_NETSH_EXIT may list one answer per start, separated by commas: the
// n-th start (counted by the log's lines) takes the n-th, the last repeats.
// "sleep<ms>" ends with 0 after that many milliseconds.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t value[1024] = L"";
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

void Record(const std::wstring& log) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    std::wstring line = L"show=";
    line += (si.dwFlags & STARTF_USESHOWWINDOW) ? std::to_wstring(si.wShowWindow) : L"default";
    line += L" cmdline=";
    line += GetCommandLineW();
    line += L"\r\n";
    const std::string bytes = Utf8(line);
    // Several starts may append at once: retry while another holds the file.
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(file);
            return;
        }
        Sleep(10);
    }
}

// Lines the log holds before this start.
size_t EarlierStarts(const std::wstring& log) {
    HANDLE file = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    size_t lines = 0;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        for (DWORD i = 0; i < read; ++i)
            lines += buffer[i] == '\n';
    CloseHandle(file);
    return lines;
}

std::wstring AnswerFor(const std::wstring& answers, size_t start) {
    std::wstring answer;
    size_t at = 0;
    for (size_t n = 0;; ++n) {
        const size_t comma = answers.find(L',', at);
        answer = answers.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at);
        if (n == start || comma == std::wstring::npos)
            return answer;
        at = comma + 1;
    }
}

} // namespace

int wmain() {
    const std::wstring log = Env(L"KV_NETSH_LOG");
    const size_t start = log.empty() ? 0 : EarlierStarts(log);
    if (!log.empty())
        Record(log);
    const std::wstring exit = AnswerFor(Env(L"KV_NETSH_EXIT"), start);
    if (exit.compare(0, 5, L"sleep") == 0) {
        Sleep(static_cast<DWORD>(std::wcstoul(exit.c_str() + 5, nullptr, 10)));
        return 0;
    }
    if (exit == L"wait") {
        Sleep(120000);
        return 0;
    }
    return exit.empty() ? 0 : static_cast<int>(std::wcstol(exit.c_str(), nullptr, 10));
}
