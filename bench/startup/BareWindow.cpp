// The yardstick of the start-up benchmark: a Win32 program that opens one
// window and runs its message loop.
#include <windows.h>

// Closing the window leads to WM_DESTROY, which posts the quit message that ends the loop in
// WinMain. Without it the process would live on with no window.
static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its index plus 1.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "KelvarinBenchBareWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowA(wc.lpszClassName, "Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 640, 480, nullptr, nullptr, inst, nullptr);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    UpdateWindow(w);
    MSG msg;
    // Ends on 0, the quit message, and also on -1, an error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
