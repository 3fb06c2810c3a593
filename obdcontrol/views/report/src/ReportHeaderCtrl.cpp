/*
 * Replaces the painting and mouse handling of a system header control while leaving item storage,
 * ordering and layout to the system's window procedure. m_info holds a record per item with
 * limits, flags and tip, and the insert and delete handlers keep it in step with the system's
 * items. A divider drag starts in OnLButtonDown, which works out the permitted range; OnMouseMove
 * and OnLButtonUp then clamp the mouse point before the system sees it. The sort mark is a stored
 * display position that Paint draws. The owner-bound variant at the end reports right clicks to
 * the report list.
 */
#include "ReportHeaderCtrl.h"

#include "ReportCtrl.h"

#include "obdgdi/DrawHelpers.h"

#include <windowsx.h>

#include <algorithm>

namespace obdcontrol {

using kvatl::CWndClassInfo;
using kvatl::MessageMap;

namespace {

// The two pens every header shares, made by the first header and destroyed
// by the last.
struct SharedPens {
    // Number of living headers; the pens exist while it is above zero.
    int refs = 0;
    HPEN highlight = nullptr;
    HPEN shadow = nullptr;
    // The pens fix the system colours of this moment. Existing handles are overwritten, so Destroy
    // has to run before a second call.
    void Create() {
        highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    }
    void Destroy() {
        if (highlight)
            ::DeleteObject(highlight);
        if (shadow)
            ::DeleteObject(shadow);
        // Clearing the handles makes a repeated Destroy harmless.
        highlight = shadow = nullptr;
    }
};

SharedPens& Pens() {
    static SharedPens pens;
    return pens;
}

// LineTo leaves out the end pixel, so (x2, y2) itself stays unpainted.
void Line(HDC hdc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
}

} // namespace

// The class is built on the system header class, which is why DefWindowProc in the handlers
// reaches the system's own behaviour.
CWndClassInfo& CReportHeaderCtrl::GetWndClassInfo() {
    static CWndClassInfo info{kvatl::WndClassSpec{"ReportHeaderCtrl", WC_HEADERA}};
    return info;
}

CReportHeaderCtrl::CReportHeaderCtrl() {
    if (Pens().refs++ == 0)
        Pens().Create();
    m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    ReadColors();
}

CReportHeaderCtrl::~CReportHeaderCtrl() {
    if (--Pens().refs == 0)
        Pens().Destroy();
    // The window is destroyed while the members still exist, since OnDestroy uses them.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

// Paint uses these copies, so they must be read again when the system colours change.
void CReportHeaderCtrl::ReadColors() {
    m_face = ::GetSysColor(COLOR_BTNFACE);
    m_text = ::GetSysColor(COLOR_BTNTEXT);
    m_highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
}

BOOL CReportHeaderCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD mapId) {
    using M = CReportHeaderCtrl;
    // The map is built once and shared by all headers. Item insertion is listed in both its ANSI
    // and Unicode forms, so that m_info stays in step whichever one a caller sends.
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_PAINT, &M::OnPaint)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_SYSCOLORCHANGE, &M::OnSysColorChange)
                                         .Message(WM_SETFONT, &M::OnSetFont)
                                         .Message(WM_GETFONT, &M::OnGetFont)
                                         .Message(WM_NCHITTEST, &M::OnNcHitTest)
                                         .Message(WM_SETCURSOR, &M::OnSetCursor)
                                         .Message(WM_LBUTTONDOWN, &M::OnLButtonDown)
                                         .Message(WM_LBUTTONDBLCLK, &M::OnLButtonDblClk)
                                         .Message(WM_LBUTTONUP, &M::OnLButtonUp)
                                         .Message(WM_MOUSEMOVE, &M::OnMouseMove)
                                         .Message(WM_RBUTTONDOWN, &M::OnRButton)
                                         .Message(HDM_INSERTITEMA, &M::OnInsertItem)
                                         .Message(HDM_INSERTITEMW, &M::OnInsertItem)
                                         .Message(HDM_DELETEITEM, &M::OnDeleteItem)
                                         .Message(HDM_SETIMAGELIST, &M::OnSetImageList)
                                         .Message(HDM_SETHOTDIVIDER, &M::OnSetHotDivider)
                                         .Message(HDM_LAYOUT, &M::OnLayout);
    return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

