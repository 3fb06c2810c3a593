/*
 * Draws the record's parameter list as a grid of sunken cells, with label, value and units in each
 * row. Loading and resizing just mark the layout as pending; the next paint sets the scroll bars,
 * computes the cells and draws everything into an off-screen bitmap. That bitmap is copied to the
 * window and, when printing or exporting, also scaled to the printer or handed out. The cells of
 * the last paint stay in content coordinates and serve the popup menu's hit test, so a click finds
 * a row only after a paint.
 */
#include "CustomListView.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Module.h"
#include "kvlink/DataRecord.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

#include <string>

namespace kvlink {

namespace {

constexpr long kContentWidth = 595;
constexpr long kContentHeight = 445;
// Used both as the border at the left and top of the grid and as the gap between neighbouring
// cells.
constexpr long kMargin = 10;

// True only if all three calls succeed and give non-null pointers. On false some of the outputs
// may already be set, so callers must not use them.
bool RecordList(const CDataRecord& record, CSample** sample, OwnedList<CParameterInfo>** params,
                std::vector<long>** list, long* maximum) {
    return SUCCEEDED(record.GetCurrentSample(sample)) && *sample &&
           SUCCEEDED(record.GetParameterInfoList(params)) && *params &&
           SUCCEEDED(record.GetViewParameters(list, maximum, -1)) && *list;
}

// The cell comes by value, so the inset leaves the stored rectangle alone. The same inset of 2 is
// used when Draw fits the font; change both together or the text may no longer fit.
void DrawCellText(HDC dc, RECT cell, const std::wstring& text) {
    ::InflateRect(&cell, -2, -2);
    const std::string ansi = ToAnsi(text);
    ::DrawTextA(dc, ansi.c_str(), static_cast<int>(ansi.size()), &cell,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Does not test for null; Draw checks the printer context before calling.
bool IsRaster(HDC dc) {
    const int technology = ::GetDeviceCaps(dc, TECHNOLOGY);
    return technology == DT_RASDISPLAY || technology == DT_RASPRINTER;
}

} // namespace

CCustomListView::CCustomListView(IViewOwner& owner) : m_owner(owner) {
    m_lineStep = 5;
}

CCustomListView::~CCustomListView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CCustomListView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvCustomListView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CCustomListView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CCustomListView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

void CCustomListView::DestroyWindow() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    // Makes a second call, such as the destructor's after an explicit one, do nothing.
    m_hWnd = nullptr;
}

// Checks that the record can be shown and takes the row count; no cell is computed here. The
// freeze frame flag isn't used.
HRESULT CCustomListView::LoadData(long) {
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    std::vector<long>* list = nullptr;
    long maximum = 8;
    if (!RecordList(m_owner.ViewRecord(), &sample, &params, &list, &maximum))
        return E_FAIL;
    // The grid has as many rows as the view's maximum, not as the list: a list of 5 with a maximum
    // of 8 leaves three empty rows. A maximum of zero or less becomes 8.
    m_rowCount = maximum > 0 ? maximum : 8;
    m_loaded = true;
    // Draw sets up the scroll bars on the next paint when it finds this.
    m_layoutPending = true;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return S_OK;
}

// Passes its inputs to Draw through members and collects the results the same way, around a
// synchronous WM_PAINT. The handler's result of -1 is how a failure in Draw gets back here.
HRESULT CCustomListView::PrintPage(HDC dc, long, bool fullPage, const RECT& area, short* morePages,
                                   long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    m_morePages = 0;
    m_bottomReached = area.top;
    m_printRect = area;
    m_fitToPage = fullPage;
    m_mode = PaintMode::Print;
    const LRESULT painted = ::SendMessageA(m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // Back to screen mode at once, or the next ordinary paint would be taken for a print.
    m_mode = PaintMode::Screen;
    *morePages = m_morePages;
    *bottomReached = m_bottomReached;
    return painted < 0 ? E_FAIL : S_OK;
}

HRESULT CCustomListView::ExportImage(HBITMAP* image) {
    if (!image)
        return E_POINTER;
    *image = nullptr;
    m_exported.reset();
    m_mode = PaintMode::Export;
    const LRESULT painted = ::SendMessageA(m_hWnd, WM_PAINT, 0, 0);
    m_mode = PaintMode::Screen;
    // Draw can also succeed without a picture, for example with an empty client area, so the
    // bitmap is tested as well as the result.
    if (painted < 0 || !m_exported)
        return E_FAIL;
    *image = m_exported.release();
    return S_OK;
}

LRESULT CCustomListView::OnPaint(HDC printDc) {
    // The screen is painted in every mode: from WM_PAINT's own context, else
    // (printing and export) from the window's.
    PAINTSTRUCT ps{};
    const bool fromSystem = m_mode == PaintMode::Screen && !printDc;
    HDC dc = fromSystem ? ::BeginPaint(m_hWnd, &ps) : ::GetDC(m_hWnd);
    HRESULT hr = S_OK;
    if (dc) {
        // Moving the origin lets Draw copy its picture to 0,0 whatever the scroll position:
        // scrolled down by 100, a cell at 150 appears at 50.
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        CSample* sample = nullptr;
        OwnedList<CParameterInfo>* params = nullptr;
        std::vector<long>* list = nullptr;
        long maximum = 8;
        // Before a successful load nothing is drawn and the pending layout stays pending.
        if (m_loaded && RecordList(m_owner.ViewRecord(), &sample, &params, &list, &maximum)) {
            hr = Draw(dc, printDc);
            // Cleared after Draw, not before: changing the scroll bars inside Draw can bring a
            // WM_SIZE, and OnSize sets the flag again.
            m_layoutPending = false;
        }
    }
    if (fromSystem)
        ::EndPaint(m_hWnd, &ps);
    else if (dc)
        ::ReleaseDC(m_hWnd, dc);
    return FAILED(hr) ? -1 : 0;
}

// Rebuilds the whole grid at each paint. Steps run in a fixed order: scroll bars, grid size,
// column widths, cells, font, texts, then the copies to window, printer or export.
HRESULT CCustomListView::Draw(HDC paintDc, HDC printDc) {
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    std::vector<long>* list = nullptr;
    long maximum = 8;
    if (!RecordList(m_owner.ViewRecord(), &sample, &params, &list, &maximum))
        return S_OK;
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    if (m_layoutPending) {
        m_scrollWindow = m_hWnd;
        m_contentWidth = kContentWidth;
        m_contentHeight = kContentHeight;
        UpdateScrollBars(r.right, r.bottom);
        ::GetClientRect(m_hWnd, &r);
    }
    // The window's own bars lie outside the client area: where one is shown
    // the grid keeps the content's size in that direction.
    if (m_hBarShown)
        r.right = r.left + kContentWidth;
    if (m_vBarShown)
        r.bottom = r.top + kContentHeight;
    const long width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return S_OK;

    kvcom::unique_hdc memory(::CreateCompatibleDC(paintDc));
    // Compatible with the window's context, not the new memory one, which would give a monochrome
    // bitmap.
    kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(paintDc, width, height));
    if (!memory || !picture)
        return E_OUTOFMEMORY;
    HGDIOBJ oldBitmap = ::SelectObject(memory.get(), picture.get());
    ::FillRect(memory.get(), &r, ::GetSysColorBrush(COLOR_3DFACE));

    WidestTexts widest;
    BuildWidestParameterTexts(*sample, *params, widest);
    const long l = static_cast<long>(widest.Label.size()),
               v = static_cast<long>(widest.Value.size()),
               u = static_cast<long>(widest.Units.size());
    // Columns share the width by the character counts of the widest texts. With 20, 8 and 4
    // characters and a width of 595, 585 is usable, and the columns get 365, 146 and 73; the
    // division drops the odd pixel. With no text at all each gets a third, 195, and the total of 3
    // avoids a division by zero.
    const long total = l + v + u > 0 ? l + v + u : 3;
    const long usable = r.right - (r.left + kMargin);
    const long labelWidth = l + v + u > 0 ? usable * l / total : usable / 3;
    const long valueWidth = l + v + u > 0 ? usable * v / total : usable / 3;
    const long unitsWidth = l + v + u > 0 ? usable * u / total : usable / 3;
    const long rows = m_rowCount > 0 ? m_rowCount : 8;
    // At a height of 445 with 8 rows this is 435 / 8 = 54. The first row then runs from 10 to 54
    // and the second starts at 64.
    const long rowHeight = (r.bottom - (r.top + kMargin)) / rows;

    // Filled row by row with three cells each. RowAt and the text loop below rely on that order,
    // cell index = row * 3 + column.
    m_cells.clear();
    for (long k = 0; k < rows; ++k) {
        const long top = r.top + kMargin + k * rowHeight;
        const long bottom = top + rowHeight - kMargin;
        // Each cell is its column's width less 10; the next starts 10 to its right.
        const long labelLeft = r.left + kMargin;
        const long valueLeft = labelLeft + labelWidth;
        const long unitsLeft = valueLeft + valueWidth;
        const RECT cells[3] = {RECT{labelLeft, top, labelLeft + labelWidth - kMargin, bottom},
                               RECT{valueLeft, top, valueLeft + valueWidth - kMargin, bottom},
                               RECT{unitsLeft, top, unitsLeft + unitsWidth - kMargin, bottom}};
        for (RECT cell : cells) {
            ::DrawEdge(memory.get(), &cell, EDGE_SUNKEN, BF_RECT);
            try {
                m_cells.push_back(cell);
            } catch (const std::bad_alloc&) {
                // The grid is drawn all the same; the popup finds no row in it.
            }
        }
    }
    // Fitted once to the first cell and kept for later paints until OnSize drops it.
    if (!m_cellFont && !m_cells.empty()) {
        RECT fit = m_cells[0];
        ::InflateRect(&fit, -2, -2);
        m_cellFont.reset(CreateFittingFont(
            memory.get(), fit,
            ::SysAllocStringLen(widest.Label.data(), static_cast<UINT>(widest.Label.size()))));
    }
    HGDIOBJ oldFont = m_cellFont ? ::SelectObject(memory.get(), m_cellFont.get()) : nullptr;
    ::SetBkMode(memory.get(), TRANSPARENT);
    // Stops at the shorter of list and grid, and needs all three cells of a row: with 24 cells row
    // 7 is the last one, as 8 * 3 = 24. Rows past the end of the list keep their empty cells.
    for (size_t row = 0; row < list->size() && (row + 1) * 3 <= m_cells.size(); ++row) {
        const auto texts = CDataRecord::FormatParameterTexts(*sample, *params, (*list)[row]);
        DrawCellText(memory.get(), m_cells[row * 3], texts.Label);
        DrawCellText(memory.get(), m_cells[row * 3 + 1], texts.Value);
        DrawCellText(memory.get(), m_cells[row * 3 + 2], texts.Units);
    }
    // The font outlives this memory context and may be deleted by OnSize, so it must not stay
    // selected.
    if (oldFont)
        ::SelectObject(memory.get(), oldFont);

    ::BitBlt(paintDc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), oldBitmap);

