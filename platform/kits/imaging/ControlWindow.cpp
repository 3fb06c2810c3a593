/*
 * Creates the child window that shows an ImageObject and turns its painting, mouse and key-up
 * messages into calls on that object. The object's pointer travels through CreateWindowExW to
 * WM_NCCREATE, which stores it in the window's user data and publishes its IUnknown as a window
 * property. Later messages find the object there; without it they get default handling. The window
 * takes no reference, so the object must outlive it or at least last until windowGone is called.
 */
#include "ControlWindow.h"

#include "ImageObject.h"
#include "kvcom/Module.h"

#include <windowsx.h>

namespace kvkits {
namespace {

constexpr wchar_t kClassName[] = L"KvImagingKitView";

ImageObject* ownerOf(HWND window) {
    return reinterpret_cast<ImageObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

long buttonState(WPARAM keys) {
    return ((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0) |
           ((keys & MK_MBUTTON) ? 4 : 0);
}

long shiftState() {
    return ((GetKeyState(VK_SHIFT) < 0) ? 1 : 0) | ((GetKeyState(VK_CONTROL) < 0) ? 2 : 0) |
           ((GetKeyState(VK_MENU) < 0) ? 4 : 0);
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
        // The void pointer must first go back to the exact type that was passed in; only then can
        // the casts step to the IUnknown of IImagingKit, whose address may differ from the
        // object's.
        SetPropW(window, kImagingKitObjectProperty,
                 static_cast<IUnknown*>(
                     static_cast<IImagingKit*>(static_cast<ImageObject*>(create->lpCreateParams))));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ImageObject* owner = ownerOf(window);
    if (!owner)
        return DefWindowProcW(window, message, wParam, lParam);
    const long x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // The class has no background brush, so this fill is what clears the old picture.
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        owner->paint(dc, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The picture takes the keys once clicked into (its key-up events).
        SetFocus(window);
        owner->fire(kDispidMouseDown, {message == WM_LBUTTONDOWN   ? 1L
                                       : message == WM_RBUTTONDOWN ? 2L
                                                                   : 4L,
                                       shiftState(), x, y});
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        owner->fire(kDispidMouseUp, {message == WM_LBUTTONUP   ? 1L
                                     : message == WM_RBUTTONUP ? 2L
                                                               : 4L,
                                     shiftState(), x, y});
        if (message == WM_LBUTTONUP)
            owner->fire(kDispidClick, {});
        return 0;
    // CS_DBLCLKS sends the second left press here instead of as a button-down, so a double click
    // fires MouseDown, MouseUp, Click, DblClick, MouseUp, Click.
    case WM_LBUTTONDBLCLK:
        owner->fire(kDispidDblClick, {});
        return 0;
    case WM_MOUSEMOVE:
        owner->fire(kDispidMouseMove, {buttonState(wParam), shiftState(), x, y});
        return 0;
    case WM_KEYUP:
        owner->fire(kDispidKeyUp, {long(wParam), shiftState()});
        return 0;
    case WM_NCDESTROY:
        RemovePropW(window, kImagingKitObjectProperty);
        // Both links are cut before windowGone, and the owner is not touched after it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owner->windowGone();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND createControlWindow(ImageObject* owner, HWND parent, long x, long y, long width, long height,
                         bool visible) {
    HINSTANCE instance = kvcom::Module::instance();
    WNDCLASSEXW cls{};
    if (!GetClassInfoExW(instance, kClassName, &cls)) {
        cls.cbSize = sizeof(cls);
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.lpfnWndProc = viewProc;
        cls.hInstance = instance;
        cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
        cls.lpszClassName = kClassName;
        // An already existing class is accepted, as another thread may register it between the
        // lookup and this call.
        if (!RegisterClassExW(&cls) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
    }
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    return CreateWindowExW(0, kClassName, L"", style, x, y, width, height, parent, nullptr,
                           instance, owner);
}

} // namespace kvkits