LRESULT CReportHeaderCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // Leaving the message unhandled lets the system header do its own creation work as well.
    bHandled = FALSE;
    m_tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd,
                              nullptr, nullptr, nullptr);
    // A tip window that could not be made leaves m_tip null, which the later users test. The
    // activation applies a choice made through EnableTips before the window existed.
    if (m_tip)
        ::SendMessageW(m_tip, TTM_ACTIVATE, m_tipsOn, 0);
    return 0;
}

LRESULT CReportHeaderCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // A window destroyed in the middle of a drag would otherwise leave the cursor confined.
    if (m_dragging)
        ::ClipCursor(nullptr);
    m_dragging = false;
    if (m_tip)
        ::DestroyWindow(m_tip);
    m_tip = nullptr;
    // A tip window created later starts without tools, so the next mouse move must register the
    // header again.
    m_tipAdded = false;
    return 0;
}

LRESULT CReportHeaderCtrl::OnSysColorChange(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    ReadColors();
    // The pens are shared, so this renews them for every header. The reference count stays as it
    // is because no header comes or goes.
    Pens().Destroy();
    Pens().Create();
    return 0;
}

// Keeps a private copy of the font, so the caller may delete its own. Null or a handle that is not
// a font selects the stock font, which stays out of m_ownFont because it is not this object's to
// delete.
LRESULT CReportHeaderCtrl::OnSetFont(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    HFONT font = reinterpret_cast<HFONT>(wParam);
    LOGFONTW lf{};
    if (font && ::GetObjectW(font, sizeof(lf), &lf)) {
        m_ownFont.reset(::CreateFontIndirectW(&lf));
        m_font = m_ownFont.get();
    } else {
        m_ownFont.reset();
        m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    // The system header gets the same font that Paint uses, so the height it computes in layout
    // fits the drawn text.
    DefWindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), lParam);
    if (LOWORD(lParam))
        Invalidate(FALSE);
    return 0;
}

// Returns the font in use, which is the private copy and not the handle passed to WM_SETFONT.
LRESULT CReportHeaderCtrl::OnGetFont(UINT, WPARAM, LPARAM, BOOL&) {
    return reinterpret_cast<LRESULT>(m_font);
}

int CReportHeaderCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}