    // The picture was taken out of the memory context above, so it can now be selected elsewhere
    // or given away. On a printer that isn't raster nothing is drawn and no further page is asked
    // for.
    if (m_mode == PaintMode::Print && printDc && IsRaster(printDc)) {
        HRESULT hr = ScaleBitmapToRect(m_printRect, picture.get(), printDc, printDc,
                                       m_fitToPage ? 1 : 0, &m_morePages, &m_bottomReached);
        // Deferred to a new page that cannot take it either: shrink it onto
        // this one rather than ask for pages for ever.
        if (SUCCEEDED(hr) && m_morePages && m_deferred) {
            m_morePages = 0;
            hr = ScaleBitmapToRect(m_printRect, picture.get(), printDc, printDc, 1, &m_morePages,
                                   &m_bottomReached);
        }
        if (FAILED(hr))
            return hr;
        m_deferred = m_morePages != 0;
    } else if (m_mode == PaintMode::Export) {
        m_exported = std::move(picture);
    }
    return S_OK;
}

// Drops what depends on the window's size and leaves the new layout to the next paint. Until then
// RowAt finds no row.
void CCustomListView::OnSize() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Set here too, so that the bars follow the size before the first Draw has run.
    m_scrollWindow = m_hWnd;
    UpdateScrollBars(client.right, client.bottom);
    if (!m_loaded)
        return;
    m_cells.clear();
    m_cellFont.reset(); // the next paint fits one to the new cells
    m_layoutPending = true;
}

