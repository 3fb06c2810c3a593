// Starts the prefix's resident processes (services, the desktop's explorer)
// before a test run, with the caller's output detached, so that no test's
// output pipe is inherited by a process that outlives it.
#include <windows.h>

int main() {
    HWND hwnd = CreateWindowExA(0, "STATIC", "warm", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd)
        DestroyWindow(hwnd);
    return hwnd ? 0 : 1;
}
