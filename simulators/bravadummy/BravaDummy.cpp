// A stand-in for the Brava B5 tester program. It opens one top-level window
// where its start-up information puts it and writes, one line each, to the
// file after /out: "start <flags> <x> <y> <cx> <cy>" (what it was given),
// "args <command line>", "probe inherited|absent" for the handle value after
// /probe (whether the starter's handle reached it), "window <class>" once the
// window exists, "placed <x> <y> <cx> <cy>" on every move or resize, and
// "closed" on WM_CLOSE or "timeout" when /life milliseconds have passed.
// With /nowindow it only waits for input, without a window; with /stubborn
// it refuses WM_CLOSE ("close refused") and ends only on WM_QUIT or its time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kClassName[] = "KvBravaDummy";
constexpr UINT_PTR kLifeTimer = 1;
HANDLE g_out = INVALID_HANDLE_VALUE;
bool g_stubborn = false; // /stubborn: WM_CLOSE is refused

void WriteLine(const std::string& line) {
    if (g_out == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(g_out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::FlushFileBuffers(g_out);
}

// The value after the option in the command line, or empty.
std::string Option(const char* line, const char* name) {
    const char* at = std::strstr(line, name);
    if (!at)
        return {};
    at += std::strlen(name);
    while (*at == ' ')
        ++at;
    std::string value;
    if (*at == '"') {
        for (++at; *at && *at != '"'; ++at)
            value += *at;
    } else {
        for (; *at && *at != ' '; ++at)
            value += *at;
    }
    return value;
}

LRESULT CALLBACK DummyProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_WINDOWPOSCHANGED: {
        RECT r{};
        ::GetWindowRect(wnd, &r);
        char text[96];
        std::snprintf(text, sizeof(text), "placed %ld %ld %ld %ld", r.left, r.top, r.right - r.left,
                      r.bottom - r.top);
        WriteLine(text);
        break;
    }
    case WM_TIMER:
        if (wParam == kLifeTimer) {
            WriteLine("timeout");
            ::DestroyWindow(wnd);
        }
        return 0;
    case WM_CLOSE:
        if (g_stubborn) {
            WriteLine("close refused");
            return 0;
        }
        WriteLine("closed");
        ::DestroyWindow(wnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(wnd, msg, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const char* line = ::GetCommandLineA();
    const std::string out = Option(line, "/out");
    if (!out.empty())
        g_out = ::CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA start{};
    start.cb = sizeof(start);
    ::GetStartupInfoA(&start);
    char text[160];
    std::snprintf(text, sizeof(text), "start %lu %lu %lu %lu %lu", start.dwFlags, start.dwX,
                  start.dwY, start.dwXSize, start.dwYSize);
    WriteLine(text);
    WriteLine(std::string("args ") + line);
    g_stubborn = std::strstr(line, "/stubborn") != nullptr;
    const std::string probe = Option(line, "/probe");
    if (!probe.empty()) {
        const auto value = static_cast<ULONG_PTR>(std::strtoul(probe.c_str(), nullptr, 0));
        DWORD flags = 0;
        const bool present =
            ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) &&
            ::WaitForSingleObject(reinterpret_cast<HANDLE>(value), 0) != WAIT_FAILED;
        WriteLine(present ? "probe inherited" : "probe absent");
    }

    const std::string life = Option(line, "/life");
    const UINT lifeMs = life.empty() ? 60000u : std::strtoul(life.c_str(), nullptr, 0);
    if (std::strstr(line, "/nowindow")) {
        // Takes input but never shows a window: ends on WM_QUIT or its time.
        ::SetTimer(nullptr, 0, lifeMs, nullptr);
        MSG msg;
        while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
            if (msg.message == WM_TIMER) {
                WriteLine("timeout");
                break;
            }
        return 0;
    }

    WNDCLASSA cls{};
    cls.lpfnWndProc = DummyProc;
    cls.hInstance = instance;
    cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = kClassName;
    if (!::RegisterClassA(&cls))
        return 2;
    const bool placed = (start.dwFlags & STARTF_USEPOSITION) != 0;
    const bool sized = (start.dwFlags & STARTF_USESIZE) != 0;
    HWND wnd = ::CreateWindowExA(0, kClassName, "Brava B5 stand-in", WS_OVERLAPPEDWINDOW,
                                 placed ? static_cast<int>(start.dwX) : CW_USEDEFAULT,
                                 placed ? static_cast<int>(start.dwY) : CW_USEDEFAULT,
                                 sized ? static_cast<int>(start.dwXSize) : CW_USEDEFAULT,
                                 sized ? static_cast<int>(start.dwYSize) : CW_USEDEFAULT, nullptr,
                                 nullptr, instance, nullptr);
    if (!wnd)
        return 3;
    WriteLine(std::string("window ") + kClassName);
    ::ShowWindow(wnd, show);
    ::SetTimer(wnd, kLifeTimer, lifeMs, nullptr);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (g_out != INVALID_HANDLE_VALUE)
        ::CloseHandle(g_out);
    return 0;
}
