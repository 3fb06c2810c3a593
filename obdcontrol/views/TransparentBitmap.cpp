/*
 * Paints a static control's bitmap with its magenta pixels left transparent. WM_PAINT is taken
 * over only when the control holds a bitmap; Paint then builds a client-sized colour copy and a
 * one-bit mask, and merges them onto the window.
 */
#include "TransparentBitmap.h"

namespace {
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Background operation (mask 0) SRCCOPY, foreground (mask 1) keeps the
// destination.
constexpr DWORD kMaskRop = MAKEROP4(0x00AA0029, SRCCOPY);
constexpr DWORD kDSna = 0x00220326;

struct MemoryDc {
    HDC dc;
    HGDIOBJ old = nullptr;
    HBITMAP bitmap;
    MemoryDc(HDC like, HBITMAP b) : dc(::CreateCompatibleDC(like)), bitmap(b) {
        if (dc && bitmap)
            old = ::SelectObject(dc, bitmap);
    }
    ~MemoryDc() {
        // GDI does not delete a bitmap that is still selected into a DC, so the old object goes
        // back first.
        if (dc && old)
            ::SelectObject(dc, old);
        if (dc)
            ::DeleteDC(dc);
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    bool ok() const { return dc && bitmap; }
};
} // namespace

void CTransparentBitmap::Paint(HWND hWnd, HBITMAP bitmap) {
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const int w = client.right, h = client.bottom;
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    MemoryDc colour(dc, ::CreateCompatibleBitmap(dc, w, h));
    MemoryDc mask(dc, ::CreateBitmap(w, h, 1, 1, nullptr));
    // The picture belongs to the control: passing null keeps the destructor from deleting it, and
    // ok() stays false, so only the dc is tested below.
    MemoryDc source(dc, nullptr);
    if (colour.ok() && mask.ok() && source.dc) {
        HGDIOBJ oldSource = ::SelectObject(source.dc, bitmap);
        // Client area beyond the picture stays magenta, hence transparent. The blit to monochrome
        // sets mask bits to 1 where a pixel equals the background colour, otherwise 0.
        HBRUSH magenta = ::CreateSolidBrush(kMagenta);
        ::FillRect(colour.dc, &client, magenta);
        ::DeleteObject(magenta);
        ::BitBlt(colour.dc, 0, 0, info.bmWidth, info.bmHeight, source.dc, 0, 0, SRCCOPY);
        ::SelectObject(source.dc, oldSource);
        ::SetBkColor(colour.dc, kMagenta);
        ::BitBlt(mask.dc, 0, 0, w, h, colour.dc, 0, 0, SRCCOPY);
        // If MaskBlt fails, the merge is done off-screen. Where the mask is 1, colour becomes
        // FF00FF AND NOT FF00FF = 0, so the OR keeps the window's pixel.
        if (!::MaskBlt(dc, 0, 0, w, h, colour.dc, 0, 0, mask.bitmap, 0, 0, kMaskRop)) {
            MemoryDc copy(dc, ::CreateCompatibleBitmap(dc, w, h));
            if (copy.ok()) {
                ::BitBlt(copy.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
                ::BitBlt(copy.dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
                ::BitBlt(colour.dc, 0, 0, w, h, mask.dc, 0, 0, kDSna);
                ::BitBlt(copy.dc, 0, 0, w, h, colour.dc, 0, 0, SRCPAINT);
                ::BitBlt(dc, 0, 0, w, h, copy.dc, 0, 0, SRCCOPY);
            }
        }
    }
    ::EndPaint(hWnd, &ps);
}

BOOL CTransparentBitmap::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM, LPARAM, LRESULT& lResult,
                                              DWORD mapId) {
    if (mapId != 0 || msg != WM_PAINT)
        return FALSE;
    // Without an image the message stays unhandled, before BeginPaint has validated anything.
    auto bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (!bitmap)
        return FALSE;
    Paint(hWnd, bitmap);
    lResult = 0;
    return TRUE;
}
