/*
 * Draws either a single value or a column of item names, depending on whether the kind is a list
 * kind. For list kinds ListItems filters the format's items into the visible rows, and clicks,
 * painting and selection all index into that result, so they must keep using the same filter.
 * UpdateData invalidates the window only on a change, and OnPaint then draws to a supplied device
 * context, a printer page or the screen.
 */
#include "PlainFormatWnd.h"

#include "kvatlwin/GdiHolder.h"

#include <algorithm>

CPlainFormatWnd::CPlainFormatWnd(const FormatWindowArgs& args, DataFormatKind kind)
    : CDataFormatWnd(args.owner, args.viewRecord, *args.controller, *args.dataSet,
                     args.subviewNumber, args.live, args.requestKind, args.ecu, args.ddp,
                     args.available, args.info),
      m_kind(kind), m_list(args.list), m_secondId(args.secondId), m_colour(args.colour) {
    m_key = args.key;
    // The title is built only when there is item information, so without it this constructor
    // leaves the title alone.
    if (m_info)
        BuildTitle();
}

BOOL CPlainFormatWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    if (mapId == 0) {
        switch (msg) {
        case WM_PAINT:
            OnPaint();
            lResult = 0;
            return TRUE;
        case WM_ERASEBKGND:
            // Erasing is skipped because Paint fills the whole box with white itself.
            lResult = 1;
            return TRUE;
        case WM_LBUTTONDOWN:
            if (IsListKind()) {
                const int row = static_cast<short>(HIWORD(lParam)) / kRowHeight;
                CDataItemList rows;
                ListItems(rows);
                // With rows 50 high a click at y = 120 gives row 2, which is selected if there are
                // at least three rows; below the last row the selection is cleared.
                m_selectedRow = row < static_cast<int>(rows.Count()) ? row : -1;
                Invalidate(FALSE);
                lResult = 0;
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return DefaultFormatMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

void CPlainFormatWnd::ListItems(CDataItemList& out) const {
    out.Clear();
    if (!m_list)
        return;
    const bool showAll = m_viewSettings.showUnsupported != 0;
    for (const auto& item : m_list->items.Items()) {
        // Items of an ECU left out of the views are skipped even when unsupported items are shown;
        // an item without an ECU passes this test.
        if (item->ecu && !item->ecu->includedInViews)
            continue;
        if (item->supported || showAll)
            out.AddCopy(*item);
    }
}

// Unlike ListItems, this returns the list's items unfiltered, including those not drawn.
void CPlainFormatWnd::GetItems(CDataItemList& out) {
    if (!IsListKind()) {
        CDataFormatWnd::GetItems(out);
        return;
    }
    out.Clear();
    if (m_list)
        out.AddAll(m_list->items);
}

void CPlainFormatWnd::GetSelectedItems(CDataItemList& out) {
    if (!IsListKind()) {
        // A single-value window has no rows, so its own item always counts as selected.
        CDataFormatWnd::GetItems(out);
        return;
    }
    CDataItemList rows;
    ListItems(rows);
    out.Clear();
    // The rows are filtered anew on each call and may have become fewer since the click, so the
    // index is checked again; a stale one gives an empty result.
    if (m_selectedRow >= 0 && m_selectedRow < static_cast<int>(rows.Count()))
        out.AddCopy(*rows.Items()[static_cast<size_t>(m_selectedRow)]);
}

void CPlainFormatWnd::UpdateData() {
    if (IsListKind()) {
        const std::int32_t tick = m_dataSet.GetTickOfKind(m_requestKind);
        // The tick belongs to the request kind, so the list repaints only when that kind's tick
        // has moved.
        if (tick != m_lastTick) {
            m_lastTick = tick;
            Invalidate(FALSE);
        }
        return;
    }
    if (RefreshValue())
        Invalidate(FALSE);
}

void CPlainFormatWnd::ResetValues() {
    ResetValueState();
    Invalidate(FALSE);
}

void CPlainFormatWnd::Refresh() {
    // Forgetting the last tick lets the next UpdateData see a real tick as new.
    m_lastTick = kNoValue;
    Invalidate(FALSE);
}

void CPlainFormatWnd::Paint(HDC dc, const RECT& box) {
    ::FillRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FrameRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The old mode is put back at the end because the device context may belong to the caller.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    if (IsListKind()) {
        CDataItemList rows;
        ListItems(rows);
        int y = box.top;
        int index = 0;
        for (const auto& item : rows.Items()) {
            // An item missing from the catalog draws an empty name but keeps its row, so the row
            // numbers still match those used for clicks.
            const auto it = m_catalog.find(item->itemId);
            CWString name;
            if (it != m_catalog.end() && it->second)
                it->second->GetShortName(name);
            if (index == m_selectedRow) {
                // Inset by one pixel on each side: in a box starting at 0, row 1 has y = 50 and is
                // filled from 51 to 99.
                RECT sel{box.left + 1, y + 1, box.right - 1, y + kRowHeight - 1};
                ::FillRect(dc, &sel, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
            }
            ::TextOutW(dc, box.left + 4, y + 4, name.c_str(), static_cast<int>(name.size()));
            y += kRowHeight;
            ++index;
        }
    } else {
        ::TextOutW(dc, box.left + 4, box.top + 4, m_title.c_str(),
                   static_cast<int>(m_title.size()));
        ::TextOutW(dc, box.left + 4, box.top + 24, m_valueText.c_str(),
                   static_cast<int>(m_valueText.size()));
    }
    ::SetBkMode(dc, oldMode);
}

void CPlainFormatWnd::OnPaint() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (IsDrawingTo()) {
        const POINT at = DrawOrigin();
        RECT box{at.x, at.y, at.x + client.right, at.y + client.bottom};
        Paint(DrawTarget(), box);
        return;
    }
    if (IsPrinting()) {
        // The box runs from the row top down to the page bottom (y grows
        // upward); the window keeps its screen shape at the box width.
        const RECT& b = PrintBox();
        const int width = b.right - b.left;
        const int room = b.top - b.bottom;
        // A client area of 300 by 150 in a box 1000 wide gives a height of 500. A client width of
        // zero falls back to a square and avoids the division.
        int height = client.right > 0 ? width * client.bottom / client.right : width;
        if (height > room) {
            // With a height of 500 and room for 400, the box is cut to 400 if shrinking is
            // allowed; otherwise nothing is drawn and -1 is reported with the top unchanged.
            if (!PrintShrink()) {
                SetPrintResult(-1, b.top);
                return;
            }
            height = room;
        }
        HDC dc = PrintTarget();
        // Width 0 gives a line one device pixel wide whatever the mapping mode. The old pen is
        // selected back before the holder deletes this one, since a pen must not be deleted while
        // selected.
        kvatl::unique_hpen pen(::CreatePen(PS_SOLID, 0, RGB(0, 0, 0)));
        HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, b.left, b.top, b.right, b.top - height);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        const CWString& text = m_title;
        ::TextOutW(dc, b.left + 40, b.top - 40, text.c_str(), static_cast<int>(text.size()));
        SetPrintResult(0, b.top - height);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    Paint(dc, client);
    ::EndPaint(m_hWnd, &ps);
}

// The line formats keep the plain window until their own classes exist.
std::unique_ptr<CDataFormatWnd> CreateSplitLineWindow(const FormatWindowArgs& args) {
    // Split line is not a list kind, so this window shows a title and a value.
    return std::make_unique<CPlainFormatWnd>(args, kFormatSplitLine);
}

std::unique_ptr<CDataFormatWnd> CreateMultiLineWindow(const FormatWindowArgs& args) {
    // Multi-line is a list kind: the window shows the names from args.list, and no rows if that is
    // null.
    return std::make_unique<CPlainFormatWnd>(args, kFormatMultiLine);
}
