/*
 * Wraps GDI device contexts, with one handle for output (m_hDC) and one for queries such as text
 * size (m_hAttribDC). Ownership decides the clean-up: ~CDC deletes a context taken through Attach,
 * while the paint, client and window contexts borrow theirs. Those get the handle in the
 * constructor, hand it back in the destructor and clear both fields before ~CDC runs. A metafile
 * context is closed instead, which yields a metafile handle.
 */
#include "kvui/CDC.h"
#include "kvui/CWnd.h"

#include <memory>
#include <unordered_map>

CDC::~CDC() {
    if (m_owned && m_hDC)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc)
        return nullptr;
    // One wrapper per handle and thread: asking again for a handle returns the same pointer, with
    // both fields set afresh. The map dies with the thread, so the pointer must not outlive it.
    thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> wrappers; // never owning
    auto& w = wrappers[dc];
    if (!w)
        w = std::make_unique<CDC>();
    w->m_hDC = w->m_hAttribDC = dc;
    return w.get();
}

// Takes ownership. A null handle is refused, which is how a failed create call becomes FALSE;
// while a handle is held, Detach or DeleteDC must come first.
BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_owned = true;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Read before Detach, which clears m_owned. A borrowed context is just let go, with TRUE.
    bool owned = m_owned;
    HDC h = Detach();
    return owned ? ::DeleteDC(h) : TRUE;
}

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* mode) {
    return Attach(::CreateDC(driver, device, output, mode));
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

// Returns the object selected before, so that the caller can put it back before deleting its own.
CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, CGdiObject::SafeHandle(pen))));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(
        static_cast<HBRUSH>(::SelectObject(m_hDC, CGdiObject::SafeHandle(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(
        static_cast<HFONT>(::SelectObject(m_hDC, CGdiObject::SafeHandle(font))));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, CGdiObject::SafeHandle(bitmap))));
}
int CDC::SelectObject(CRgn* region) {
    // A null region removes the clipping. GDI works on a copy of the region, and the result is its
    // kind, not an earlier object.
    return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}

CGdiObject* CDC::SelectStockObject(int index) {
    return KvuiTempGdi<CGdiObject>(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

int CDC::SetMapMode(int mode) {
    return ::SetMapMode(m_hDC, mode);
}

// The setters in this group return the previous value and the getters the current one, through a
// zeroed structure, so a failed call reads as 0, 0.
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT p{};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
}
CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE s{};
    ::SetViewportExtEx(m_hDC, cx, cy, &s);
    return s;
}
CSize CDC::GetViewportExt() const {
    SIZE s{};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT p{};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
}
CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE s{};
    ::SetWindowExtEx(m_hDC, cx, cy, &s);
    return s;
}
CSize CDC::GetWindowExt() const {
    SIZE s{};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT p{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
    return p;
}

void CDC::DPtoLP(LPSIZE size) const {
    // A size has no position, so the origin is converted too and subtracted. With the window
    // origin at 100, 50 and no scaling, 10 x 20 gives the points 100, 50 and 110, 70, whose
    // difference is 10 x 20 again.
    POINT pts[2] = {{0, 0}, {size->cx, size->cy}};
    ::DPtoLP(m_hDC, pts, 2);
    size->cx = pts[1].x - pts[0].x;
    size->cy = pts[1].y - pts[0].y;
}

void CDC::LPtoDP(LPSIZE size) const {
    POINT pts[2] = {{0, 0}, {size->cx, size->cy}};
    ::LPtoDP(m_hDC, pts, 2);
    size->cx = pts[1].x - pts[0].x;
    size->cy = pts[1].y - pts[0].y;
}

CPoint CDC::MoveTo(int x, int y) {
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
}

CPoint CDC::GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // The opaque background of an empty text output does the filling, so no brush is needed; the
    // old background colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 reaches back from x + cx: with x 10 and cx 20 it covers column 29. This edge
    // and the bottom one run full length, so they own the top right and bottom left corners.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawState(POINT pt, SIZE size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, pt.x, pt.y,
                       size.cx, size.cy, flags | DST_BITMAP);
}

BOOL CDC::DrawState(POINT pt, SIZE size, HICON icon, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, pt.x, pt.y,
                       size.cx, size.cy, flags | DST_ICON);
}

BOOL CDC::DrawState(POINT pt, SIZE size, LPCTSTR text, UINT flags, BOOL prefixText, int textLen,
                    HBRUSH brush) {
    // A textLen of 0 makes Windows count up to the terminator.
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text),
                       static_cast<WPARAM>(textLen), pt.x, pt.y, size.cx, size.cy,
                       flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}

