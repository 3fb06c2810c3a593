// The live screen view's layout: from the page size and the scroll bars
// already shown, the canvas, the bars it needs and where the screen panel,
// the lamps, the caption strip and the keypad face go (canvas pixels).
#pragma once

namespace scan {

struct LayoutRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

struct KeypadLayout {
    static constexpr int kFaceWidth = 329;
    static constexpr int kFaceHeight = 592;
    static constexpr int kStripWidth = 316;
    static constexpr int kStripHeight = 20;
    static constexpr int kClockWidth = 112;

    bool valid = false; // false: the page is too small to lay out
    int pageWidth = 0, pageHeight = 0;
    int canvasWidth = 0, canvasHeight = 0;
    bool vertical = false, horizontal = false;
    int layoutHeight = 0; // L
    int screenWidth = 0;  // LW
    int screenHeight = 0; // LH
    int screenSize = 0;   // S, a multiple of 160
    int screenX = 0, screenY = 0;
    LayoutRect screenPanel, strip, clock, lamps, keypadPanel;
    int faceX = 0, faceY = 0;
};

// clientWidth/Height: the view's client area; verticalShown/horizontalShown:
// the bars as they are now; barWidth V and barHeight B: the system's sizes.
KeypadLayout ComputeKeypadLayout(int clientWidth, int clientHeight, bool verticalShown,
                                 bool horizontalShown, int barWidth, int barHeight);

// The scroll position kept for a bar: the old one within the travel the
// canvas gives, or 0 without the bar.
int KeepScrollPosition(int old, bool shown, int canvas, int page);

} // namespace scan
