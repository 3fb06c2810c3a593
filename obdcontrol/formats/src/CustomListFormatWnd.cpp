/*
 * Lists chosen items of one or more ECUs as rows of name, value and unit, and prints them over
 * several pages. CreateRows turns the item list into rows with fixed positions; UpdateData
 * compares a new result frame with the raw value kept in each row and invalidates the value boxes
 * that changed. PaintContent formats the texts again from the current frame, so rows store no
 * text. A right click sets m_selected, which the menu methods read later. For print, PrintPage
 * picks a range of rows and the base class sends the paint message that draws it.
 */
#include "obdformats/CustomListFormatWnd.h"

#include "obdformats/FormatWindowIds.h"

#include "SubviewHost.h"
#include "SubviewIds.h"

#include "obdcore/EngineeringUnits.h"
#include "obdcore/ValueTexts.h"
#include "obdgdi/GdiHelpers.h"

#include <algorithm>
#include <mutex>

namespace obdcontrol {

namespace {

// The result is null when the ECU has no entry in the frame, and also when its entry is of another
// type than CCurrentDataSet.
const CCurrentDataSet* EntryOf(const CResultFrame& frame, std::uint32_t ecuId) {
    return dynamic_cast<const CCurrentDataSet*>(frame.FindEcuEntry(ecuId));
}

} // namespace

// The base gets no ECU, parameter or info, since there is no single item here; the rows carry
// their own.
CCustomListFormatWnd::CCustomListFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                           ISubviewController& controller, CObdDataSet& dataContext,
                                           int subviewNumber, int live, int requestKind,
                                           CDataItemList& items)
    : CMeterItemWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                    nullptr, 0, FALSE, nullptr, IDC_CUSTOM_LIST_FORMAT, kFormatCustomList),
      m_items(items) {}

CCustomListFormatWnd::~CCustomListFormatWnd() = default;

// Value and unit keep fixed widths of 175 and 80 at the right, and the name takes what remains. A
// width of 600 gives name 10 to 315, value 325 to 500 and unit 510 to 590.
CCustomListFormatWnd::Columns CCustomListFormatWnd::ComputeColumns(int w) {
    return Columns{10, w - 285, w - 275, w - 100, w - 90, w - 10};
}

RECT CCustomListFormatWnd::Box(int which, int top) const {
    const Columns& c = m_columns;
    const int left = which == 0 ? c.nameLeft : which == 1 ? c.valueLeft : c.unitLeft;
    const int right = which == 0 ? c.nameRight : which == 1 ? c.valueRight : c.unitRight;
    return RECT{left, top, right, top + kRowHeight};
}

// m_created is cleared first, so that an early return for an empty window or an empty list leaves
// UpdateData doing nothing. Rows point into m_items and m_catalog without owning anything, so they
// must be created again before an entry they use goes away.
void CCustomListFormatWnd::CreateRows() {
    m_created = false;
    m_rows.clear();
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (::IsRectEmpty(&m_clientRect) || m_items.Count() == 0)
        return;
    m_columns = ComputeColumns(m_clientRect.right - m_clientRect.left);
    const bool showAll = m_viewSettings.showUnsupported != 0;
    int top = kFirstRowTop;
    for (const auto& item : m_items.Items()) {
        if (!item->supported && !showAll)
            continue;
        // An item that the catalog lacks still gets a row; its null parameter makes the paint show
        // the no-value text and an empty unit.
        const auto it = m_catalog.find(item->itemId);
        CDdpInfo* parameter = it != m_catalog.end() ? it->second.get() : nullptr;
        m_rows.push_back(Row{item.get(), parameter, 0, false, top});
        // The position moves on just for rows that are kept, so hidden unsupported items leave no
        // gap.
        top += kRowPitch;
    }
    m_created = true;
}

// The items come from the rows and not from m_items, so unsupported items that are hidden are left
// out.
void CCustomListFormatWnd::GetItems(CDataItemList& out) {
    out.Clear();
    for (const Row& row : m_rows)
        out.AddCopy(*row.item);
}

