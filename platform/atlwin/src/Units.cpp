#include "kvatlwin/Units.h"

#include <cwchar>

namespace kvatl {

namespace {

constexpr LONG kHimetricPerInch = 2540;

SIZE ScreenDpi() {
    HDC dc = ::GetDC(nullptr);
    SIZE dpi{::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY)};
    ::ReleaseDC(nullptr, dc);
    return dpi;
}

// Reads a DLGTEMPLATE(EX) far enough for its size and font.
struct TemplateFacts {
    short cx = 0, cy = 0;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = FW_NORMAL;
    BYTE italic = 0;
    const wchar_t* face = nullptr;
};

const WORD* SkipSzOrOrd(const WORD* p) {
    if (*p == 0xFFFF)
        return p + 2;
    while (*p)
        ++p;
    return p + 1;
}

bool ReadTemplate(const void* data, TemplateFacts& f) {
    const WORD* w = static_cast<const WORD*>(data);
    bool ex = w[0] == 1 && w[1] == 0xFFFF;
    DWORD style = 0;
    const WORD* p = nullptr;
    if (ex) {
        // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx, cy
        style = *reinterpret_cast<const DWORD*>(w + 6);
        f.cx = static_cast<short>(w[11]);
        f.cy = static_cast<short>(w[12]);
        p = w + 13;
    } else {
        auto* t = static_cast<const DLGTEMPLATE*>(data);
        style = t->style;
        f.cx = t->cx;
        f.cy = t->cy;
        p = reinterpret_cast<const WORD*>(t + 1);
    }
    p = SkipSzOrOrd(p); // menu
    p = SkipSzOrOrd(p); // class
    p = SkipSzOrOrd(p); // title
    if (style & (DS_SETFONT | DS_SHELLFONT)) {
        f.hasFont = true;
        f.pointSize = *p++;
        if (ex) {
            f.weight = *p++;
            f.italic = static_cast<BYTE>(*p & 0xFF);
            ++p;
        }
        f.face = reinterpret_cast<const wchar_t*>(p);
    }
    return true;
}

} // namespace

SIZEL PixelsToHimetric(SIZE pixels) {
    SIZE dpi = ScreenDpi();
    return SIZEL{::MulDiv(pixels.cx, kHimetricPerInch, dpi.cx),
                 ::MulDiv(pixels.cy, kHimetricPerInch, dpi.cy)};
}

SIZE HimetricToPixels(SIZEL himetric) {
    SIZE dpi = ScreenDpi();
    return SIZE{::MulDiv(himetric.cx, dpi.cx, kHimetricPerInch),
                ::MulDiv(himetric.cy, dpi.cy, kHimetricPerInch)};
}

SIZE DialogTemplatePixels(HINSTANCE resources, UINT templateId) {
    HRSRC res = ::FindResourceA(resources, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
    HGLOBAL loaded = res ? ::LoadResource(resources, res) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    TemplateFacts f;
    if (!data || !ReadTemplate(data, f))
        return SIZE{0, 0};
    // Dialog base units of the template's font: average width of the
    // alphabet and the font height, as the dialog manager measures them.
    HDC dc = ::GetDC(nullptr);
    HFONT font = nullptr;
    if (f.hasFont) {
        LOGFONTW lf{};
        lf.lfHeight = -::MulDiv(f.pointSize, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::wcsncpy(lf.lfFaceName, f.face, LF_FACESIZE - 1);
        font = ::CreateFontIndirectW(&lf);
    }
    HGDIOBJ old =
        ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    SIZE ext{};
    ::GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &ext);
    ::SelectObject(dc, old);
    if (font)
        ::DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    LONG baseX = (ext.cx / 26 + 1) / 2;
    LONG baseY = tm.tmHeight;
    return SIZE{::MulDiv(f.cx, baseX, 4), ::MulDiv(f.cy, baseY, 8)};
}

} // namespace kvatl