int CReportHeaderCtrl::ItemWidth(int index) const {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    if (!::SendMessageW(m_hWnd, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return item.cxy;
}

// Converts an item index to its place on screen, which differs once columns are reordered. With
// the order array 2, 0, 1, item 0 is at position 1. Returns -1 for an unknown item or an empty
// header.
int CReportHeaderCtrl::PositionOfItem(int index) const {
    const int count = GetItemCount();
    if (count <= 0)
        return -1;
    std::vector<int> order(static_cast<size_t>(count));
    ::SendMessageW(m_hWnd, HDM_GETORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
    for (int i = 0; i < count; ++i)
        if (order[static_cast<size_t>(i)] == index)
            return i;
    return -1;
}

// Takes a point in client coordinates. On a miss hit is still filled in, with an item of -1.
bool CReportHeaderCtrl::HitTest(POINT pt, HDHITTESTINFO& hit) const {
    hit = HDHITTESTINFO{};
    hit.pt = pt;
    ::SendMessageW(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.iItem >= 0;
}

// Returns 1 for a known option and 0 otherwise. The repaint follows for known options only.
int CReportHeaderCtrl::SetOption(int option, DWORD value) {
    switch (option) {
    case kHoMargin:
        m_margin = static_cast<int>(value);
        break;
    case kHoArrowSize:
        // Both sizes travel in one value: 0x00050008 means 8 wide and 5 high.
        m_arrowWidth = LOWORD(value);
        m_arrowHeight = HIWORD(value);
        break;
    case kHoWidenLayout:
        m_widen = value != 0;
        break;
    case kHoTips:
        EnableTips(value != 0);
        break;
    case kHoFit:
        m_fit = value != 0;
        break;
    default:
        return 0;
    }
    if (m_hWnd)
        Invalidate(FALSE);
    return 1;
}

void CReportHeaderCtrl::EnableTips(bool on) {
    m_tipsOn = on;
    if (m_tip)
        ::SendMessageW(m_tip, TTM_ACTIVATE, on, 0);
}

BOOL CReportHeaderCtrl::GetItemInfo(int index, HeaderItemInfo& info) const {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return FALSE;
    info = m_info[static_cast<size_t>(index)];
    // A fixed item reports its present width as both limits. The stored record keeps its own
    // limits, since only the copy changes.
    if (info.flags & kHiFixedWidth)
        info.minWidth = info.maxWidth = ItemWidth(index);
    return TRUE;
}

// Stores the record and at once fits the item's width to it. If the system cannot supply the item,
// nothing is stored.
BOOL CReportHeaderCtrl::SetItemInfo(int index, const HeaderItemInfo& info) {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return FALSE;
    HDITEMW item{};
    wchar_t text[kHeaderCaptionMax + 1] = {};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_IMAGE | HDI_BITMAP;
    item.pszText = text;
    item.cchTextMax = kHeaderCaptionMax + 1;
    if (!::SendMessageW(m_hWnd, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item)))
        return FALSE;
    int width = item.cxy;
    // The automatic width is worked out here from the present contents; a later change of caption
    // does not trigger it.
    if (info.flags & kHiAutoWidth)
        width = CalcItemWidth(&item, (info.flags & kHiAutoWidthArrow) != 0);
    // A maximum of 0 means no upper limit. With limits 40 and 120 a width of 150 becomes 120 and
    // one of 10 becomes 40. Fixed items skip the limits.
    if (!(info.flags & kHiFixedWidth)) {
        if (width < info.minWidth)
            width = info.minWidth;
        if (info.maxWidth > 0 && width > info.maxWidth)
            width = info.maxWidth;
    }
    // An unchanged width is not sent, which spares the system header a needless update.
    if (width != item.cxy) {
        HDITEMW w{};
        w.mask = HDI_WIDTH;
        w.cxy = width;
        ::SendMessageW(m_hWnd, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&w));
    }
    m_info[static_cast<size_t>(index)] = info;
    return TRUE;
}

DWORD CReportHeaderCtrl::GetItemInfoFlags(int index) const {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return 0;
    return m_info[static_cast<size_t>(index)].flags;
}

// Stores the flags without touching the width, unlike SetItemInfo.
BOOL CReportHeaderCtrl::SetItemInfoFlags(int index, DWORD flags) {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return FALSE;
    m_info[static_cast<size_t>(index)].flags = flags;
    return TRUE;
}

// Works on a copy and goes through SetItemInfo, so the present width is brought within the new
// limits immediately.
BOOL CReportHeaderCtrl::SetItemLimits(int index, int minWidth, int maxWidth) {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return FALSE;
    HeaderItemInfo info = m_info[static_cast<size_t>(index)];
    info.minWidth = minWidth;
    info.maxWidth = maxWidth;
    return SetItemInfo(index, info);
}

// Null removes the tip and its flag. The text is picked up at the next mouse move, when RelayToTip
// reads it.
BOOL CReportHeaderCtrl::SetItemTip(int index, const wchar_t* text) {
    if (index < 0 || index >= static_cast<int>(m_info.size()))
        return FALSE;
    HeaderItemInfo& info = m_info[static_cast<size_t>(index)];
    if (text) {
        info.tip.Assign(text);
        info.flags |= kHiTip;
    } else {
        info.tip.clear();
        info.flags &= ~static_cast<DWORD>(kHiTip);
    }
    return TRUE;
}

// Starts with one margin and adds another for each part present. With a margin of 3, an image of
// 16, an arrow of 8 and text of 40 the sum is 3 + 19 + 11 + 43 = 76.
int CReportHeaderCtrl::CalcItemWidth(const HDITEMW* item, bool withArrow) {
    int width = m_margin;
    if (!item)
        return width;
    if ((item->fmt & HDF_IMAGE) && m_images)
        width += m_margin + m_imageWidth;
    if ((item->fmt & HDF_BITMAP) && item->hbm) {
        BITMAP bm{};
        if (::GetObjectW(item->hbm, sizeof(bm), &bm))
            width += m_margin + bm.bmWidth;
    }
    if (withArrow)
        width += m_margin + m_arrowWidth;
    // A callback caption has a marker in place of a string pointer, so it must not be measured.
    if ((item->fmt & HDF_STRING) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) {
        HDC dc = ::GetDC(m_hWnd);
        if (dc) {
            // The text has to be measured in the font it is painted with, as a fresh device
            // context has a different one selected.
            HGDIOBJ old = ::SelectObject(dc, m_font);
            SIZE sz{};
            const int len = static_cast<int>(wcsnlen(item->pszText, kHeaderCaptionMax));
            ::GetTextExtentPoint32W(dc, item->pszText, len, &sz);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            width += m_margin + sz.cx;
        }
    }
    return width;
}

// The position is a place on screen, not an item index, and Paint compares it as such. Setting it
// changes the drawing and sorts nothing.
void CReportHeaderCtrl::SetSortIndicator(int position, bool ascending) {
    m_sortPosition = position;
    m_sortAscending = ascending;
    if (m_hWnd)
        Invalidate(FALSE);
}

int CReportHeaderCtrl::GetSortIndicator(bool* ascending) const {
    if (ascending)
        *ascending = m_sortAscending;
    return m_sortPosition;
}

// A fixed height takes precedence, even when the window has not been laid out to it yet.
int CReportHeaderCtrl::GetHeight() const {
    if (m_fixedHeight > 0)
        return m_fixedHeight;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}

LRESULT CReportHeaderCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return 0;
    RECT clip = ps.rcPaint;
    const int cx = clip.right - clip.left, cy = clip.bottom - clip.top;
    // Drawing goes through a bitmap when one can be had; if either object cannot be created, Paint
    // works on the window directly.
    HDC mem = m_doubleBuffer && cx > 0 && cy > 0 ? ::CreateCompatibleDC(dc) : nullptr;
    HBITMAP bmp = mem ? ::CreateCompatibleBitmap(dc, cx, cy) : nullptr;
    if (mem && bmp) {
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        ::SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
        Paint(mem, clip);
        ::SetWindowOrgEx(mem, 0, 0, nullptr);
        ::BitBlt(dc, clip.left, clip.top, cx, cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, oldBmp);
    } else {
        Paint(dc, clip);
    }
    // The bitmap was deselected above, because a bitmap still selected into a device context
    // cannot be deleted.
    if (bmp)
        ::DeleteObject(bmp);
    if (mem)
        ::DeleteDC(mem);
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

void CReportHeaderCtrl::Paint(HDC hdc, const RECT& clip) {
    FillSolidRect(hdc, clip, m_face);
    HGDIOBJ oldFont = ::SelectObject(hdc, m_font);
    ::SetBkColor(hdc, m_face);
    ::SetTextColor(hdc, m_text);
    // Cleared for each paint; DrawSortArrow fills it in if an arrow is drawn.
    m_lastArrow = RECT{};
    const int count = GetItemCount();
    std::vector<int> order(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        ::SendMessageW(m_hWnd, HDM_GETORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int total = 0;
    for (int pos = 0; pos < count; ++pos) {
        // Items are drawn in display order, so the position can be compared with the sort mark and
        // tells which item is last.
        const int index = order[static_cast<size_t>(pos)];
        RECT rc{};
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        // The extent is taken before clipped items are skipped, since the frame at the end
        // surrounds all of them.
        total = std::max(total, static_cast<int>(rc.right));
        wchar_t text[kHeaderCaptionMax + 1] = {};
        HDITEMW item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_IMAGE | HDI_BITMAP;
        item.pszText = text;
        item.cchTextMax = kHeaderCaptionMax + 1;
        ::SendMessageW(m_hWnd, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        text[kHeaderCaptionMax] = 0;
        if (rc.right < clip.left || rc.left > clip.right)
            continue;
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            // An owner-drawn item is handed over with the structure of the standard WM_DRAWITEM
            // message, carrying the item's lParam as its data.
            dis.CtlType = ODT_HEADER;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(index);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = m_hWnd;
            dis.hDC = hdc;
            dis.rcItem = rc;
            dis.itemData = static_cast<ULONG_PTR>(item.lParam);
            DrawItem(&dis);
        } else {
            RECT inner = rc;
            inner.left += m_margin;
            inner.right -= m_margin;
            DrawItem(hdc, inner, &item, pos == m_sortPosition, m_sortAscending);
            // Inverting gives the pressed look. A divider drag also sets m_downItem, hence the
            // test that no drag is running.
            if (m_downOnItem && m_downItem == index && !m_dragging)
                ::InvertRect(hdc, &rc);
        }
        if (pos + 1 < count) {
            // A dark line beside a light one gives an etched separator. The last item has none, as
            // the frame closes it.
            HGDIOBJ oldPen = ::SelectObject(hdc, Pens().shadow);
            Line(hdc, rc.right - 1, rc.top + 2, rc.right - 1, rc.bottom - 2);
            ::SelectObject(hdc, Pens().highlight);
            Line(hdc, rc.right, rc.top + 2, rc.right, rc.bottom - 2);
            ::SelectObject(hdc, oldPen);
        }
    }
    if (total > 0) {
        RECT frame{0, client.top, total, client.bottom};
        Draw3dRect(hdc, frame, m_highlight, m_shadow);
    }
    ::SelectObject(hdc, oldFont);
}

// Draws the image and takes its width and one margin off rect, so what follows cannot overlap it.
// With a margin of 3 and an image of 16, a left edge of 10 becomes 29. An image that does not fit
// is left out and rect stays as it was.
void CReportHeaderCtrl::DrawItemImage(HDC hdc, RECT& rect, HDITEMW* item, bool onRight) {
    if (!(item->fmt & HDF_IMAGE) || !m_images || item->iImage < 0 || m_imageWidth <= 0)
        return;
    if (rect.right - rect.left < m_imageWidth)
        return;
    const int x = onRight ? rect.right - m_imageWidth : rect.left;
    const int y = rect.top + (rect.bottom - rect.top - m_imageHeight) / 2;
    ImageList_Draw(m_images, item->iImage, hdc, x, y, ILD_TRANSPARENT);
    if (onRight)
        rect.right -= m_imageWidth + m_margin;
    else
        rect.left += m_imageWidth + m_margin;
}

// Places bitmap, image, arrow and text in turn, each taking its share of rect. Since rect is
// passed by value, the caller's rectangle is unaffected.
void CReportHeaderCtrl::DrawItem(HDC hdc, RECT rect, HDITEMW* item, bool sorted, bool ascending) {
    const int align = item->fmt & HDF_JUSTIFYMASK;
    // The mask covers two bits; 3 is neither left, right nor centre, and such an item is left
    // blank.
    if (align == 3)
        return;
    // The bitmap at the far end unless it is asked for on the left of a
    // right-aligned item.
    auto drawBitmap = [&](bool right) {
        if (!(item->fmt & HDF_BITMAP) || !item->hbm)
            return;
        BITMAP bm{};
        // A bitmap wider than the space left is skipped whole instead of being cut off.
        if (!::GetObjectW(item->hbm, sizeof(bm), &bm) || rect.right - rect.left < bm.bmWidth)
            return;
        HDC src = ::CreateCompatibleDC(hdc);
        if (!src)
            return;
        HGDIOBJ old = ::SelectObject(src, item->hbm);
        const int x = right ? rect.right - bm.bmWidth : rect.left;
        const int y = rect.top + (rect.bottom - rect.top - bm.bmHeight) / 2;
        ::BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteDC(src);
        if (right)
            rect.right -= bm.bmWidth + m_margin;
        else
            rect.left += bm.bmWidth + m_margin;
    };
    const bool bitmapRight = align != HDF_RIGHT || (item->fmt & HDF_BITMAP_ON_RIGHT);
    drawBitmap(bitmapRight);
    if (align == HDF_RIGHT && !bitmapRight)
        ; // already drawn on the left
    DrawItemImage(hdc, rect, item, false);
    const bool withText = (item->fmt & HDF_STRING) && item->pszText;
    const int len = withText ? static_cast<int>(wcsnlen(item->pszText, kHeaderCaptionMax)) : 0;
    SIZE ext{};
    if (len > 0)
        ::GetTextExtentPoint32W(hdc, item->pszText, len, &ext);
    RECT textRect = rect;
    if (sorted) {
        const int room = rect.right - rect.left;
        RECT arrow = rect;
        if (align == HDF_LEFT) {
            // On a left-aligned item the arrow follows the text. With 100 wide, arrow 8 and margin
            // 3, text of 40 puts the arrow at 43. Text of 200 is limited to 89, so the arrow takes
            // 92 to 100 and the text ends in an ellipsis.
            const int textWidth = std::min<int>(ext.cx, room - m_arrowWidth - m_margin);
            arrow.left = rect.left + std::max(0, textWidth) + (len > 0 ? m_margin : 0);
            textRect.right = arrow.left - (len > 0 ? m_margin : 0);
        } else {
            // On other alignments the arrow keeps to the right edge and the text ends one margin
            // before it.
            arrow.left = rect.right - m_arrowWidth;
            textRect.right = arrow.left - m_margin;
        }
        arrow.right = arrow.left + m_arrowWidth;
        // If the arrow does not fit it is dropped, and the text gets the full rectangle back.
        if (arrow.right <= rect.right && arrow.left >= rect.left)
            DrawSortArrow(hdc, arrow, ascending);
        else
            textRect = rect;
    }
    if (len > 0 && textRect.right > textRect.left) {
        // Vertical centring works for single-line text only, and the prefix flag makes an
        // ampersand in a caption appear as itself.
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        fmt |= align == HDF_RIGHT ? DT_RIGHT : align == HDF_CENTER ? DT_CENTER : DT_LEFT;
        ::SetBkMode(hdc, TRANSPARENT);
        ::DrawTextW(hdc, item->pszText, len, &textRect, fmt);
    }
}

// Draws a triangle outline pointing up for ascending and down for descending, and records its
// place in m_lastArrow.
void CReportHeaderCtrl::DrawSortArrow(HDC hdc, const RECT& rect, bool ascending) {
    if (rect.right - rect.left < m_arrowWidth)
        return;
    const int left = rect.left;
    // Centres the arrow vertically: in a rectangle from 0 to 20 an arrow 5 high runs from 7 to 12.
    const int top = rect.top + (rect.bottom - m_arrowHeight - rect.top - 1) / 2;
    const int right = left + m_arrowWidth;
    const int bottom = top + m_arrowHeight;
    const int mid = left + m_arrowWidth / 2;
    m_lastArrow = RECT{left, top, right, bottom};
    HGDIOBJ old = ::SelectObject(hdc, Pens().highlight);
    if (ascending) {
        // The three lines form a closed loop, so the end pixel that one line omits is drawn as the
        // start of the next.
        Line(hdc, mid, top, right, bottom);
        Line(hdc, right, bottom, left, bottom);
        ::SelectObject(hdc, Pens().shadow);
        Line(hdc, left, bottom, mid, top);
    } else {
        Line(hdc, right, top, mid, bottom);
        ::SelectObject(hdc, Pens().shadow);
        Line(hdc, mid, bottom, left, top);
        Line(hdc, left, top, right, top);
    }
    ::SelectObject(hdc, old);
}

// Records what lies under the mouse and lets the system answer the message. The point arrives in
// screen coordinates and must be converted before the hit test.
LRESULT CReportHeaderCtrl::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    HDHITTESTINFO hit;
    HitTest(pt, hit);
    m_hotItem = hit.iItem;
    m_hotFlags = hit.flags;
    m_hotPosition = hit.iItem >= 0 ? PositionOfItem(hit.iItem) : -1;
    // Over no item the flags are 0, so this is true there as well; m_hotItem tells the cases
    // apart.
    m_hotResizable = !(GetItemInfoFlags(hit.iItem) & kHiFixedWidth);
    return 0;
}

LRESULT CReportHeaderCtrl::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // WM_SETCURSOR carries no position, so the cursor is asked for it.
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    HDHITTESTINFO hit;
    HitTest(pt, hit);
    if (hit.iItem >= 0 && (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) &&
        (GetItemInfoFlags(hit.iItem) & kHiFixedWidth)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // Answering TRUE keeps the system header from showing its resize cursor on a divider that
        // cannot be moved.
        return TRUE;
    }
    bHandled = FALSE;
    return 0;
}

// A press on a divider begins a resize within the item's limits; a press elsewhere on an item
// marks it as pressed and leaves the click to the system.
LRESULT CReportHeaderCtrl::OnLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HDHITTESTINFO hit;
    if (!HitTest(pt, hit))
        return 0;
    if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        HeaderItemInfo info;
        if (hit.iItem < static_cast<int>(m_info.size()))
            info = m_info[static_cast<size_t>(hit.iItem)];
        if (info.flags & kHiFixedWidth) {
            // Treating the press as handled keeps it from the system header, so no resize starts
            // on a fixed item.
            bHandled = TRUE;
            return 0;
        }
        RECT rc{};
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, hit.iItem, reinterpret_cast<LPARAM>(&rc));
        m_dragging = true;
        m_downItem = hit.iItem;
        // The system header keeps the distance between the point and the
        // divider; the limits apply to the width, so to the point less it.
        m_dragLeft = rc.left - (rc.right - pt.x);
        m_dragMin = std::max(0, info.minWidth);
        // Without a maximum a large bound stands in. The later std::clamp calls need the lower
        // bound not to exceed the upper, so a minimum must not be larger than a positive maximum.
        m_dragMax = info.maxWidth > 0 ? info.maxWidth : 0x4000;
        // The system procedure is called right here, so the message must not be passed on a second
        // time.
        bHandled = TRUE;
        const LRESULT r = DefWindowProc(msg, wParam, lParam);
        if (info.minWidth > 0 || info.maxWidth > 0) {
            POINT a{m_dragLeft + m_dragMin, 0}, b{m_dragLeft + m_dragMax, 0};
            ::ClientToScreen(m_hWnd, &a);
            ::ClientToScreen(m_hWnd, &b);
            // The cursor is held sideways only; vertically the whole virtual screen is open. One
            // is added on the right because that edge of a rectangle is exclusive, and the maximum
            // width must stay reachable.
            RECT confine{a.x, ::GetSystemMetrics(SM_YVIRTUALSCREEN), b.x + 1,
                         ::GetSystemMetrics(SM_YVIRTUALSCREEN) +
                             ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
            ::ClipCursor(&confine);
        }
        return r;
    } else {
        m_downOnItem = true;
        m_downItem = hit.iItem;
        RECT rc{};
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, hit.iItem, reinterpret_cast<LPARAM>(&rc));
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
    (void)msg;
    (void)wParam;
    return 0;
}

