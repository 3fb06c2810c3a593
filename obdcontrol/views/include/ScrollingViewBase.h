// Turns the standard scroll-bar messages of a window into scroll positions,
// scrolling the window's contents by the change.
#pragma once

#include <windows.h>

namespace obdcontrol {

class CScrollingViewBase {
public:
    static constexpr int kLineStep = 5;

    void SetScrollWindow(HWND window) { window_ = window; }
    void SetContentSize(int width, int height) {
        contentWidth_ = width;
        contentHeight_ = height;
    }
    int ContentWidth() const { return contentWidth_; }
    int ContentHeight() const { return contentHeight_; }
    int VerticalPosition() const { return vertical_; }
    int HorizontalPosition() const { return horizontal_; }
    bool VerticalBarShown() const { return verticalShown_; }
    bool HorizontalBarShown() const { return horizontalShown_; }

    // The bars follow a new client size (w, h).
    void UpdateBars(int w, int h);
    // WM_VSCROLL or WM_HSCROLL; always handled.
    LRESULT OnScroll(int bar, WPARAM wParam);

private:
    void Apply(int w, int h);

    HWND window_ = nullptr;
    bool updating_ = false, pending_ = false;
    int contentWidth_ = 0, contentHeight_ = 0;
    int vertical_ = 0, horizontal_ = 0;
    bool verticalShown_ = false, horizontalShown_ = false;
};

} // namespace obdcontrol
