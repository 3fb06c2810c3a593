// Device contexts: the one a view draws on (screen, printer, metafile,
// preview), and the painting, client, window and memory contexts that own
// theirs. m_hDC takes the drawing; m_hAttribDC answers questions about the
// device (GetDeviceCaps, text metrics), which for a preview is the printer.
#pragma once

#include "kvui/CString.h"
#include "kvui/Gdi.h"
#include "kvui/Types.h"

// Wraps GDI device contexts, passing drawing to one handle and device questions to another, so
// that output can go to one device while being measured for a second. The base class deletes its
// context only when it owns it, while the derived classes tie getting and giving back a context to
// their own lifetime. Selected objects, colours, mapping and clipping are state of the GDI context
// itself, so they last until changed or restored. Most calls are thin inline forwards; the virtual
// ones are the points where a derived context can change mapping, device answers or print jobs.
class CWnd;

class CDC : public CObject {
public:
    CDC() = default;
    // Uses dc for both drawing and questions, and leaves m_owned false, so the caller still has to
    // release it.
    explicit CDC(HDC dc) : m_hDC(dc), m_hAttribDC(dc) {}
    // Not copyable, since two objects holding one owned handle would both delete it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    // The handle of a DC that may be absent (a null pointer gives null).
    static HDC SafeHdc(const CDC* dc) { return dc ? dc->m_hDC : nullptr; }
    // Lets a CDC be passed straight to GDI functions. The handle stays with this object.
    operator HDC() const { return m_hDC; }
    // A non-owning wrapper of dc for the thread's life.
    static CDC* FromHandle(HDC dc);

    // Ownership: a DC made by CreateDC/CreateCompatibleDC or attached is
    // deleted with this object.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* mode);
    BOOL CreateCompatibleDC(CDC* dc);
    // Replaces only this handle and leaves m_owned alone; SetOutputDC does the same for the
    // drawing handle.
    void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
    void SetOutputDC(HDC dc) { m_hDC = dc; }

    virtual BOOL IsPrinting() const { return m_bPrinting; }
    // Asks m_hAttribDC, so in a preview the resolution and page size are the printer's, not the
    // screen's.
    virtual int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
    // Returns a level to hand to RestoreDC, or 0 on failure. RestoreDC also takes -1 for the
    // latest save, and drops the levels saved after the one it restores.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    // Objects: each Select returns the object it replaced (a temporary wrapper).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Gives a region code rather than the old region, so there is nothing to select back.
    int SelectObject(CRgn* region);
    // Returns the raw handle that was replaced. Select it back before deleting obj, since GDI
    // objects must not be deleted while selected.
    HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    CFont* GetCurrentFont() const {
        return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
    }

