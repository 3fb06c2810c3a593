#include "TransparentBitmapStatic.h"

#include "kvui/Gdi.h"

namespace {

constexpr DWORD kKeepWhereMaskSet = 0xCCAA0020; // MAKEROP4(SRCCOPY, destination)
constexpr DWORD kDestAndNotSource = 0x00220326; // DSna

// A memory context holding a bitmap of its own until it goes.
struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    MemoryCanvas(HDC like, int w, int h, bool mono) {
        dc.Attach(::CreateCompatibleDC(like));
        if (mono)
            bitmap.CreateBitmap(w, h, 1, 1, nullptr);
        else
            bitmap.CreateCompatibleBitmap(like, w, h);
        old = ::SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() { ::SelectObject(dc, old); }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
};

} // namespace

void CTransparentBitmapStatic::PaintTransparent(HDC dc, HBITMAP bitmap, int w, int h,
                                                bool useMaskBlt) {
    if (w <= 0 || h <= 0)
        return;
    // A: the bitmap over a magenta field as large as the control.
    MemoryCanvas a(dc, w, h, false);
    RECT all{0, 0, w, h};
    ::SetBkColor(a.dc, kTransparent);
    ::ExtTextOut(a.dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    {
        CDC source;
        source.Attach(::CreateCompatibleDC(dc));
        HGDIOBJ old = ::SelectObject(source, bitmap);
        ::BitBlt(a.dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
    }
    // M: 1 where A is magenta.
    MemoryCanvas mask(dc, w, h, true);
    COLORREF oldBk = ::SetBkColor(a.dc, kTransparent);
    ::BitBlt(mask.dc, 0, 0, w, h, a.dc, 0, 0, SRCCOPY);
    ::SetBkColor(a.dc, oldBk);

    if (useMaskBlt && ::MaskBlt(dc, 0, 0, w, h, a.dc, 0, 0, mask.bitmap, 0, 0, kKeepWhereMaskSet))
        return;
    // Without mask blits: screen AND mask, bitmap with its magenta cleared,
    // OR the two, then back to the screen. Mono-to-colour copies take the
    // text colour for 0 and the background colour for 1.
    MemoryCanvas b(dc, w, h, false);
    ::BitBlt(b.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ::SetTextColor(b.dc, RGB(0, 0, 0));
    ::SetBkColor(b.dc, RGB(255, 255, 255));
    ::BitBlt(b.dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
    ::SetTextColor(a.dc, RGB(0, 0, 0));
    ::SetBkColor(a.dc, RGB(255, 255, 255));
    ::BitBlt(a.dc, 0, 0, w, h, mask.dc, 0, 0, kDestAndNotSource);
    ::BitBlt(b.dc, 0, 0, w, h, a.dc, 0, 0, SRCPAINT);
    ::BitBlt(dc, 0, 0, w, h, b.dc, 0, 0, SRCCOPY);
}

void CTransparentBitmapStatic::OnPaint() {
    HBITMAP bitmap = GetBitmap();
    if (!bitmap) {
        Default();
        return;
    }
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    PaintTransparent(dc, bitmap, client.right - client.left, client.bottom - client.top);
}
