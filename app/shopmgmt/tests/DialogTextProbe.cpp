// A window-procedure hook that a program test sets on every thread of its
// desktop: in the process started with KV_DIALOG_PROBE_LOG in its
// environment (and not in the test's own, KV_DIALOG_PROBE_OWNER), every text
// set on a dialog's controls, every enabling and every showing or ending of a
// dialog is appended to that log as one line, so that the test sees states
// too short to find by looking:
//   <dialog caption>|text <control id> <text>      (line breaks as \n)
//   <dialog caption>|enable <control id> <0|1>
//   <dialog caption>|shown
//   <dialog caption>|centre <x> <y>   (of its window, in screen pixels)
//   <dialog caption>|destroyed
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HHOOK g_hook = nullptr;

bool IsDialog(HWND wnd) {
    char name[16] = {};
    return wnd && ::GetClassNameA(wnd, name, sizeof(name)) && std::string(name) == "#32770";
}

const std::string& LogPath() {
    static const std::string path = [] {
        char value[MAX_PATH] = {}, owner[32] = {};
        if (!::GetEnvironmentVariableA("KV_DIALOG_PROBE_LOG", value, MAX_PATH))
            return std::string();
        if (::GetEnvironmentVariableA("KV_DIALOG_PROBE_OWNER", owner, sizeof(owner)) &&
            std::strtoul(owner, nullptr, 10) == ::GetCurrentProcessId())
            return std::string();
        return std::string(value);
    }();
    return path;
}

void Append(const std::string& line) {
    HANDLE file = ::CreateFileA(LogPath().c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string Escaped(const char* text) {
    std::string out;
    for (; text && *text; ++text) {
        if (*text == '\n')
            out += "\\n";
        else if (*text != '\r')
            out += *text;
    }
    return out;
}

std::string Caption(HWND wnd) {
    char text[256] = {};
    ::GetWindowTextA(wnd, text, sizeof(text));
    return text;
}

void See(const CWPSTRUCT& m) {
    if (m.message == WM_SETTEXT && m.lParam && IsDialog(::GetParent(m.hwnd))) {
        char text[1024] = {};
        if (::IsWindowUnicode(m.hwnd))
            ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(m.lParam), -1, text,
                                  sizeof(text), nullptr, nullptr);
        else
            lstrcpynA(text, reinterpret_cast<LPCSTR>(m.lParam), sizeof(text));
        Append(Caption(::GetParent(m.hwnd)) + "|text " + std::to_string(::GetDlgCtrlID(m.hwnd)) +
               " " + Escaped(text));
    } else if (m.message == WM_ENABLE && IsDialog(::GetParent(m.hwnd))) {
        Append(Caption(::GetParent(m.hwnd)) + "|enable " + std::to_string(::GetDlgCtrlID(m.hwnd)) +
               (m.wParam ? " 1" : " 0"));
    } else if (m.message == WM_SHOWWINDOW && m.wParam && IsDialog(m.hwnd)) {
        RECT r{};
        ::GetWindowRect(m.hwnd, &r);
        Append(Caption(m.hwnd) + "|shown");
        Append(Caption(m.hwnd) + "|centre " + std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2));
    } else if (m.message == WM_DESTROY && IsDialog(m.hwnd)) {
        Append(Caption(m.hwnd) + "|destroyed");
    }
}

LRESULT CALLBACK Probe(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && !LogPath().empty())
        See(*reinterpret_cast<const CWPSTRUCT*>(lParam));
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

// Sets the hook on every thread of the desktop; FALSE when it cannot.
extern "C" __declspec(dllexport) BOOL InstallDialogProbe(HMODULE self) {
    if (g_hook)
        return TRUE;
    g_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Probe, self, 0);
    return g_hook != nullptr;
}

extern "C" __declspec(dllexport) void RemoveDialogProbe() {
    if (g_hook)
        ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}