    // Attributes
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }

    // Mapping modes (MM_TWIPS and the other fixed modes are y up).
    virtual int SetMapMode(int mode);
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // The POINT overload calls this one, so an override here sees both forms.
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    // The extents count only in MM_ISOTROPIC and MM_ANISOTROPIC; the other modes ignore them.
    // Their ratio is the scale: a window extent of 1440 with a viewport extent of 96 turns 720
    // logical units into 48 pixels. In MM_ISOTROPIC set the window extent first, as the viewport
    // is adjusted to it.
    virtual CSize SetViewportExt(int cx, int cy);
    CSize GetViewportExt() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize GetWindowExt() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    // A RECT is laid out as two POINTs, so both corners convert in one call. In a y-up mode the
    // result has bottom below top in value: at 96 dpi in MM_TWIPS, (0, 0, 96, 96) becomes (0, 0,
    // 1440, -1440), and tests that expect top < bottom need it normalized.
    void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void LPtoDP(LPSIZE size) const;

    // Clipping
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    // Can only shrink the clip area; to widen it again, restore a saved context or select a new
    // region.
    int IntersectClipRect(int l, int t, int r, int b) {
        return ::IntersectClipRect(m_hDC, l, t, r, b);
    }
    int IntersectClipRect(LPCRECT r) {
        return IntersectClipRect(r->left, r->top, r->right, r->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    // A null region removes the clipping. GDI copies the region, so the caller may delete its own
    // afterwards. Its coordinates are device units, not logical ones.
    int SelectClipRgn(CRgn* region) {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

    // Lines and shapes
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws up to but not including the end point, then makes it the current position: from (0,
    // 0), LineTo(10, 0) covers x 0 to 9 with a one-pixel pen.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    // Neither uses nor moves the current position.
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // Joins the last point to the first and fills the inside with the current brush, by the mode
    // of SetPolyFillMode.
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // Outlines with the current pen and fills with the current brush. Right and bottom are
    // excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(LPCRECT r, POINT corner) {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // start and end need not lie on the curve: they set the rays from the centre where the arc
    // begins and ends. It runs counterclockwise unless the context's arc direction was changed.
    BOOL Arc(LPCRECT r, POINT start, POINT end) {
        return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    BOOL Pie(LPCRECT r, POINT start, POINT end) {
        return ::Pie(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    // brush must not be null, since it is dereferenced to get its handle. Right and bottom edges
    // are not filled.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
    // Inverting the same rectangle a second time restores it.
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // Top and left in one colour, bottom and right in the other.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // rect is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) {
        return ::DrawEdge(m_hDC, rect, edge, flags);
    }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) {
        return ::DrawFrameControl(m_hDC, rect, type, state);
    }
    // Drawn by XOR, so a second call with the same rectangle erases it.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // A bitmap or icon, in its normal or disabled (DSS_DISABLED) look.
    BOOL DrawState(POINT pt, SIZE size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    // bitmap is required, as it is dereferenced; brush may be null and matters only for DSS_MONO.
    BOOL DrawState(POINT pt, SIZE size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr) {
        return DrawState(pt, size, static_cast<HBITMAP>(*bitmap), flags,
                         brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    BOOL DrawState(POINT pt, SIZE size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(POINT pt, SIZE size, LPCTSTR text, UINT flags, BOOL prefixText = TRUE,
                   int textLen = 0, HBRUSH brush = nullptr);
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

    // Bitmaps
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop) {
        // A null src becomes a null handle, which suits raster operations that read no source,
        // such as BLACKNESS.
        return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    // Stretches or shrinks by the current SetStretchBltMode. Source and destination widths of
    // opposite sign mirror the image left to right, and heights top to bottom.
    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, int scx, int scy,
                    DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, scx, scy, rop);
    }
    BOOL PatBlt(int x, int y, int cx, int cy, DWORD rop) {
        return ::PatBlt(m_hDC, x, y, cx, cy, rop);
    }
    // mask is monochrome: where it is 1 the foreground operation of rop applies, where it is 0 the
    // background one. MAKEROP4 combines the two.
    BOOL MaskBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, CBitmap& mask, int mx,
                 int my, DWORD rop) {
        return ::MaskBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, sx, sy, mask, mx, my,
                         rop);
    }
    // The 50% grey pattern brush of splitter and tracker feedback (shared, never deleted).
    static CBrush* GetHalftoneBrush();

    // Text
    BOOL TextOut(int x, int y, LPCTSTR text, int count) {
        return ::TextOut(m_hDC, x, y, text, count);
    }
    // Takes the length from the string, so no search for a terminator is made.
    BOOL TextOut(int x, int y, const CString& text) {
        return TextOut(x, y, text, text.GetLength());
    }
    // rect is used only with ETO_OPAQUE or ETO_CLIPPED and may be null otherwise. Null widths
    // means the font's own spacing.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count,
                    LPINT widths = nullptr) {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, widths);
    }
    // A count of -1 takes text up to its terminator. With DT_CALCRECT nothing is drawn and rect is
    // resized to fit the text. Returns the text height.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
        return ::DrawText(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return DrawText(text, text.GetLength(), rect, format);
    }
    // text is writable because DT_MODIFYSTRING stores the shortened text back; the buffer then
    // needs room for four extra characters.
    int DrawTextEx(LPTSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
        return ::DrawTextEx(m_hDC, text, count, rect, format, params);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int count) const;
    // Measures the font selected in m_hAttribDC, while GetOutputTextMetrics measures the one in
    // m_hDC. When the two handles differ, so may the results.
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const {
        return ::GetTextMetrics(m_hAttribDC, metrics);
    }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const {
        return ::GetTextMetrics(m_hDC, metrics);
    }

    // Print jobs (overridden by contexts that print elsewhere).
    virtual int StartDoc(LPDOCINFO info) { return ::StartDoc(m_hDC, info); }
    // Pages go between StartDoc and EndDoc, each closed by EndPage before the next begins. These
    // calls return 0 or less on failure.
    virtual int StartPage() { return ::StartPage(m_hDC); }
    virtual int EndPage() { return ::EndPage(m_hDC); }
    virtual int EndDoc() { return ::EndDoc(m_hDC); }
    // Ends the job in place of EndDoc and drops what has not been printed.
    virtual int AbortDoc() { return ::AbortDoc(m_hDC); }
    // Has to be set before StartDoc to take effect for the job.
    int SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }

protected:
    // Starts false, so a wrapped handle is left alone unless ownership is taken.
    bool m_owned = false;
};

// The painting context of WM_PAINT (BeginPaint/EndPaint).
class CPaintDC : public CDC {
public:
    // For use while handling WM_PAINT only: BeginPaint validates the update region, and without
    // that the message would keep coming.
    explicit CPaintDC(HWND wnd);
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint; rcPaint is the part that needs drawing.
    PAINTSTRUCT m_ps{};

private:
    // Kept because EndPaint needs the same window that BeginPaint was given.
    HWND m_wnd;
};

// The client area's context (GetDC/ReleaseDC).
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND wnd);
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    // ReleaseDC needs the window as well as the context.
    HWND m_wnd;
};

// The whole window's context, frame included (GetWindowDC/ReleaseDC).
class CWindowDC : public CDC {
public:
    // The origin is the window's top left corner, not the client area's.
    explicit CWindowDC(HWND wnd);
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_wnd;
};

// An enhanced metafile being recorded (CreateEnhanced, then CloseEnhanced).
class CMetaFileDC : public CDC {
public:
    // The bounds are in units of 0.01 mm, so 2540 is one inch.
    BOOL CreateEnhanced(CDC* reference, LPCTSTR fileName, LPCRECT boundsHimetric,
                        LPCTSTR description);
    // The recorded metafile (the caller deletes it); the context is gone then.
    HENHMETAFILE CloseEnhanced();
    ~CMetaFileDC() override;
};
