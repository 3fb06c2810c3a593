/*
 * Paints the bitmap of a static control so that its magenta pixels let the background show
 * through. It takes over WM_PAINT only when the control has a bitmap, builds a colour copy and a
 * one-bit mask in memory, and combines them with the screen by MaskBlt or, where that fails, by a
 * chain of plain BitBlt calls.
 */
#include "TransparentBitmap.h"

#include "kvcom/UniqueHandle.h"

namespace obdcontrol {

namespace {
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Background operation (mask 0) SRCCOPY, foreground (mask 1) keeps the
// destination.
constexpr DWORD kMaskRop = MAKEROP4(0x00AA0029, SRCCOPY);
constexpr DWORD kDSna = 0x00220326;

// A memory context with its own bitmap selected until it goes.
struct MemoryDc {
    // Owns the bitmap it is given. The destructor selects the old object back before the members
    // are released, since a bitmap still selected into a context cannot be deleted.
    kvcom::unique_hdc dc;
    kvcom::unique_hbitmap bitmap;
    HGDIOBJ old = nullptr;
    MemoryDc(HDC like, HBITMAP b) : dc(::CreateCompatibleDC(like)), bitmap(b) {
        if (dc && bitmap)
            old = ::SelectObject(dc.get(), bitmap.get());
    }
    ~MemoryDc() {
        if (dc && old)
            ::SelectObject(dc.get(), old);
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
    // Gets no bitmap because the control's own must not be owned here; ok() would therefore be
    // false, and only its dc is tested below.
    MemoryDc source(dc, nullptr);
    if (colour.ok() && mask.ok() && source.dc) {
        HGDIOBJ oldSource = ::SelectObject(source.dc.get(), bitmap);
        // The whole area is filled with magenta first, so whatever the bitmap does not cover
        // counts as transparent too. Copying colour to one bit then turns pixels of the background
        // colour into 1 and the others into 0.
        const kvcom::unique_hbrush magenta(::CreateSolidBrush(kMagenta));
        ::FillRect(colour.dc.get(), &client, magenta.get());
        ::BitBlt(colour.dc.get(), 0, 0, info.bmWidth, info.bmHeight, source.dc.get(), 0, 0,
                 SRCCOPY);
        ::SelectObject(source.dc.get(), oldSource);
        ::SetBkColor(colour.dc.get(), kMagenta);
        ::BitBlt(mask.dc.get(), 0, 0, w, h, colour.dc.get(), 0, 0, SRCCOPY);
        if (!::MaskBlt(dc, 0, 0, w, h, colour.dc.get(), 0, 0, mask.bitmap.get(), 0, 0, kMaskRop)) {
            // The same result in steps, with one final copy to the screen. A magenta pixel has
            // mask 1: the background is kept, the colour turns black, and OR gives the background.
            // A red pixel has mask 0: the background turns black and OR gives red.
            MemoryDc copy(dc, ::CreateCompatibleBitmap(dc, w, h));
            if (copy.ok()) {
                ::BitBlt(copy.dc.get(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
                ::BitBlt(copy.dc.get(), 0, 0, w, h, mask.dc.get(), 0, 0, SRCAND);
                ::BitBlt(colour.dc.get(), 0, 0, w, h, mask.dc.get(), 0, 0, kDSna);
                ::BitBlt(copy.dc.get(), 0, 0, w, h, colour.dc.get(), 0, 0, SRCPAINT);
                ::BitBlt(dc, 0, 0, w, h, copy.dc.get(), 0, 0, SRCCOPY);
            }
        }
    }
    ::EndPaint(hWnd, &ps);
}

BOOL CTransparentBitmap::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM, LPARAM, LRESULT& lResult,
                                              DWORD mapId) {
    if (mapId != 0 || msg != WM_PAINT)
        return FALSE;
    auto bitmap = reinterpret_cast<HBITMAP>(::SendMessageW(hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // Has to be decided before BeginPaint, so that the control can still paint itself.
    if (!bitmap)
        return FALSE;
    Paint(hWnd, bitmap);
    lResult = 0;
    return TRUE;
}

} // namespace obdcontrol