// A double click on the divider of a fixed item stops here, so the system header does not act on
// it.
LRESULT CReportHeaderCtrl::OnLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HDHITTESTINFO hit;
    if (HitTest(pt, hit) && (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) &&
        (GetItemInfoFlags(hit.iItem) & kHiFixedWidth))
        return 0;
    bHandled = FALSE;
    return 0;
}

LRESULT CReportHeaderCtrl::OnLButtonUp(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    LPARAM at = lParam;
    if (m_dragging) {
        ::ClipCursor(nullptr);
        // The system header takes the final width from this point.
        const int x = std::clamp(static_cast<int>(GET_X_LPARAM(lParam)), m_dragLeft + m_dragMin,
                                 m_dragLeft + m_dragMax);
        at = MAKELPARAM(x, GET_Y_LPARAM(lParam));
    }
    if (m_downItem >= 0) {
        RECT rc{};
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, m_downItem, reinterpret_cast<LPARAM>(&rc));
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
    // The state is cleared before the system procedure runs, so whatever that call sets off finds
    // no drag or pressed item.
    m_dragging = false;
    m_downOnItem = false;
    m_downItem = -1;
    return DefWindowProc(msg, wParam, at);
}

LRESULT CReportHeaderCtrl::OnMouseMove(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (m_dragging) {
        // The system header follows the point; keep it within the limits even
        // when the cursor itself is not confined (messages from elsewhere).
        int x = GET_X_LPARAM(lParam);
        x = std::clamp(x, m_dragLeft + m_dragMin, m_dragLeft + m_dragMax);
        return DefWindowProc(msg, wParam, MAKELPARAM(x, GET_Y_LPARAM(lParam)));
    }
    // Tips stay quiet while an item is held down.
    if (!((wParam & MK_LBUTTON) && m_downOnItem))
        RelayToTip(msg, wParam, lParam);
    return 0;
}

