// GDI objects as owning holders: each object deletes its handle when it goes
// away (stock objects excepted). Copying is refused; Attach/Detach move a
// handle in and out. FromHandle gives a non-owning wrapper (for the old object
// a device context's SelectObject hands back).
#pragma once

#include "kvui/CObject.h"

class CDC;

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() override { DeleteObject(); }

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The handle of an object that may be absent (a null pointer gives null).
    static HGDIOBJ SafeHandle(const CGdiObject* object) {
        return object ? object->m_hObject : nullptr;
    }

    // Takes ownership of obj; FALSE when this already holds a handle.
    BOOL Attach(HGDIOBJ obj);
    // Gives the handle up without deleting it.
    HGDIOBJ Detach();
    // Deletes the held handle (not a stock one); FALSE when there is none.
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int bytes, LPVOID buffer) const { return ::GetObject(m_hObject, bytes, buffer); }
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

protected:
    // Replaces the held handle by a freshly created one (or, not owned, by a
    // shared one such as a stock object); FALSE when obj is NULL.
    BOOL Take(HGDIOBJ obj, bool owned = true);

private:
    template <class T> friend T* KvuiTempGdi(HGDIOBJ);
    bool m_owned = true;
};

// A non-owning wrapper of obj as T, kept per thread and per handle.
template <class T> T* KvuiTempGdi(HGDIOBJ obj);

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        return Take(::CreatePen(style, width, color));
    }
    BOOL CreatePenIndirect(LPLOGPEN pen) { return Take(::CreatePenIndirect(pen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    static CPen* FromHandle(HPEN pen) { return KvuiTempGdi<CPen>(pen); }
};

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color) { return Take(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) {
        return Take(::CreateHatchBrush(index, color));
    }
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Take(::CreateBrushIndirect(brush)); }
    // A system colour's own brush: shared by the system, never deleted.
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    static CBrush* FromHandle(HBRUSH brush) { return KvuiTempGdi<CBrush>(brush); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Take(::CreateFontIndirect(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR face);
    // A font of pointSize tenths of a point for dc (the screen when NULL):
    // the height is converted through dc's mapping mode, so a printer or a
    // MM_TWIPS context gets the same physical size.
    BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* dc = nullptr);
    // As above with lfHeight in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* font, HDC dc);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
    static CFont* FromHandle(HFONT font) { return KvuiTempGdi<CFont>(font); }
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(LPCTSTR name);
    BOOL LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }
    BOOL LoadOEMBitmap(UINT id) { return Take(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Take(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP bitmap) { return Take(::CreateBitmapIndirect(bitmap)); }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height) {
        return Take(::CreateCompatibleBitmap(dc, width, height));
    }
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) {
        return CreateCompatibleBitmap(dc, width, height);
    }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    SIZE GetBitmapDimension() const;
    static CBitmap* FromHandle(HBITMAP bitmap) { return KvuiTempGdi<CBitmap>(bitmap); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Take(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Take(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) {
        return Take(::CreateEllipticRgn(l, t, r, b));
    }
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Take(::CreateEllipticRgnIndirect(rect)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Take(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode) {
        return Take(::CreatePolygonRgn(points, count, fillMode));
    }
    // The region's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const {
        return ::EqualRgn(*this, other ? static_cast<HRGN>(*other) : nullptr);
    }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN rgn) { return KvuiTempGdi<CRgn>(rgn); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(LPLOGPALETTE palette) { return Take(::CreatePalette(palette)); }
    BOOL CreateHalftonePalette(CDC* dc);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const {
        return ::GetPaletteEntries(*this, start, count, entries);
    }
    static CPalette* FromHandle(HPALETTE palette) { return KvuiTempGdi<CPalette>(palette); }
};
