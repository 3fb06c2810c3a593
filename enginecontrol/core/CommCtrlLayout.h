// Where the control puts its vertical toolbar and its screen window: the
// toolbar is the client's left strip, hidden (0), minimized (68) or maximized
// (150); the screen window takes the rest.
#pragma once

namespace kvanalyzer {

enum ToolbarState : long { kToolbarHidden = 0, kToolbarMinimized = 1, kToolbarMaximized = 2 };

constexpr int ToolbarWidth(long state) {
    return state == kToolbarMinimized ? 68 : (state == kToolbarMaximized ? 150 : 0);
}

constexpr bool IsToolbarState(long state) {
    return state >= kToolbarHidden && state <= kToolbarMaximized;
}

struct LayoutRect {
    int left, top, right, bottom;
};

inline LayoutRect ToolbarRect(const LayoutRect& client, long state) {
    return {client.left, client.top, client.left + ToolbarWidth(state), client.bottom};
}

inline LayoutRect ViewRect(const LayoutRect& client, long state) {
    return {client.left + ToolbarWidth(state), client.top, client.right, client.bottom};
}

} // namespace kvanalyzer