CBrush* CDC::GetHalftoneBrush() {
    // One brush for the process, made on first use and kept to the end.
    static CBrush* brush = [] {
        WORD pattern[8];
        // Rows alternate between 0x5555 and 0xAAAA, so the set pixels form a checkerboard.
        for (int i = 0; i < 8; ++i)
            pattern[i] = static_cast<WORD>(0x5555 << (i & 1));
        static CBitmap bits;
        bits.CreateBitmap(8, 8, 1, 1, pattern);
        static CBrush b;
        b.CreatePatternBrush(&bits);
        return &b;
    }();
    // Shared by all callers, so none of them may delete it.
    return brush;
}

// Measures on the attribute context, while GetOutputTextExtent uses the output one; the two can
// differ for a metafile made with a reference.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    SIZE s{};
    ::GetTextExtentPoint32(m_hAttribDC, text, count, &s);
    return s;
}

CSize CDC::GetOutputTextExtent(LPCTSTR text, int count) const {
    SIZE s{};
    ::GetTextExtentPoint32(m_hDC, text, count, &s);
    return s;
}

namespace {
HWND HandleOf(CWnd* w) {
    return w ? w->m_hWnd : nullptr;
}
} // namespace

CPaintDC::CPaintDC(HWND wnd) : m_wnd(wnd) {
    m_hDC = m_hAttribDC = ::BeginPaint(wnd, &m_ps);
}
CPaintDC::CPaintDC(CWnd* wnd) : CPaintDC(HandleOf(wnd)) {}
CPaintDC::~CPaintDC() {
    ::EndPaint(m_wnd, &m_ps);
    m_hDC = m_hAttribDC = nullptr;
}

CClientDC::CClientDC(HWND wnd) : m_wnd(wnd) {
    // A null window gives the context of the whole screen.
    m_hDC = m_hAttribDC = ::GetDC(wnd);
}
CClientDC::CClientDC(CWnd* wnd) : CClientDC(HandleOf(wnd)) {}
CClientDC::~CClientDC() {
    ::ReleaseDC(m_wnd, m_hDC);
    m_hDC = m_hAttribDC = nullptr;
}

CWindowDC::CWindowDC(HWND wnd) : m_wnd(wnd) {
    m_hDC = m_hAttribDC = ::GetWindowDC(wnd);
}
CWindowDC::CWindowDC(CWnd* wnd) : CWindowDC(HandleOf(wnd)) {}
CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_wnd, m_hDC);
    m_hDC = m_hAttribDC = nullptr;
}

BOOL CMetaFileDC::CreateEnhanced(CDC* reference, LPCTSTR fileName, LPCRECT bounds,
                                 LPCTSTR description) {
    if (m_hDC)
        return FALSE;
    HDC dc = ::CreateEnhMetaFile(reference ? reference->m_hAttribDC : nullptr, fileName, bounds,
                                 description);
    if (!dc)
        return FALSE;
    // Set directly, not through Attach: this handle has to be ended by CloseEnhMetaFile, not
    // DeleteDC. The reference context is only borrowed and must stay alive while it answers
    // queries.
    m_hDC = dc;
    m_hAttribDC = reference ? reference->m_hAttribDC : dc;
    return TRUE;
}

// The caller gets the metafile handle and must delete it; a second call returns null.
HENHMETAFILE CMetaFileDC::CloseEnhanced() {
    if (!m_hDC)
        return nullptr;
    HENHMETAFILE emf = ::CloseEnhMetaFile(m_hDC);
    m_hDC = m_hAttribDC = nullptr;
    return emf;
}

CMetaFileDC::~CMetaFileDC() {
    // A recording still open is ended and its handle freed; if it was made with a file name, the
    // file stays on disk.
    if (HENHMETAFILE emf = CloseEnhanced())
        ::DeleteEnhMetaFile(emf);
}

// GDI objects made for a given context.

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still the point size as given, not a height in logical units.
    lf.lfHeight = pointSize;
    lstrcpyn(lf.lfFaceName, face ? face : _T(""), LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    // The attribute context is preferred, as it answers the queries; a null dc passes a null
    // handle on.
    HDC h = dc ? (dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC) : nullptr;
    return CreatePointFontIndirect(font, h);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // The bitmap takes its colour format from dc: a new memory context holds a one-bit bitmap, so
    // passing that one gives a monochrome result.
    return dc && CreateCompatibleBitmap(dc->m_hDC, width, height);
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) {
    return dc && Take(::CreateHalftonePalette(dc->m_hDC));
}
