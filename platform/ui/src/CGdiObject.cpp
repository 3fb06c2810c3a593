/*
 * Manages GDI handles together with the question of who deletes them. The create and load methods
 * pass each new handle to Take, which drops the former object and records in m_owned whether
 * DeleteObject may destroy the new one. KvuiTempGdi lends out non-owning wrappers for handles that
 * come from elsewhere.
 */
#include "kvui/Gdi.h"

#include <cstdlib>
#include <memory>
#include <unordered_map>

template <class T> T* KvuiTempGdi(HGDIOBJ obj) {
    if (!obj)
        return nullptr;
    // One wrapper per handle and type; the wrappers never own their handle, so
    // keeping them for the thread's life is harmless (handles are reused).
    thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<T>> wrappers;
    auto& w = wrappers[obj];
    if (!w) {
        w = std::make_unique<T>();
        w->m_owned = false;
    }
    // Set on every call, because a caller may have detached or deleted the cached wrapper since.
    w->m_hObject = obj;
    return w.get();
}

// The template's body is visible only here, so each wrapper type used elsewhere needs a line in
// this list or the program will not link.
template CPen* KvuiTempGdi<CPen>(HGDIOBJ);
template CBrush* KvuiTempGdi<CBrush>(HGDIOBJ);
template CFont* KvuiTempGdi<CFont>(HGDIOBJ);
template CBitmap* KvuiTempGdi<CBitmap>(HGDIOBJ);
template CRgn* KvuiTempGdi<CRgn>(HGDIOBJ);
template CPalette* KvuiTempGdi<CPalette>(HGDIOBJ);
template CGdiObject* KvuiTempGdi<CGdiObject>(HGDIOBJ);

BOOL CGdiObject::Attach(HGDIOBJ obj) {
    // Refuses to replace a handle already held, unlike Take, which deletes the old one.
    if (!obj || m_hObject)
        return FALSE;
    m_hObject = obj;
    m_owned = true;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    // m_owned stays as it was; DeleteObject relies on that when it reads the flag after detaching.
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    HGDIOBJ h = Detach();
    return m_owned ? ::DeleteObject(h) : TRUE;
}

BOOL CGdiObject::Take(HGDIOBJ obj, bool owned) {
    // A failed creation arrives as null and leaves the present object untouched.
    if (!obj)
        return FALSE;
    DeleteObject();
    m_hObject = obj;
    m_owned = owned;
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index) {
    // Stock objects belong to the system, so they are taken as not owned.
    return Take(::GetStockObject(index), false);
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap && bitmap->m_hObject && Take(::CreatePatternBrush(*bitmap));
}

BOOL CBrush::CreateSysColorBrush(int index) {
    return Take(::GetSysColorBrush(index), false);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
    return Take(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                             strikeOut, charSet, outPrecision, clipPrecision, quality,
                             pitchAndFamily, face));
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, HDC dc) {
    if (!font)
        return FALSE;
    HDC screen = nullptr;
    if (!dc)
        dc = screen = ::GetDC(nullptr);
    // Tenths of a point -> device pixels -> the context's logical units.
    LOGFONT lf = *font;
    // 720 is 72 points per inch times ten. A height of 120, which is 12 points, at 96 dots per
    // inch gives 96 * 120 / 720 = 16 pixels.
    POINT pt{0, ::MulDiv(::GetDeviceCaps(dc, LOGPIXELSY), lf.lfHeight, 720)};
    POINT origin{0, 0};
    ::DPtoLP(dc, &pt, 1);
    ::DPtoLP(dc, &origin, 1);
    // Subtracting the converted origin removes any offset of the context and leaves a pure length.
    // The negative sign asks for character height rather than cell height.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

SIZE CBitmap::GetBitmapDimension() const {
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(*this, &s);
    return s;
}

BOOL CBitmap::LoadBitmap(LPCTSTR name) {
    return Take(::LoadBitmap(AfxGetResourceHandle(), name));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // The API writes into an existing region, so this object must already hold one. The second
    // source may be null, as for RGN_COPY.
    if (!m_hObject || !a)
        return ERROR;
    return ::CombineRgn(*this, *a, b ? static_cast<HRGN>(*b) : nullptr, mode);
}

int CPalette::GetEntryCount() const {
    WORD n = 0;
    // For a palette GetObject writes just a WORD with the number of entries.
    return GetObject(sizeof(n), &n) ? n : 0;
}
