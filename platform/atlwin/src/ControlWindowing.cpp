// The window side of controls: default messages, painting, and the composite
// control's background and drawing.
#include "kvatlwin/CompositeControl.h"

#include <vector>

namespace kvatl {

BOOL ControlDefaultMessage(CComControlBase& control, HWND, UINT msg, WPARAM, LPARAM, LRESULT&,
                           bool& paint) {
    switch (msg) {
    case WM_PAINT:
        paint = true; // windowed controls paint through OnDraw; dialogs paint themselves
        return FALSE;
    case WM_SETFOCUS:
        control.OnControlSetFocus(true);
        return FALSE; // default handling follows
    case WM_KILLFOCUS:
        control.OnControlSetFocus(false);
        return FALSE;
    case WM_MOUSEACTIVATE:
        control.OnControlMouseActivate();
        return FALSE;
    default:
        return FALSE;
    }
}

void PaintControl(CComControlBase& control, HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(hWnd, &client);
    DrawInfo di{dc, client, DVASPECT_CONTENT, false, control.IsInPlaceActive()};
    control.DrawContent(di);
    ::EndPaint(hWnd, &ps);
}

void CompositeControlCore::RebuildBrush(const CComControlBase& control) {
    COLORREF color = 0;
    if (FAILED(::OleTranslateColor(control.AmbientBackColor(), nullptr, &color)))
        color = ::GetSysColor(COLOR_BTNFACE);
    m_color = color;
    m_brush.reset(::CreateSolidBrush(color));
}

LRESULT CompositeControlCore::OnCtlColor(HDC dc) {
    ::SetBkColor(dc, m_color);
    return reinterpret_cast<LRESULT>(m_brush.get());
}

namespace {

void PrintWindowAt(HWND hwnd, HDC dc, int x, int y, UINT flags) {
    POINT old{};
    ::SetWindowOrgEx(dc, -x, -y, &old);
    ::SendMessageA(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags);
    ::SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

void DrawInactive(const DrawInfo& di) {
    RECT rc = di.bounds;
    ::FillRect(di.hdc, &rc, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    ::FrameRect(di.hdc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetBkMode(di.hdc, TRANSPARENT);
    ::SetTextColor(di.hdc, RGB(0, 0, 0));
    ::DrawTextA(di.hdc, "ATL Composite Control", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

HRESULT CompositeControlCore::TranslateAccelerator(HWND dialog, MSG* msg) {
    if (!dialog || !msg || (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)))
        return S_FALSE;
    if (msg->message == WM_SYSCHAR)
        return ::IsDialogMessageA(dialog, msg) ? S_OK : S_FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return S_FALSE;
    UINT claimedBy = 0;
    switch (msg->wParam) {
    case VK_TAB:
        claimedBy = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        claimedBy = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_EXECUTE:
    case VK_CANCEL:
        claimedBy = 0;
        break;
    default:
        return S_FALSE;
    }
    LRESULT code =
        ::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | claimedBy))
        return S_FALSE;
    return ::IsDialogMessageA(dialog, msg) ? S_OK : S_FALSE;
}

HRESULT CompositeControlCore::Draw(HWND dialog, const DrawInfo& di) {
    if (!dialog || !::IsWindow(dialog) || !di.active) {
        DrawInactive(di);
        return S_OK;
    }
    if (!di.toHostDc)
        return S_OK; // the dialog paints its own window
    RECT client{};
    ::GetClientRect(dialog, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return S_OK;
    // The dialog's own coordinates scaled into the bounds given.
    ::SetMapMode(di.hdc, MM_ANISOTROPIC);
    ::SetWindowExtEx(di.hdc, client.right, client.bottom, nullptr);
    ::SetViewportExtEx(di.hdc, di.bounds.right - di.bounds.left, di.bounds.bottom - di.bounds.top,
                       nullptr);
    ::SetViewportOrgEx(di.hdc, di.bounds.left, di.bounds.top, nullptr);
    PrintWindowAt(dialog, di.hdc, 0, 0, PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    // Bottom of the z-order first, so upper children end on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!::IsWindowVisible(*it))
            continue;
        RECT rc{};
        ::GetWindowRect(*it, &rc);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        PrintWindowAt(*it, di.hdc, rc.left, rc.top,
                      PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    }
    return S_OK;
}

} // namespace kvatl
