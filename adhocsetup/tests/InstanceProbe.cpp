// The single-instance guard in a small program: "instanceprobe <log> [box]"
// appends "first <hwnd>" or "second <hwnd>" to the log; the first keeps its
// window until it is closed, and with "box" first asks a question in a
// message box the window owns.
#include "InstanceChecker.h"

#include <cstdio>
#include <string>

namespace {

constexpr const wchar_t* kName = L"{65451939-872A-4c62-8E21-FE2B49BD04F9}";

void Append(const wchar_t* log, const char* what, HWND window) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE f = CreateFileW(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            char line[64];
            const int n =
                std::snprintf(line, sizeof line, "%s %lu\n", what,
                              static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
            DWORD written = 0;
            WriteFile(f, line, n, &written, nullptr);
            CloseHandle(f);
            return;
        }
        Sleep(10);
    }
}

LRESULT CALLBACK ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    adhoc::CInstanceChecker checker(kName);
    checker.LockStartup();
    if (HWND running = checker.ActivateRunningInstance()) {
        Append(argv[1], "second", running);
        return 0;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvInstanceProbe";
    RegisterClassW(&wc);
    HWND window =
        CreateWindowW(L"KvInstanceProbe", L"Instance probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                      10, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window || !checker.PublishMainWindow()) {
        Append(argv[1], "refused", window);
        return 1;
    }
    Append(argv[1], "first", window);
    if (argc > 2 && std::wstring(argv[2]) == L"box")
        MessageBoxW(window, L"Keep the probe running?", L"Instance probe question", MB_OK);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
