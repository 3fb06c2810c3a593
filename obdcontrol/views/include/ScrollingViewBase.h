// Turns the standard scroll-bar messages of a window into scroll positions,
// scrolling the window's contents by the change.
#pragma once

#include <windows.h>

namespace obdcontrol {

class CScrollingViewBase {
public:
    static constexpr int kLineStep = 5;

    void SetScrollWindow(HWND window) { m_window = window; }
    void SetContentSize(int width, int height) {
        m_contentWidth = width;
        m_contentHeight = height;
    }
    int ContentWidth() const { return m_contentWidth; }
    int ContentHeight() const { return m_contentHeight; }
    int VerticalPosition() const { return m_vertical; }
    int HorizontalPosition() const { return m_horizontal; }
    bool VerticalBarShown() const { return m_verticalShown; }
    bool HorizontalBarShown() const { return m_horizontalShown; }

    // The bars follow a new client size (w, h).
    void UpdateBars(int w, int h);
    // WM_VSCROLL or WM_HSCROLL; always handled.
    LRESULT OnScroll(int bar, WPARAM wParam);

private:
    void Apply(int w, int h);

    HWND m_window = nullptr;
    bool m_updating = false, m_pending = false;
    int m_contentWidth = 0, m_contentHeight = 0;
    int m_vertical = 0, m_horizontal = 0;
    bool m_verticalShown = false, m_horizontalShown = false;
};

} // namespace obdcontrol