// The whole header is one tool, whose text is replaced on each move by that of the item under the
// mouse.
void CReportHeaderCtrl::RelayToTip(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_tip || !m_tipsOn)
        return;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HDHITTESTINFO hit;
    const wchar_t* text = L"";
    if (HitTest(pt, hit) && hit.iItem < static_cast<int>(m_info.size()))
        text = m_info[static_cast<size_t>(hit.iItem)].tip.c_str();
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent();
    ti.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    ti.lpszText = const_cast<wchar_t*>(text);
    // The tool is registered on the first move. If that fails, m_tipAdded stays false and the next
    // move tries again.
    if (!m_tipAdded)
        m_tipAdded = ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    else
        ::SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    // The tool is not set up to watch the window itself, so the tip control learns of mouse moves
    // through these relayed messages.
    MSG m{m_hWnd, msg, wParam, lParam, ::GetMessageTime(), {}};
    ::SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

LRESULT CReportHeaderCtrl::OnInsertItem(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The system inserts first because it decides the real index: asked for 99 with three items
    // present, it returns 3, and the new record is appended to match.
    const LRESULT index = DefWindowProc(msg, wParam, lParam);
    if (index >= 0 && index <= static_cast<LRESULT>(m_info.size()))
        m_info.insert(m_info.begin() + index, HeaderItemInfo{});
    return index;
}