void CCustomListFormatWnd::GetSelectedItems(CDataItemList& out) {
    out.Clear();
    if (IsSelectionValid())
        out.AddCopy(*m_rows[static_cast<std::size_t>(m_selected)].item);
}

// The lock is held to the end because the frame and its entries are read in place. Once values are
// shown, an unchanged tick means there is nothing new to compare.
void CCustomListFormatWnd::UpdateData() {
    if (!m_created)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_dataSet.Lock());
    const std::int32_t tick = m_dataSet.GetTickOfKind(m_requestKind);
    if (m_valueShown && tick == m_lastTick)
        return;
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (!frame)
        return;
    // Until now the paint had no frame to show: every row is painted in full.
    const bool first = !m_valueShown;
    m_lastTick = tick;
    m_valueShown = TRUE;
    for (Row& row : m_rows) {
        bool valid = false;
        std::uint32_t raw = 0;
        double value = 0;
        CWString text;
        if (row.parameter)
            FormatItemValueText(row.item->itemId, EntryOf(*frame, row.item->ecuId), *row.parameter,
                                valid, raw, &text, value);
        RECT box = Box(1, row.top);
        if (valid) {
            // hasValue has to be tested along with the raw value: lastValue starts at 0, so a
            // first reading of 0 would otherwise count as unchanged and not be repainted.
            if (row.hasValue && raw == row.lastValue)
                continue;
            row.lastValue = raw;
            row.hasValue = true;
            ::InvalidateRect(m_hWnd, &box, FALSE);
        } else if (row.hasValue) {
            // Clearing the flag limits the repaint to the moment the value is lost; further frames
            // without a value leave the row alone.
            row.hasValue = false;
            ::InvalidateRect(m_hWnd, &box, FALSE);
        }
    }
    if (first)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Resetting the base state as well clears m_valueShown, so the next update takes a frame with an
// unchanged tick too.
void CCustomListFormatWnd::ResetValues() {
    for (Row& row : m_rows)
        row.hasValue = false;
    ResetValueState();
}

