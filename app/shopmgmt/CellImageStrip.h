// A row of equally sized images cut from one bitmap of the program's
// resources; pure green is transparent.
#pragma once

#include "kvui/Gdi.h"

class CCellImageStrip {
public:
    // FALSE when the bitmap cannot be loaded.
    BOOL Load(UINT bitmapId, int width, int height, int row);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Image n of the strip, width x height at (x, y), green left out.
    void Draw(HDC dc, int n, int x, int y, int width) const;

    static constexpr COLORREF kTransparent = RGB(0, 255, 0);

private:
    int m_width = 0;
    int m_height = 0;
    int m_row = 0;
    CBitmap m_bitmap;
};
