#include "kvatlwin/ContainedWindow.h"

namespace kvatl {

HWND CContainedWindow::Create(const char* className, HWND parent, const RECT& rc, const char* text,
                              DWORD style, DWORD exStyle, UINT id) {
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    HWND hWnd = ::CreateWindowExA(exStyle, className, text ? text : "", style, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top, parent, menu,
                                  ModuleInstance(), nullptr);
    if (!hWnd)
        return nullptr;
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return nullptr;
    }
    return hWnd;
}

} // namespace kvatl
