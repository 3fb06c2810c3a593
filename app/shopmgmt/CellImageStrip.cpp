/*
 * Cuts single images out of one row of a resource bitmap and paints them onto a device context.
 * Draw paints nothing until a Load has succeeded, and a failed Load leaves the earlier bitmap and
 * image size in use.
 */
#include "CellImageStrip.h"

#include "kvui/AfxBase.h"

BOOL CCellImageStrip::Load(UINT bitmapId, int width, int height, int row) {
    if (width <= 0 || height <= 0 || row < 0)
        return FALSE;
    HBITMAP bitmap =
        static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return FALSE;
    m_bitmap.DeleteObject();
    m_bitmap.Attach(bitmap);
    m_width = width;
    m_height = height;
    m_row = row;
    return TRUE;
}

void CCellImageStrip::Draw(HDC dc, int n, int x, int y, int width) const {
    if (!m_bitmap.m_hObject || n < 0 || width <= 0)
        return;
    BITMAP info{};
    if (!::GetObject(m_bitmap.m_hObject, sizeof info, &info))
        return;
    // With 16 x 16 images in row 2, image 3 starts at (48, 32).
    const int srcX = n * m_width;
    const int srcY = m_row * m_height;
    // An image beyond the bitmap's edge draws nothing rather than garbage.
    if (srcX + m_width > info.bmWidth || srcY + m_height > info.bmHeight)
        return;
    HDC mem = ::CreateCompatibleDC(dc);
    if (!mem)
        return;
    HGDIOBJ old = ::SelectObject(mem, m_bitmap.m_hObject);
    // A narrower width cuts the image off on the right; source and target share w, so nothing is
    // scaled.
    const int w = width < m_width ? width : m_width;
    ::TransparentBlt(dc, x, y, w, m_height, mem, srcX, srcY, w, m_height, kTransparent);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}
