/*
 * Works out the live view's geometry by arithmetic alone, with no window calls.
 * ComputeKeypadLayout settles the bars and the canvas first, then places the panels from the
 * layout height L, so L must be final before any of them is set. KeepScrollPosition fits an old
 * scroll position to a canvas and page.
 */
#include "scancontrol/KeypadLayout.h"

#include <algorithm>

namespace scan {

KeypadLayout ComputeKeypadLayout(int clientWidth, int clientHeight, bool verticalShown,
                                 bool horizontalShown, int V, int B) {
    KeypadLayout k;
    // Adds back the room taken by bars already shown, so a window of one size gets the same answer
    // whichever bars are up.
    const int PW = clientWidth + (verticalShown ? V : 0);
    const int PH = clientHeight + (horizontalShown ? B : 0);
    k.pageWidth = PW;
    k.pageHeight = PH;
    if (PW - V <= 0 || PH - B <= 0)
        return k;
    constexpr int kFace = KeypadLayout::kFaceHeight;
    constexpr int kKeypadRoom = 269;
    int CH = 0;
    if (PH - B >= kFace) {
        k.vertical = false;
        CH = PH;
        k.horizontal = CH + kKeypadRoom > PW;
    } else if (PH >= kFace && PW >= PH + kKeypadRoom) {
        k.vertical = false;
        CH = PH;
        k.horizontal = false;
    } else {
        k.vertical = true;
        // One pixel more than the page, so the vertical bar has something to scroll.
        CH = PH >= kFace ? PH + 1 : kFace;
        k.horizontal = CH + kKeypadRoom > PW - V;
    }
    const int L = k.horizontal ? CH - B : CH;
    k.canvasHeight = CH;
    k.layoutHeight = L;
    k.screenHeight = L - 46;
    k.screenWidth = L - 72;
    if (k.horizontal) {
        // The screen panel takes L - 60 and the face 329, together L + 269.
        k.canvasWidth = L + kKeypadRoom;
        if (k.canvasWidth <= PW)
            k.canvasWidth = PW + 1;
    } else {
        k.canvasWidth = PW;
    }
    const int LW = k.screenWidth;
    const int LH = k.screenHeight;
    // Whole zoom steps only: L 592 gives LW 520, so S is 480 (zoom 3) and screenX 26.
    k.screenSize = std::max(0, LW) / 160 * 160;
    const int S = k.screenSize;
    k.screenX = 6 + (LW - S) / 2;
    k.screenY = 6 + (LH - S - 26) / 2;
    k.screenPanel = {0, 0, LW + 12, L};
    const int stripLeft = (LW - KeypadLayout::kStripWidth) / 2;
    k.strip = {stripLeft, LH - 17, stripLeft + KeypadLayout::kStripWidth,
               LH - 17 + KeypadLayout::kStripHeight};
    k.clock = {k.strip.right - KeypadLayout::kClockWidth, k.strip.top, k.strip.right,
               k.strip.bottom};
    k.lamps = {6, L - 34, LW + 6, L - 6};
    const int KR = k.vertical ? k.canvasWidth - V : k.canvasWidth;
    k.keypadPanel = {LW + 12, 0, KR, L};
    k.faceX = LW + 12 + (KR - LW - 12 - KeypadLayout::kFaceWidth) / 2;
    k.faceY = (L - kFace) / 2;
    k.valid = true;
    return k;
}

int KeepScrollPosition(int old, bool shown, int canvas, int page) {
    if (!shown)
        return 0;
    return std::min(old, std::max(0, canvas - page + 1));
}

} // namespace scan