LRESULT CReportHeaderCtrl::OnDeleteItem(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    const LRESULT ok = DefWindowProc(msg, wParam, lParam);
    const size_t index = static_cast<size_t>(wParam);
    // The record goes only if the system really removed the item; otherwise later records would
    // belong to the wrong items.
    if (ok && index < m_info.size())
        m_info.erase(m_info.begin() + static_cast<std::ptrdiff_t>(index));
    return ok;
}

LRESULT CReportHeaderCtrl::OnSetImageList(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    m_images = reinterpret_cast<HIMAGELIST>(lParam);
    // The sizes are zeroed first, so removing the list leaves no stale width for DrawItemImage and
    // CalcItemWidth.
    m_imageWidth = m_imageHeight = 0;
    if (m_images)
        ImageList_GetIconSize(m_images, &m_imageWidth, &m_imageHeight);
    return DefWindowProc(msg, wParam, lParam);
}

// With wParam zero, lParam already is a divider number and goes back unchanged. Otherwise it is a
// point, and the answer is the nearest divider or -1.
LRESULT CReportHeaderCtrl::OnSetHotDivider(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (!wParam)
        return static_cast<LRESULT>(lParam);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HDHITTESTINFO hit;
    if (!HitTest(pt, hit) || !(hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER | HHT_ONDIVOPEN)))
        return -1;
    RECT rc{};
    ::SendMessageW(m_hWnd, HDM_GETITEMRECT, hit.iItem, reinterpret_cast<LPARAM>(&rc));
    int divider = PositionOfItem(hit.iItem);
    // The right half of an item belongs to the divider after it. For position 2 spanning 100 to
    // 200, x = 120 gives 2 and x = 160 gives 3.
    if (pt.x > (rc.left + rc.right) / 2)
        ++divider;
    return divider;
}