void CCustomListFormatWnd::Refresh() {
    for (Row& row : m_rows)
        row.hasValue = false;
    UpdateData();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The rows must exist before UpdateData, which walks them and returns at once unless CreateRows
// has set m_created.
void CCustomListFormatWnd::Rebuild() {
    DeleteFonts();
    CreateRows();
    UpdateData();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CCustomListFormatWnd::FitFonts(HDC dc) {
    // 175 is the width ComputeColumns gives the value column at any window width; the two must be
    // changed together.
    RECT box{0, 0, 175, kRowHeight};
    ::InflateRect(&box, -2, -2);
    m_rowFont.reset(FitTextFont(dc, box, meterlook::kValueSample, FALSE));
}

void CCustomListFormatWnd::DeleteFonts() {
    m_rowFont.reset();
    m_fontsFitted = false;
}

void CCustomListFormatWnd::DestroyControls() {
    m_pages.clear();
    m_rows.clear();
}

SIZE CCustomListFormatWnd::BitmapSize() const {
    const int w = m_clientRect.right - m_clientRect.left;
    // Printing rows 0 to 9 gives 9 * kRowPitch + 60. The pitch covers the distance from the first
    // row to the last, so kFirstRowTop + kRowHeight has to fit into the 60. PrintPage must have
    // set the row range before.
    if (IsPrinting())
        return SIZE{w, (m_printLast - m_printFirst) * kRowPitch + 60};
    return SIZE{w, m_clientRect.bottom - m_clientRect.top};
}

// The ECU id setting takes precedence over the type setting, because its name text already
// includes the ECU name.
void CCustomListFormatWnd::RowName(const Row& row, CWString& name) const {
    CWString shortName;
    if (row.parameter)
        row.parameter->GetShortName(shortName);
    CEcuRecord* ecu = row.item->ecu;
    if (ecu && m_viewSettings.showEcuIdColumn) {
        CWString id, ecuName;
        ecu->FormatEcuId(id);
        ecu->FormatEcuName(ecuName);
        name = id + L" " + ecuName + L" " + shortName;
    } else if (ecu && m_viewSettings.showEcuTypeColumn) {
        CWString ecuName;
        ecu->FormatEcuName(ecuName);
        name = ecuName + L" " + shortName;
    } else {
        name = shortName;
    }
}

// On screen the whole row list is considered; in print it is the inclusive range m_printFirst to
// m_printLast. The loop also stops at the end of m_rows, so a range that reaches too far reads
// nothing beyond it.
void CCustomListFormatWnd::PaintContent(HDC dc, const RECT& update) {
    std::lock_guard<std::recursive_mutex> guard(m_dataSet.Lock());
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (!frame)
        return;
    const bool printing = IsPrinting();
    const int first = printing ? m_printFirst : 0;
    const int last = printing ? m_printLast : static_cast<int>(m_rows.size()) - 1;
    if (m_rowFont)
        ::SelectObject(dc, m_rowFont.get());
    bool colourSet = false;
    COLORREF colour = 0;
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(m_rows.size()); ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        const COLORREF wanted = row.item->supported ? meterlook::kText : meterlook::kUnavailable;
        if (!colourSet || wanted != colour) {
            ::SetTextColor(dc, wanted);
            colour = wanted;
            colourSet = true;
        }
        bool valid = false;
        std::uint32_t raw = 0;
        double value = 0;
        CWString text;
        if (row.parameter)
            FormatItemValueText(row.item->itemId, EntryOf(*frame, row.item->ecuId), *row.parameter,
                                valid, raw, &text, value);
        if (!valid)
            text = m_noValueText;
        // A printed page starts again at the top: with a page that begins at row 20, row 22 is
        // drawn at kFirstRowTop + 2 * kRowPitch.
        const int top = printing ? kFirstRowTop + (i - first) * kRowPitch : row.top;
        // The update rectangle limits the work on screen. It is ignored in print and draw-to,
        // where the target needs a full picture.
        auto visible = [&](const RECT& box) {
            RECT meet;
            return printing || IsDrawingTo() || ::IntersectRect(&meet, &box, &update);
        };
        const RECT name = Box(0, top), valueBox = Box(1, top), unit = Box(2, top);
        if (visible(name)) {
            CWString label;
            RowName(row, label);
            DrawBox(dc, name, label);
        }
        if (visible(valueBox))
            DrawBox(dc, valueBox, text);
        if (visible(unit)) {
            CWString unitText;
            if (row.parameter)
                row.parameter->GetUnitText(unitText);
            DrawBox(dc, unit, unitText);
        }
    }
}

// The selection is stored before the request is posted, since the menu is built later from
// m_selected. The comparisons are strict, so a click exactly on a box edge, or in the gap between
// two columns, counts as a miss.
void CCustomListFormatWnd::OnRButtonUp(POINT at) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (!(row.top < at.y && at.y < row.top + kRowHeight))
            continue;
        const Columns& c = m_columns;
        const bool inBox = (c.nameLeft < at.x && at.x < c.nameRight) ||
                           (c.valueLeft < at.x && at.x < c.valueRight) ||
                           (c.unitLeft < at.x && at.x < c.unitRight);
        if (inBox) {
            m_selected = static_cast<int>(i);
            PostContextRequest();
            return;
        }
        break;
    }
    // A miss drops the old selection, so that a later unit command can't act on a row the user did
    // not click.
    m_selected = -1;
    ::PostMessageW(m_hWnd, WM_SUBVIEW_CONTEXT, 0, 0);
}

void CCustomListFormatWnd::BuildContextMenu(HMENU popup) {
    const CDdpInfo* parameter = nullptr;
    std::int32_t ddp = 0;
    if (IsSelectionValid()) {
        const Row& row = m_rows[static_cast<std::size_t>(m_selected)];
        if (HasUnits(row.parameter)) {
            parameter = row.parameter;
            ddp = row.item->itemId;
        }
    }
    PrepareMenu(popup, FormatCommand(kFormatCustomList), ddp, parameter, m_noUnitText);
}

// A unit change alters both the number and the unit text, so the area runs from the value column
// to the end of the unit column; the name stays as it is.
void CCustomListFormatWnd::InvalidateUnitPart(const Row& row) {
    RECT part{m_columns.valueLeft, row.top, m_columns.unitRight, row.top + kRowHeight};
    ::InvalidateRect(m_hWnd, &part, FALSE);
}

