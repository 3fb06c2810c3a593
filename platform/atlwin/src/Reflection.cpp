#include "kvatlwin/MessageMap.h"

namespace kvatl {

namespace {

// The child a notification concerns, or null when it names none.
HWND ChildOf(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<LPNMHDR>(lParam)->hwndFrom : nullptr;
    case WM_PARENTNOTIFY:
        switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
            return reinterpret_cast<HWND>(lParam);
        default:
            return ::GetDlgItem(hWnd, HIWORD(wParam));
        }
    case WM_DRAWITEM:
        return (wParam && lParam) ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        if (wParam && lParam)
            return ::GetDlgItem(
                hWnd, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        return nullptr;
    case WM_COMPAREITEM:
        return (wParam && lParam) ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem
                                  : nullptr;
    case WM_DELETEITEM:
        return (wParam && lParam) ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem
                                  : nullptr;
    default:
        return nullptr;
    }
}

bool IsReflected(UINT msg) {
    switch (msg) {
    case OCM_COMMAND:
    case OCM_NOTIFY:
    case OCM_PARENTNOTIFY:
    case OCM_DRAWITEM:
    case OCM_MEASUREITEM:
    case OCM_COMPAREITEM:
    case OCM_DELETEITEM:
    case OCM_VKEYTOITEM:
    case OCM_CHARTOITEM:
    case OCM_HSCROLL:
    case OCM_VSCROLL:
        return true;
    default:
        return msg >= OCM_CTLCOLORMSGBOX && msg <= OCM_CTLCOLORSTATIC;
    }
}

} // namespace

LRESULT ReflectNotification(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    HWND child = ChildOf(hWnd, msg, wParam, lParam);
    if (!child || child == hWnd || !::IsWindow(child)) {
        bHandled = FALSE;
        return 1;
    }
    return ::SendMessageA(child, OCM__BASE + msg, wParam, lParam);
}

BOOL DefaultReflectionHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    if (!IsReflected(msg))
        return FALSE;
    lResult = ::IsWindowUnicode(hWnd) ? ::DefWindowProcW(hWnd, msg - OCM__BASE, wParam, lParam)
                                      : ::DefWindowProcA(hWnd, msg - OCM__BASE, wParam, lParam);
    return TRUE;
}

} // namespace kvatl