LRESULT CReportHeaderCtrl::OnLayout(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (!layout || !layout->prc || !layout->pwpos)
        return DefWindowProc(msg, wParam, lParam);
    // The extra width must be added before the system procedure, which derives the header's
    // position from this rectangle.
    if (m_widen)
        layout->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
    const LRESULT r = DefWindowProc(msg, wParam, lParam);
    // The system's height is replaced, and the space left for the list moves by the same
    // difference: 24 instead of a computed 20 lowers its top by 4.
    if (m_fixedHeight > 0) {
        const int computed = layout->pwpos->cy;
        layout->pwpos->cy = m_fixedHeight;
        layout->prc->top += m_fixedHeight - computed;
    }
    return r;
}

// The base class leaves the click to the system; the derived header supplies the notification.
LRESULT CReportHeaderCtrl::OnRightButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// Tells the owner which column was right-clicked, with -1 for a click beside the items. A nonzero
// answer ends the handling; otherwise the system gets the message.
LRESULT CReportCtrlHeader::OnRightButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HDHITTESTINFO hit;
    int column = -1;
    if (HitTest(pt, hit)) {
        HDITEMW item{};
        item.mask = HDI_LPARAM;
        // The column number comes from the item's lParam, so it does not depend on the item's
        // index in the header.
        if (::SendMessageW(m_hWnd, HDM_GETITEMW, hit.iItem, reinterpret_cast<LPARAM>(&item)))
            column = static_cast<int>(item.lParam);
    }
    if (m_owner) {
        ReportColumnNotify nm{};
        nm.hdr.code = static_cast<UINT>(kRnHeaderRightClick);
        nm.column = column;
        if (m_owner->Notify(&nm.hdr))
            return 0;
    }
    bHandled = FALSE;
    return 0;
}

} // namespace obdcontrol
