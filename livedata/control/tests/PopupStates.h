// The states of the items of a popup menu that a right click opens, read
// inside its menu loop by a timer and closed again.
#pragma once

#include <windows.h>

#include <map>

namespace linktest {

inline std::map<UINT, UINT>& SeenMenuStates() {
    static std::map<UINT, UINT> states;
    return states;
}

inline VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenMenuStates()[::GetMenuItemID(menu, i)] =
            ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    ::EndMenu();
}

// By item id; the cursor is put on the point first (the views open their
// popups where the cursor is).
inline std::map<UINT, UINT> PopupStates(HWND target, POINT screen) {
    SeenMenuStates().clear();
    ::SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    ::ScreenToClient(target, &client);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    ::KillTimer(nullptr, timer);
    return SeenMenuStates();
}

inline POINT MiddleOf(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace linktest