void CCustomListFormatWnd::OnMenuCommand(HMENU popup, UINT command) {
    if (!IsSelectionValid())
        return;
    Row& row = m_rows[static_cast<std::size_t>(m_selected)];
    const std::int32_t unit = UnitOfCommand(popup, command);
    if (!unit || !row.parameter)
        return;
    row.parameter->SetUnit(unit);
    InvalidateUnitPart(row);
    m_controller.SetModified();
}

// System 1 selects English units and any other number metric ones. A parameter without a
// counterpart (0), or already in the target unit, is skipped; the result is TRUE when at least one
// unit was changed.
BOOL CCustomListFormatWnd::SetUnitSystem(int system) {
    BOOL changed = FALSE;
    for (Row& row : m_rows) {
        if (!HasUnits(row.parameter))
            continue;
        const std::int32_t id = row.item->itemId;
        const std::int32_t target = system == 1 ? GetEnglishUnit(id) : GetMetricUnit(id);
        if (!target || target == row.parameter->currentUnit)
            continue;
        row.parameter->SetUnit(target);
        InvalidateUnitPart(row);
        changed = TRUE;
    }
    return changed;
}

HRESULT CCustomListFormatWnd::BeginPrint() {
    m_firstPage = true;
    m_lastPrinted = 0;
    m_pages.clear();
    return S_OK;
}

HRESULT CCustomListFormatWnd::EndPrint() {
    m_pages.clear();
    return S_OK;
}

// A page that was already laid out is drawn again from its record with the same rows. A new page
// starts after m_lastPrinted, so new pages must be asked for in ascending order after BeginPrint.
// With 45 rows and 20 to a page, the pages hold rows 0 to 19, 20 to 39 and 40 to 44.
HRESULT CCustomListFormatWnd::PrintPage(HDC dc, int page, const RECT* box, short shrink,
                                        short* pageState, int* usedBottom) {
    if (!box || !pageState || !usedBottom)
        return E_POINTER;
    const int count = static_cast<int>(m_rows.size());
    const auto known = m_pages.find(page);
    if (known != m_pages.end()) {
        *pageState = known->second.more;
        if (!known->second.valid) {
            *usedBottom = box->top;
            return S_OK;
        }
        m_printFirst = known->second.first;
        m_printLast = known->second.last;
    } else {
        const int logPixelsY = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
        // The pitch is converted from pixels to 1/1440 inch, the unit of the box: at 96 dpi one
        // pixel is 15 units. The box's y axis points up, hence top minus bottom for its height.
        const double pitch = logPixelsY > 0 ? (1440.0 / logPixelsY) * kRowPitch : 0;
        int perPage = pitch > 0 ? static_cast<int>((box->top - box->bottom - 10) / pitch) : 0;
        const int first = m_firstPage ? 0 : m_lastPrinted + 1;
        m_firstPage = false;
        if (count - first <= 0) {
            // Nothing (more) to print: this page ends the list, and prints
            // again the same way.
            m_pages[page] = PageRecord{false, first, first - 1, 0};
            *pageState = 0;
            *usedBottom = box->top;
            return S_OK;
        }
        // A page lower than one row still takes one, shrunk to fit, so that
        // the job ends.
        perPage = std::max(perPage, 1);
        m_printFirst = first;
        m_printLast = first + std::min(perPage, count - first) - 1;
        m_lastPrinted = m_printLast;
        // The page state is -1 while rows remain after this page and 0 on the last one.
        const PageRecord record{true, m_printFirst, m_printLast,
                                static_cast<short>(m_printLast < count - 1 ? -1 : 0)};
        m_pages[page] = record;
        *pageState = record.more;
    }
    short ignored = 0;
    *usedBottom = box->top;
    // The base reports its own page state, which knows nothing of the row ranges, so it goes into
    // a dummy and the recorded state stands.
    CDataFormatWnd::PrintPage(dc, page, box, shrink, &ignored, usedBottom);
    return S_OK;
}

} // namespace obdcontrol