// Turns a client point into content coordinates, in which the cells are stored, and returns the
// row of the cell hit. Cell 7 belongs to row 7 / 3 = 2. Points in the gaps between cells, or
// before any paint, give -1.
long CCustomListView::RowAt(POINT client) const {
    POINT p = client;
    if (m_hBarShown)
        p.x += m_hPos;
    if (m_vBarShown)
        p.y += m_vPos;
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (::PtInRect(&m_cells[i], p))
            return static_cast<long>(i / 3);
    return -1;
}

// False for the -1 of RowAt and for the empty rows past the end of the list. The sign is tested
// before the cast to an unsigned type.
bool CCustomListView::RowHasParameter(long row) const {
    std::vector<long>* list = nullptr;
    return row >= 0 && SUCCEEDED(m_owner.ViewRecord().GetViewParameters(&list, nullptr, -1)) &&
           list && static_cast<size_t>(row) < list->size();
}

void CCustomListView::ShowPopup(POINT screen) {
    HMENU menu = m_owner.GetViewPopupMenu(1);
    if (!menu)
        return;
    POINT client = screen;
    ::ScreenToClient(m_hWnd, &client);
    ::EnableMenuItem(menu, IDM_CHANGE_PARAMETER,
                     MF_BYCOMMAND | (RowHasParameter(RowAt(client)) ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, IDM_VIEW_FIRST_COMMAND, MF_BYCOMMAND | MF_GRAYED);
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    // Kept for OnChangeParameter. The menu's choice is posted as WM_COMMAND, so it is handled
    // after this line has run.
    m_popupPoint = client;
}

void CCustomListView::OnChangeParameter() {
    // The row is looked up and tested again, as the grid or the list may have changed since the
    // menu was opened.
    const long row = RowAt(m_popupPoint);
    if (RowHasParameter(row))
        m_owner.ChangeViewParameter(kViewCustomList, row);
}

BOOL CCustomListView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        lResult = OnPaint(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1; // the paint covers every pixel
        return TRUE;
    case WM_COMMAND:
        // Tested before the range below, so that this command is handled here and not passed to
        // the parent.
        if (LOWORD(wParam) == IDM_CHANGE_PARAMETER) {
            OnChangeParameter();
            return TRUE;
        }
        if (LOWORD(wParam) >= IDM_VIEW_FIRST_COMMAND && LOWORD(wParam) <= IDM_VIEW_LAST_COMMAND) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
        return FALSE;
    case WM_RBUTTONUP: {
        // The casts to short keep the sign: a coordinate of -5 would otherwise read as 65531.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowPopup(p);
        return TRUE;
    }
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

} // namespace kvlink
