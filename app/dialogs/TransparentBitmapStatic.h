// A static control that paints its bitmap with magenta as the transparent
// colour: the parent's background shows through the magenta pixels.
#pragma once

#include "kvui/CButton.h"

class CTransparentBitmapStatic : public CStatic {
public:
    static constexpr COLORREF kTransparent = RGB(255, 0, 255);

    void OnPaint() override;

    // Draws bitmap (w x h) onto dc at (0, 0) leaving the magenta pixels
    // untouched; useMaskBlt FALSE takes the four-step path that works where
    // mask blits are missing.
    static void PaintTransparent(HDC dc, HBITMAP bitmap, int w, int h, bool useMaskBlt = true);
};
