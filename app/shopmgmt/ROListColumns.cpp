/*
 * Builds report-list columns from a text, carries their widths to and from a vector, and paints
 * the sort arrow and the splitter bar with plain GDI. The arrow is a bitmap attached to a header
 * item, and that item is the only record of it between calls: each redraw finds the previous
 * bitmap there and frees it.
 */
#include "ROListColumns.h"

#include <commctrl.h>

#include <cstdlib>

// For "RO,60;Name,120" the first pass finds the comma at 2 and the semicolon at 5, inserts "RO" 60
// wide and resumes at 6. A final semicolon is optional. Columns inserted before a failure stay in
// the list.
BOOL InsertROListColumns(CListCtrl& list, const CString& text) {
    int pos = 0, column = 0;
    while (pos < text.GetLength()) {
        const int comma = text.Find(',', pos);
        // A remainder without a comma ends the parse and still counts as success.
        if (comma < 0)
            break;
        const CString caption = text.Mid(pos, comma - pos);
        int end = text.Find(';', comma + 1);
        if (end < 0)
            end = text.GetLength();
        const int width = std::atoi(text.Mid(comma + 1, end - comma - 1));
        if (list.InsertColumn(column, caption, LVCFMT_LEFT, width) < 0)
            return FALSE;
        ++column;
        pos = end + 1;
    }
    return TRUE;
}

// Appends to the vector without clearing it, so pass an empty one if index i is to mean column i.
void GetROListColumnWidths(CListCtrl& list, std::vector<int>& widths) {
    HWND header = ListView_GetHeader(list.m_hWnd);
    const int count = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < count; ++i)
        widths.push_back(list.GetColumnWidth(i));
}

void SetROListColumnWidths(CListCtrl& list, const std::vector<int>& widths) {
    // Only the low 16 bits of a width are passed on: 65616 arrives as 80.
    for (size_t i = 0; i < widths.size(); ++i)
        list.SetColumnWidth(static_cast<int>(i), widths[i] & 0xFFFF);
}

void DrawROListSortArrow(CListCtrl& list, int column, BOOL ascending) {
    HWND header = ::GetWindow(list.m_hWnd, GW_CHILD);
    char className[32] = {};
    // The list's first child window is taken as its header only if the class name confirms it.
    if (!header || !::GetClassNameA(header, className, sizeof(className)) ||
        lstrcmpiA(className, "SysHeader32") != 0)
        return;
    const int count = Header_GetItemCount(header);
    for (int i = 0; i < count; ++i) {
        HDITEM item{};
        item.mask = HDI_FORMAT | HDI_BITMAP;
        Header_GetItem(header, i, &item);
        // The header control does not own its item bitmaps, so the old one is freed here; both
        // paths below then overwrite the stale handle.
        if ((item.fmt & HDF_BITMAP) && item.hbm)
            ::DeleteObject(item.hbm);
        if (i != column) {
            // The zeroed hbm clears the item's bitmap, and HDF_STRING brings its text back.
            HDITEM plain{};
            plain.mask = HDI_FORMAT | HDI_BITMAP;
            plain.fmt = HDF_STRING | HDF_LEFT;
            Header_SetItem(header, i, &plain);
            continue;
        }
        RECT r{};
        Header_GetItemRect(header, i, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        HDC screen = ::GetDC(header);
        HDC dc = ::CreateCompatibleDC(screen);
        // Made from the header's DC, since a fresh memory DC would yield a monochrome bitmap.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
        ::ReleaseDC(header, screen);
        HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
        RECT all = {0, 0, w, h};
        ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
        // The caption is painted into the bitmap because the item is shown without HDF_STRING. At
        // width 100 the text gets 0 to 68 and the arrow spans 72 to 80.
        if (w > 32) {
            char caption[128] = {};
            HDITEM text{};
            text.mask = HDI_TEXT;
            text.pszText = caption;
            text.cchTextMax = sizeof(caption);
            Header_GetItem(header, i, &text);
            RECT tr = {0, 0, w - 32, h};
            HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
            ::SetBkMode(dc, TRANSPARENT);
            ::DrawTextA(dc, caption, -1, &tr,
                        DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
            ::SelectObject(dc, oldFont);
        }
        HGDIOBJ white = ::GetStockObject(WHITE_PEN), black = ::GetStockObject(BLACK_PEN);
        HGDIOBJ oldPen = ::SelectObject(dc, white);
        if (ascending) {
            // Apex at the top: its left edge lit, its right and base dark.
            ::MoveToEx(dc, w - 28, 12, nullptr);
            ::LineTo(dc, w - 24, 4);
            ::SelectObject(dc, black);
            ::LineTo(dc, w - 20, 12);
            ::LineTo(dc, w - 28, 12);
        } else {
            ::MoveToEx(dc, w - 24, 12, nullptr);
            ::LineTo(dc, w - 28, 4);
            ::LineTo(dc, w - 20, 4);
            ::SelectObject(dc, black);
            ::LineTo(dc, w - 24, 12);
        }
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBmp);
        ::DeleteDC(dc);
        // The text is left out of the mask, so the item keeps its caption for the next redraw to
        // read.
        HDITEM shown{};
        shown.mask = HDI_FORMAT | HDI_BITMAP;
        shown.fmt = HDF_BITMAP | HDF_LEFT;
        shown.hbm = bmp;
        Header_SetItem(header, i, &shown);
    }
}

// PATINVERT is an XOR, so drawing the same bar a second time restores the pixels.
void DrawSplitterTracker(HWND wnd, const RECT& bar) {
    HDC dc = ::GetDC(wnd);
    if (!dc)
        return;
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH halftone = bits ? ::CreatePatternBrush(bits) : nullptr;
    if (halftone) {
        HGDIOBJ old = ::SelectObject(dc, halftone);
        ::PatBlt(dc, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, PATINVERT);
        ::SelectObject(dc, old);
        ::DeleteObject(halftone);
    }
    if (bits)
        ::DeleteObject(bits);
    ::ReleaseDC(wnd, dc);
}
