/*
 * Shows the decoded diagnostic values of the ECUs as a report list, one row per data item, and
 * keeps the cells in step with the newest frame. Data flows from the standard-format source list
 * through BuildShownItems into m_shownItems, then through BuildRows into report rows whose item
 * data points back at those entries, and UpdateValues fills the value and compare cells from the
 * current frame. The flags m_itemsBuilt, m_rowsBuilt, m_heightValid and m_widthValid say which
 * stage is still good, so clearing one makes the next RefreshList, UpdateValues or GetHeights redo
 * that stage. Frames are read under the data set's recursive lock, which nested calls take again.
 * Column widths and sorting come from the settings and the column record, and user changes are
 * stored there before the pane is told by posted messages. The same rows also feed the menus, the
 * CSV export and printing.
 */
#include "CurrentDataView.h"

#include "Subview.h"
#include "SubviewIds.h"

#include "obdcore/EngineeringUnits.h"
#include "obdcore/ResultFrame.h"
#include "obdcore/ValueTexts.h"
#include "obdshared/FormatHelpers.h"
#include "obdsnaplists/CsvWriter.h"

#include "kvatlwin/AxHost.h"

#include <algorithm>
#include <set>
#include <mutex>

namespace obdcontrol {

namespace {

// Texts of the list.
constexpr unsigned int kValueHeading = 246;
constexpr unsigned int kNotAvailable = 449;
constexpr unsigned int kSampleTime = 493;
constexpr unsigned int kFrameIndex = 494;
constexpr unsigned int kTimeFormat = 495;

// Menu 291's "Current Data" popup: its data format and units submenus.
constexpr int kFormatSubmenu = 6;
constexpr int kUnitsSubmenu = 7;
// The format commands are treated as a run of numbers: BuildContextMenu walks from 122 up to, but
// not including, 127, so these constants must keep their order with nothing foreign in between.
constexpr UINT kStandardListCommand = 121;
constexpr UINT kSplitLineCommand = 127;
constexpr UINT kMultiLineCommand = 128;
// The number of leading items in the units submenu that BuildContextMenu leaves in place;
// everything after them is rebuilt each time the menu is prepared.
constexpr int kUnitsKeptItems = 3;
// OnUnitsCommand accepts menu data from 1 to this value as a unit and ignores the rest.
constexpr std::int32_t kLastUnit = 56;

constexpr COLORREF kCellBackground = RGB(223, 235, 255);
constexpr COLORREF kTableColour = RGB(206, 224, 255);
constexpr int kMinimumHeight = 20;
constexpr DWORD kReportAltShading = 0x08;

// What CreateReport needs for one column. The heading is a text id, except for the two small
// values noted beside it, and minimum is in pixels like the widths.
struct ColumnSpec {
    unsigned int heading; // 0: the view's title; 1: "="
    DWORD format;
    int minimum;
};

// Indexed by the Column enumerators, just as m_show and m_columnId are, so an entry must sit at
// its enumerator's position. The minimum widths appear again as plain numbers in GetMinimumWidth
// and OnColumnResized and have to be changed together with these.
constexpr ColumnSpec kColumns[CCurrentDataView::kColumnCount] = {
    {IDS_SV_ECU_ID, 0x84002, 65},  {IDS_SV_ECU_TYPE, 0x84000, 100}, {1, 0x84000, 25},
    {0, 0x8084000, 150},           {IDS_SV_PID, 0x84002, 40},       {IDS_SV_ACRONYM, 0x84000, 90},
    {kValueHeading, 0x84001, 100}, {IDS_SV_UNITS, 0x84000, 75},
};

// The current-data column record: [0] modified, [1..6] parameter, value,
// units, acronym and PID widths and the parameter's user width, [7..11]
// the set flags of parameter, value, units, acronym and PID.
enum LayoutSlot : std::size_t {
    // The numbers are indexes into ColumnRecord().values, used by both ReadColumnLayout and
    // StoreColumnLayout; renumbering one gives existing records another meaning.
    kSlotModified = 0,
    kSlotParameter = 1,
    kSlotValue = 2,
    kSlotUnits = 3,
    kSlotAcronym = 4,
    kSlotPid = 5,
    kSlotParameterUser = 6,
    kSlotParameterSet = 7,
    kSlotValueSet = 8,
    kSlotUnitsSet = 9,
    kSlotAcronymSet = 10,
    kSlotPidSet = 11,
};

// Tells which items have a unit text. The other kinds get an empty units cell and are passed over
// by ApplyUnitSystem.
bool IsNumericKind(const CDdpInfo& info) {
    return info.dataType == kDdpFloat || info.dataType == kDdpInteger;
}

// Gives null when the frame has no entry for the ECU or the entry is of another type, so a caller
// must be ready for an ECU without current data in this frame.
const CCurrentDataSet* ValueSetOf(const CResultFrame& frame, std::uint32_t ecuId) {
    return dynamic_cast<const CCurrentDataSet*>(frame.FindEcuEntry(ecuId));
}

// The frame kind a request kind reads: current data for the current-data
// and drive-information lists, freeze frames for the freeze-frame list.
std::int32_t DataKindOf(int requestKind) {
    return requestKind == kKindFreezeFrame ? kKindFreezeFrame : kKindCurrentData;
}

// Moves and sizes a window while leaving its place in the Z order and the activation as they are,
// and without sending it WM_WINDOWPOSCHANGING.
void MoveQuietly(HWND window, const RECT& rc) {
    ::SetWindowPos(window, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

} // namespace

// The colour has to be set before the base class draws, since that call puts out the text. A row
// without item data, such as one for an ECU with nothing to show, keeps the normal colour.
int CCurrentDataReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    const auto* data = reinterpret_cast<const CDataItem*>(GetItemData(item->item));
    if (data && !data->supported)
        ::SetTextColor(hdc, CCurrentDataView::kUnsupportedColour);
    return CReportCtrl::DrawCellText(hdc, rect, item);
}

CCurrentDataView::CCurrentDataView(kvatl::CMessageMap* owner, const CSnaplistConfigBase& viewRecord,
                                   ISubviewController& controller, CObdDataSet& dataSet, HWND pane,
                                   CSubview* subviewLink, int live, int requestKind,
                                   std::uint32_t ecuId, CCurrentDataColumnLayout* listSettings,
                                   CFormatItemLists* items, CWString title, CWString emptyEcuText)
    : CDataListViewBase(owner, viewRecord, controller, dataSet, pane, subviewLink, live,
                        requestKind, ecuId, listSettings, std::move(title)),
      m_sourceLists(items), m_emptyEcuText(std::move(emptyEcuText)),
      m_notAvailableText(kNotAvailable) {
    // Minus one marks a column that is not in the report. Id 0 is a real column, so zero-filled
    // ids would point at the first one.
    std::fill(std::begin(m_columnId), std::end(m_columnId), -1);
    // Comparing needs at least two ECUs and is left out for freeze frames. ReadColumnSwitches does
    // not touch this switch, so the decision made here outlasts every rebuild of the report.
    m_show[kCompareColumn] = m_ecus.Count() >= 2 && requestKind != kKindFreezeFrame;
    ReadColumnSwitches();
    ReadColumnLayout();
}

CCurrentDataView::~CCurrentDataView() {
    // Destroying the window can already run DestroyReport through WM_DESTROY. The second call
    // below is harmless then, because it tests m_report first.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyReport();
}

// Turns a result of CompareWithOtherEcus into the cell's text. Codes without a symbol, among them
// 4 for nothing to compare with, give a blank, so the cell is cleared when a comparison falls
// away.
const wchar_t* CCurrentDataView::CompareSymbol(int result) {
    switch (result) {
    case 1:
        return L"=";
    case 2:
        return L"<";
    case 3:
        return L">";
    case 5:
        return L"!";
    default:
        return L" ";
    }
}

// ---- Column settings.

void CCurrentDataView::ReadColumnSwitches() {
    // The parameter, value and units columns are shown in every setting. PID and acronym share the
    // detail switch, which also selects long or short names in BuildRows.
    m_show[kEcuIdColumn] = m_settings.showEcuIdColumn != 0;
    m_show[kEcuTypeColumn] = m_settings.showEcuTypeColumn != 0;
    m_show[kPidColumn] = m_show[kAcronymColumn] = m_settings.showDetail != 0;
    m_show[kParameterColumn] = m_show[kValueColumn] = m_show[kUnitsColumn] = TRUE;
}

void CCurrentDataView::ReadColumnLayout() {
    // Overwrites the width members with the stored ones, so a width changed in the members alone
    // is lost here. The two ECU columns come from the view settings and the others from the column
    // record.
    std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
    m_settings.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
    m_ecuIdWidth = idW;
    m_ecuTypeWidth = typeW;
    m_ecuIdWidthSet = idSet;
    m_ecuTypeWidthSet = typeSet;
    const auto& v = ColumnRecord().values;
    m_parameterWidth = v[kSlotParameter];
    m_valueWidth = v[kSlotValue];
    m_unitsWidth = v[kSlotUnits];
    m_acronymWidth = v[kSlotAcronym];
    m_pidWidth = v[kSlotPid];
    m_parameterUserWidth = v[kSlotParameterUser];
    m_parameterWidthSet = v[kSlotParameterSet];
    m_valueWidthSet = v[kSlotValueSet];
    m_unitsWidthSet = v[kSlotUnitsSet];
    m_acronymWidthSet = v[kSlotAcronymSet];
    m_pidWidthSet = v[kSlotPidSet];
}

void CCurrentDataView::StoreEcuColumnWidths() {
    m_settings.SetEcuColumnWidths(m_ecuIdWidth, m_ecuTypeWidth, m_ecuIdWidthSet, m_ecuTypeWidthSet);
}

void CCurrentDataView::StoreColumnLayout() {
    CCurrentDataColumnLayout& record = ColumnRecord();
    auto& v = record.values;
    bool changed = false;
    // Writes a slot only when it differs. BuildRows calls this on each full build, and without the
    // test the record would be marked as modified although nobody changed a width.
    auto store = [&](int slot, int value) {
        if (v[slot] != value) {
            v[slot] = value;
            changed = true;
        }
    };
    // A parameter width nobody dragged fills what the others leave at the
    // window's width of the moment; a record shown at another width keeps
    // what it held.
    if (m_parameterWidthSet)
        store(kSlotParameter, m_parameterWidth);
    store(kSlotValue, m_valueWidth);
    store(kSlotUnits, m_unitsWidth);
    store(kSlotAcronym, m_acronymWidth);
    store(kSlotPid, m_pidWidth);
    store(kSlotParameterUser, m_parameterUserWidth);
    store(kSlotParameterSet, m_parameterWidthSet);
    store(kSlotValueSet, m_valueWidthSet);
    store(kSlotUnitsSet, m_unitsWidthSet);
    store(kSlotAcronymSet, m_acronymWidthSet);
    store(kSlotPidSet, m_pidWidthSet);
    if (changed)
        record.Modified() = 1;
}

int CCurrentDataView::WidthOf(Column c) const {
    switch (c) {
    case kEcuIdColumn:
        return m_ecuIdWidth;
    case kEcuTypeColumn:
        return m_ecuTypeWidth;
    case kCompareColumn:
        return m_compareWidth;
    case kParameterColumn:
        return m_parameterWidth;
    case kPidColumn:
        return m_pidWidth;
    case kAcronymColumn:
        return m_acronymWidth;
    case kValueColumn:
        // A width set by the user wins. Otherwise the column is as wide as the widest value met so
        // far: a stored 100 with a fitted 160 gives 160, while a user-set 100 stays 100.
        return m_valueWidthSet ? m_valueWidth : std::max(m_valueWidth, m_valueFitWidth);
    case kUnitsColumn:
        return m_unitsWidth;
    default:
        return 0;
    }
}

// Gives the parameter column the room the others leave, but at least 150. With a total of 800, a
// scroll bar of 17 and all columns at their standard widths, fixed is 100 + 75 + 150 + 320 = 645,
// spare is 138 and the column becomes 288. A width set by the user is taken as it is, whatever the
// total.
void CCurrentDataView::ComputeParameterWidth(int totalWidth) {
    if (m_parameterWidthSet) {
        m_parameterWidth = m_parameterUserWidth;
        return;
    }
    // The 150 is the parameter column's own minimum. It is counted as taken here and added back
    // below, so spare is what exceeds that minimum.
    int fixed = WidthOf(kValueColumn) + m_unitsWidth + 150;
    for (Column c : {kEcuIdColumn, kEcuTypeColumn, kCompareColumn, kAcronymColumn, kPidColumn}) {
        if (m_show[c])
            fixed += WidthOf(c);
    }
    const int spare = totalWidth - m_scrollBarWidth - fixed;
    m_parameterWidth = spare > 0 ? 150 + spare : 150;
}

// Adds up the shown columns, each with its user width if one was set and its standard width if
// not. With all eight shown and none set that is 65 + 100 + 25 + 150 + 100 + 75 + 90 + 40 = 645.
// The switches and widths are read anew first, so the answer follows settings changed since the
// last build.
int CCurrentDataView::GetMinimumWidth() {
    ReadColumnLayout();
    ReadColumnSwitches();
    int sum = 0;
    const auto add = [&](Column c, BOOL set, int width, int standard) {
        if (m_show[c])
            sum += set ? width : standard;
    };
    add(kEcuIdColumn, m_ecuIdWidthSet, m_ecuIdWidth, 65);
    add(kEcuTypeColumn, m_ecuTypeWidthSet, m_ecuTypeWidth, 100);
    add(kCompareColumn, FALSE, 0, 25);
    add(kParameterColumn, m_parameterWidthSet, m_parameterUserWidth, 150);
    add(kValueColumn, m_valueWidthSet, m_valueWidth, 100);
    add(kUnitsColumn, m_unitsWidthSet, m_unitsWidth, 75);
    add(kAcronymColumn, m_acronymWidthSet, m_acronymWidth, 90);
    add(kPidColumn, m_pidWidthSet, m_pidWidth, 40);
    return sum;
}

// Measures the value cell as drawn. Zero for a missing column or a failed measurement is smaller
// than any column width, so FitValueColumn then leaves things alone.
int CCurrentDataView::WidestValue(int row) {
    RECT rc{};
    if (m_columnId[kValueColumn] < 0 ||
        !m_report->GetCellContentWidth(row, m_columnId[kValueColumn], &rc, false))
        return 0;
    return rc.right - rc.left;
}

// Values such as "OBD and OBD II" or a list of oxygen sensors are wider
// than the column's stored width; cut off they read as something else.
void CCurrentDataView::FitValueColumn(int widest) {
    if (m_valueWidthSet || !m_report || widest <= WidthOf(kValueColumn))
        return;
    m_valueFitWidth = widest;
    ComputeParameterWidth(m_clientRect.right - m_clientRect.left);
    SetColumnWidths();
    ::InvalidateRect(m_report->m_hWnd, nullptr, FALSE);
}

void CCurrentDataView::SetColumnWidths() {
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_columnId[c] >= 0)
            m_report->SetColumnWidth(m_columnId[c], WidthOf(static_cast<Column>(c)));
    }
}

// ---- The report control.

HFONT CCurrentDataView::ListFont() {
    // Created on first use and kept for later reports, so that RecreateReport does not make a font
    // each time. The negative height asks for a character height of 13 rather than a cell height.
    if (!m_listFont) {
        m_listFont.reset(::CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                                       VARIABLE_PITCH | FF_SWISS, L"Verdana"));
    }
    return m_listFont.get();
}

void CCurrentDataView::CreateReport() {
    // Does nothing without a window to be the parent or when a report already exists; a caller
    // that wants new columns must destroy the old report first, as RecreateReport does.
    if (!m_hWnd || m_report)
        return;
    auto report = std::make_unique<CCurrentDataReportCtrl>(this);
    if (!report->Create(m_hWnd, m_clientRect, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | WS_TABSTOP |
                            kReportAltShading,
                        0, kReportId))
        return;
    // Ownership passes to the member only after Create succeeded, so a non-null m_report stands
    // for a control that was really created.
    m_report = std::move(report);
    m_report->SetBackgroundColor(kCellBackground);
    m_report->AddColor(kTableColour);
    std::fill(std::begin(m_columnId), std::end(m_columnId), -1);
    int id = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_show[c])
            continue;
        const ColumnSpec& spec = kColumns[c];
        ReportColumn column;
        column.format = spec.format;
        column.caption = spec.heading == 0   ? m_title
                         : spec.heading == 1 ? CWString(L"=")
                                             : CWString(spec.heading);
        column.width = WidthOf(static_cast<Column>(c));
        column.minWidth = spec.minimum;
        // Ids are handed out without gaps to the columns that were inserted. With only parameter,
        // value and units shown they get 0, 1 and 2, and the others stay at -1, which is why cells
        // are addressed through m_columnId and not through the enumerator.
        if (m_report->InsertColumn(id, column) < 0)
            continue;
        m_columnId[c] = id++;
    }
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_columnId[c] >= 0)
            m_report->ActivateColumn(m_columnId[c], m_columnId[c]);
    }
    // The header is a window of its own and needs the font sent separately. The view keeps owning
    // the font, so it must outlive both windows.
    const WPARAM font = reinterpret_cast<WPARAM>(ListFont());
    ::SendMessageW(m_report->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_report->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    m_report->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_emptyEcuText.c_str()));
}

// Destroys the window before the object that handles its messages. The rows go with it, so
// m_rowsBuilt is cleared and the next UpdateValues fills the new report.
void CCurrentDataView::DestroyReport() {
    if (m_report && m_report->m_hWnd && ::IsWindow(m_report->m_hWnd))
        ::DestroyWindow(m_report->m_hWnd);
    m_report.reset();
    m_rowsBuilt = FALSE;
}

void CCurrentDataView::RecreateReport() {
    // The old report goes first because its rows hold pointers to entries of m_shownItems, which
    // BuildShownItems may clear. Switches and widths must be read before CreateReport, which takes
    // both from the members.
    DestroyReport();
    ReadColumnSwitches();
    ReadColumnLayout();
    BuildShownItems();
    CreateReport();
}

// ---- Items and rows.

bool CCurrentDataView::IsInOtherFormat(const CDataItem& item) const {
    // An item that is in one of the lists from custom list to multi-line is left out of this list,
    // so BuildShownItems drops it. Without source lists nothing counts as shown elsewhere.
    if (!m_sourceLists)
        return false;
    for (int kind = kFormatCustomList; kind <= kFormatMultiLine; ++kind) {
        const CFormatItemList* list = m_sourceLists->GetList(kind);
        if (list && list->items.ContainsKey(item.ecuId, item.itemId))
            return true;
    }
    return false;
}

void CCurrentDataView::BuildShownItems() {
    // The early return keeps the entries, and with them the pointers held by rows and the last
    // values shown, until InvalidateLayout asks for a new selection.
    if (m_itemsBuilt)
        return;
    m_shownItems.Clear();
    const CFormatItemList* source =
        m_sourceLists ? m_sourceLists->GetList(kFormatStandardList) : nullptr;
    if (source) {
        for (const auto& item : source->items.Items()) {
            // An item may come without its ECU record; it is then looked up by id. If that fails
            // too, the item is skipped.
            CEcuRecord* ecu = item->ecu ? item->ecu : m_ecus.Find(item->ecuId);
            if (!ecu || !ecu->includedInViews)
                continue;
            // A freeze-frame list belongs to a single ECU: items of other ECUs are dropped, and so
            // is everything when this ECU has no freeze frame.
            if (m_requestKind == kKindFreezeFrame &&
                (ecu->ecuId != m_ecuId || !ecu->hasFreezeFrame))
                continue;
            if (!item->supported && !m_settings.showUnsupported)
                continue;
            if (IsInOtherFormat(*item))
                continue;
            m_shownItems.Add(ecu, item->itemId, item->supported);
        }
    }
    m_itemsBuilt = TRUE;
    // Existing rows point at the entries just cleared, so they have to be rebuilt before they are
    // used again.
    m_rowsBuilt = FALSE;
}

// Null for a missing report or for a row without a data item. Callers test for it, because
// BuildRows also adds rows that merely name an ECU.
CDataItem* CCurrentDataView::RowItem(int item) {
    return m_report ? reinterpret_cast<CDataItem*>(m_report->GetItemData(item)) : nullptr;
}

// Works in two modes. With measureOnly it computes m_height for the given width and leaves the
// rows as they are; otherwise it takes the width from the window, replaces all rows, sorts them
// and turns drawing back on. Both modes run through the same loop, so the measured height matches
// the rows built later.
void CCurrentDataView::BuildRows(int width, BOOL measureOnly) {
    if (!m_report) {
        m_heightValid = FALSE;
        m_height = 0;
        return;
    }
    if (!measureOnly) {
        // Drawing stays off until the rows are complete and sorted. It is turned on again near the
        // end, so a return added in between would have to do that as well.
        m_report->SetRedraw(false);
        m_report->DeleteAllItems();
        m_rowEcus.clear();
        ::GetClientRect(m_hWnd, &m_clientRect);
        width = m_clientRect.right - m_clientRect.left;
    }
    // Must come before any measuring, since names are wrapped at m_parameterWidth and their height
    // depends on it.
    ComputeParameterWidth(width);
    if (!measureOnly) {
        StoreColumnLayout();
        SetColumnWidths();
    }
    // Stands in for the header's height when there is no header or it has no height yet.
    int total = 20;
    if (CReportHeaderCtrl* header = m_report->GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        if (hr.bottom - hr.top > 0)
            total = hr.bottom - hr.top;
    }
    int rowMax = 0;
    const int normal = m_report->GetRowHeight();
    const bool keyed = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    int rows = 0;

    // Adds one row's height, which is that of the wrapped name but not less than a normal row, and
    // remembers the tallest row for the spare room added at the end.
    const auto measure = [&](const CWString& text) {
        const int h =
            std::max(m_report->MeasureTextHeight(text.c_str(), m_parameterWidth, true), normal);
        total += h;
        rowMax = std::max(rowMax, h);
    };
    // Text for a column that is not shown is dropped here, so the code below can fill every column
    // without asking.
    const auto cell = [&](int item, Column c, const wchar_t* text) {
        if (m_columnId[c] >= 0)
            m_report->SetItemText(item, m_columnId[c], text);
    };

    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        // The walk over the ECUs is finished before the work starts. GetNextOther takes no
        // position, so a second walk begun inside the loop could disturb this one.
        std::vector<CEcuRecord*> order;
        for (CEcuRecord* e = m_ecus.GetFirstEx(); e; e = m_ecus.GetNextOther())
            order.push_back(e);
        for (CEcuRecord* ecu : order) {
            if (m_requestKind == kKindFreezeFrame && ecu->ecuId != m_ecuId)
                continue;
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            typeText = ecu->description;
            int n = 0;
            for (const auto& item : m_shownItems.Items()) {
                if (item->ecuId != ecu->ecuId)
                    continue;
                ++n;
                const CDdpInfo* info = GetDataItem(item->itemId);
                CWString name;
                if (info) {
                    if (m_settings.showDetail)
                        info->GetLongName(name);
                    else
                        info->GetShortName(name);
                }
                measure(name);
                ++rows;
                if (measureOnly)
                    continue;
                const int row = m_report->AddItem(L"");
                if (row < 0)
                    continue;
                m_report->SetItemData(row, reinterpret_cast<LPARAM>(item.get()));
                // With one ECU and no sort key the ECU texts stand on its first row only. Sorting
                // can move any row to the top, and several ECUs mix, so in those cases each row
                // carries them.
                const bool label = n == 1 || keyed || manyEcus;
                cell(row, kEcuIdColumn, label ? idText.c_str() : L"");
                cell(row, kEcuTypeColumn, label ? typeText.c_str() : L"");
                // Indexed by the item number AddItem returned, not by the position on screen, and
                // unlabelled rows keep empty texts. Export uses this table when the ECU columns
                // are hidden.
                if (m_rowEcus.size() <= static_cast<size_t>(row))
                    m_rowEcus.resize(static_cast<size_t>(row) + 1);
                if (label)
                    m_rowEcus[static_cast<size_t>(row)] = {idText, typeText};
                cell(row, kCompareColumn, L"");
                cell(row, kParameterColumn, name.c_str());
                if (info) {
                    wchar_t pid[8];
                    ::swprintf(pid, 8, L"$%2.2X", static_cast<unsigned int>(info->pid));
                    cell(row, kPidColumn, pid);
                    cell(row, kAcronymColumn, info->acronym.c_str());
                }
                // UpdateValues skips unsupported items, so their text has to be set here.
                // Supported ones start blank and are filled from the next frame.
                cell(row, kValueColumn, item->supported ? L"" : m_notAvailableText.c_str());
                CWString unit;
                if (info && IsNumericKind(*info))
                    info->GetUnitText(unit);
                cell(row, kUnitsColumn, unit.c_str());
            }
            // With several ECUs, one that has no items still gets a row with its name and the
            // empty text, provided an ECU column is there to show whose row it is. This row gets
            // no item data.
            if (n == 0 && manyEcus && (m_show[kEcuIdColumn] || m_show[kEcuTypeColumn]) &&
                ecu->includedInViews) {
                measure(m_emptyEcuText);
                ++rows;
                if (measureOnly)
                    continue;
                const int row = m_report->AddItem(L"");
                if (row < 0)
                    continue;
                cell(row, kEcuIdColumn, idText.c_str());
                cell(row, kEcuTypeColumn, typeText.c_str());
                cell(row, kParameterColumn, m_emptyEcuText.c_str());
            }
        }
    }
    // An empty list still reserves one normal row below its header.
    if (rows == 0 && rowMax == 0)
        rowMax = normal;
    // One more row of the tallest kind is added as spare room. A header of 20 and rows of 18, 18
    // and 34 make 90, and 34 more give 124.
    m_height = std::max(total + rowMax, kMinimumHeight);
    m_heightValid = TRUE;
    if (measureOnly)
        return;
    if (m_report->GetItemCount() > 0)
        m_report->RecalcTotalHeight();
    ApplySort();
    ::ShowWindow(m_report->m_hWnd, SW_SHOW);
    m_report->SetRedraw(true);
    MoveQuietly(m_report->m_hWnd, m_clientRect);
    ::InvalidateRect(m_report->m_hWnd, nullptr, FALSE);
    m_rowsBuilt = TRUE;
    // The new cells are blank while the items remember their last raw values. Without forcing, an
    // unchanged value would count as already shown and its cell would stay empty.
    m_forceUpdate = TRUE;
}

// Sort keys 1, 2 and 3 stand for ECU id, ECU type and parameter, the same numbers OnColumnClick
// posts. Any other key, or a hidden column, gives -1; as primary key that leaves the rows in build
// order.
void CCurrentDataView::ApplySort() {
    if (!m_settings.primarySortKey || m_report->GetItemCount() <= 1)
        return;
    const auto columnOf = [&](std::int32_t key) {
        switch (key) {
        case 1:
            return m_columnId[kEcuIdColumn];
        case 2:
            return m_columnId[kEcuTypeColumn];
        case 3:
            return m_columnId[kParameterColumn];
        default:
            return -1;
        }
    };
    const int primary = columnOf(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_report->m_secondaryColumn = columnOf(m_settings.secondarySortKey);
    m_report->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_report->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

// ---- Values.

int CCurrentDataView::CompareWithOtherEcus(const CResultFrame& frame, const CDataItem& item,
                                           double value, const CDdpInfo& info) {
    // In a unit other than the default, both sides are fetched with GetItemNumericValue, including
    // the item's own value, which replaces the one passed in. Comparing a converted number with an
    // unconverted one would give a false difference.
    const bool converted = info.currentUnit != info.defaultUnit;
    const auto numeric = [&](const CCurrentDataSet* set, bool& present, double& v) {
        if (converted) {
            GetItemNumericValue(item.itemId, set, info, present, v);
        } else {
            std::uint32_t raw = 0;
            FormatItemValueText(item.itemId, set, info, present, raw, nullptr, v);
        }
    };
    if (converted) {
        bool present = false;
        numeric(ValueSetOf(frame, item.ecuId), present, value);
    }
    // Stays 4 when no other ECU has both this item and a data set in the frame. Otherwise the last
    // ECU looked at decides, except that the first less or greater result ends the search: results
    // 1, then 3, give 3.
    int result = 4;
    for (CEcuRecord* other : m_ecus.Records()) {
        if (other->ecuId == item.ecuId || !other->HasDdp(item.itemId))
            continue;
        const CCurrentDataSet* set = ValueSetOf(frame, other->ecuId);
        if (!set)
            continue;
        bool present = false;
        double otherValue = 0;
        numeric(set, present, otherValue);
        // The other ECU offers the item but has no value in this frame, which is shown as "!".
        if (!present) {
            result = 5;
            continue;
        }
        result = CompareDdpValues(info, value, otherValue);
        if (result == 2 || result == 3)
            break;
    }
    return result;
}

// Builds whatever is still missing and then writes just the cells whose content changed. The lock
// may already be held by UpdateIfNewFrame and is taken again by BuildRows, so the mutex has to be
// recursive.
void CCurrentDataView::UpdateValues() {
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    if (!m_itemsBuilt)
        BuildShownItems();
    // The width passed is of no account, because a full build reads it from the window.
    if (!m_rowsBuilt)
        BuildRows(0, FALSE);
    if (!m_report)
        return;
    // Leaving here without a frame keeps m_forceUpdate set, so the first frame that arrives fills
    // all the cells.
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (!frame)
        return;
    const int rows = m_report->GetRowCount();
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        // After sorting, the position on screen and the item number differ; cell texts and item
        // data go by item number.
        const int row = m_report->GetItemOfRow(r);
        CDataItem* item = RowItem(row);
        if (!item || !item->supported)
            continue;
        const CDdpInfo* info = GetDataItem(item->itemId);
        if (!info)
            continue;
        bool present = false;
        std::uint32_t raw = 0;
        CWString text;
        double value = 0;
        FormatItemValueText(item->itemId, ValueSetOf(*frame, item->ecuId), *info, present, raw,
                            &text, value);
        // A raw value of zero arriving first can equal the remembered one, so a value that has
        // just become present counts as changed too.
        const bool valueChanged = static_cast<std::int32_t>(raw) != item->lastRawValue ||
                                  (present && !item->lastValuePresent) || m_forceUpdate;
        item->lastValuePresent = present ? 1 : 0;
        bool compareChanged = false;
        int result = 0;
        if (m_show[kCompareColumn]) {
            result = present ? CompareWithOtherEcus(*frame, *item, value, *info) : 4;
            // Rows built anew have an empty compare cell: forced, it is filled.
            compareChanged =
                m_forceUpdate || item->lastCompareResult == 0 || item->lastCompareResult != result;
            item->lastCompareResult = result;
        }
        if (valueChanged) {
            item->lastRawValue = static_cast<std::int32_t>(raw);
            m_report->SetItemText(row, m_columnId[kValueColumn], text.c_str());
            widest = std::max(widest, WidestValue(row));
        }
        if (compareChanged && m_columnId[kCompareColumn] >= 0)
            m_report->SetItemText(row, m_columnId[kCompareColumn], CompareSymbol(result));
    }
    // Done once after the loop with the widest changed value, so the columns are laid out again at
    // most once per update.
    FitValueColumn(widest);
    m_forceUpdate = FALSE;
    m_lastTick = frame->timeStamp;
}

void CCurrentDataView::UpdateIfNewFrame() {
    // A forced update must not wait for a new time stamp, as the frame may be the same one while
    // the cells or units changed.
    if (m_forceUpdate) {
        UpdateValues();
        return;
    }
    // Held across the test and the update, so the frame that was found new is not replaced before
    // its values are shown.
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (frame && frame->timeStamp != m_lastTick)
        UpdateValues();
}

// Rewrites one row without comparing it with what was shown before. It is meant for a unit change,
// where the raw value stays the same and UpdateValues would see no difference; the units cell is
// renewed for the same reason.
void CCurrentDataView::UpdateRow(int row) {
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    CDataItem* item = RowItem(row);
    if (!item || !item->supported)
        return;
    const CDdpInfo* info = GetDataItem(item->itemId);
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (!info || !frame)
        return;
    bool present = false;
    std::uint32_t raw = 0;
    CWString text;
    double value = 0;
    FormatItemValueText(item->itemId, ValueSetOf(*frame, item->ecuId), *info, present, raw, &text,
                        value);
    item->lastValuePresent = present ? 1 : 0;
    item->lastRawValue = static_cast<std::int32_t>(raw);
    m_report->SetItemText(row, m_columnId[kValueColumn], text.c_str());
    FitValueColumn(WidestValue(row));
    if (IsNumericKind(*info)) {
        CWString unit;
        info->GetUnitText(unit);
        if (m_columnId[kUnitsColumn] >= 0)
            m_report->SetItemText(row, m_columnId[kUnitsColumn], unit.c_str());
    }
}

// ---- Units, selection and menus.

BOOL CCurrentDataView::ApplyUnitSystem(int system) {
    if (!m_rowsBuilt || !m_report || m_report->GetItemCount() == 0)
        return FALSE;
    BOOL changed = FALSE;
    // Every ECU's row of a DDP shares its description: the rows after the
    // first one that switched it are shown anew too.
    std::set<std::int32_t> switched;
    const int rows = m_report->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        const int row = m_report->GetItemOfRow(r);
        CDataItem* item = RowItem(row);
        if (!item || !item->supported)
            continue;
        auto it = m_catalog.find(item->itemId);
        if (it == m_catalog.end() || !IsNumericKind(*it->second))
            continue;
        CDdpInfo& info = *it->second;
        // System 1 selects the English unit and any other number the metric one. A target of 0
        // leaves the item's unit alone.
        const std::int32_t target =
            system == 1 ? GetEnglishUnit(item->itemId) : GetMetricUnit(item->itemId);
        if (target != 0 && target != info.currentUnit) {
            info.SetUnit(target);
            switched.insert(item->itemId);
        }
        // Take two ECUs showing the same item: the first row switches the shared description, so
        // for the second the target already equals the current unit. The set still gets that row
        // redrawn.
        if (switched.count(item->itemId) != 0) {
            UpdateRow(row);
            changed = TRUE;
        }
    }
    return changed;
}

void CCurrentDataView::GetSelectionState(int* anySelected, int* anyGraphable) {
    *anySelected = 0;
    *anyGraphable = 0;
    if (!m_report)
        return;
    for (int row = m_report->GetFirstSelectedItem(); row >= 0;
         row = m_report->GetNextSelectedItem(row)) {
        *anySelected = 1;
        const CDataItem* item = RowItem(row);
        const CDdpInfo* info = item ? GetDataItem(item->itemId) : nullptr;
        // One item that can be charted settles both answers, so the rest of the selection need not
        // be looked at.
        if (info && info->CanChart()) {
            *anyGraphable = 1;
            return;
        }
    }
}

void CCurrentDataView::CopySelection(CDataItemList& out) {
    // Cleared before the report is tested, so the caller gets an empty list and not its old
    // content when there is no report.
    out.Clear();
    if (!m_report)
        return;
    for (int row = m_report->GetFirstSelectedItem(); row >= 0;
         row = m_report->GetNextSelectedItem(row)) {
        if (const CDataItem* item = RowItem(row))
            out.AddCopy(*item);
    }
}

void CCurrentDataView::BuildContextMenu(HMENU popup) {
    const bool anySelected = m_report && m_report->GetSelectedCount() > 0;
    if (HMENU formats = ::GetSubMenu(popup, kFormatSubmenu)) {
        ::EnableMenuItem(formats, kStandardListCommand, MF_BYCOMMAND | MF_GRAYED);
        // The commands from 122 to 126 need just a selection; the two line formats below need a
        // snaplist view as well.
        for (UINT id = kStandardListCommand + 1; id < kSplitLineCommand; ++id)
            ::EnableMenuItem(formats, id, MF_BYCOMMAND | (anySelected ? MF_ENABLED : MF_GRAYED));
        const bool lines = anySelected && m_viewRecord.mode == kConfigModeSnaplist;
        for (UINT id : {kSplitLineCommand, kMultiLineCommand})
            ::EnableMenuItem(formats, id, MF_BYCOMMAND | (lines ? MF_ENABLED : MF_GRAYED));
    }

    // A unit choice needs every selected row to offer the same alternatives.
    const std::int32_t* units = nullptr;
    bool choice = anySelected;
    bool sameUnit = true;
    std::int32_t commonUnit = 0;
    bool first = true;
    if (m_report) {
        for (int row = m_report->GetFirstSelectedItem(); choice && row >= 0;
             row = m_report->GetNextSelectedItem(row)) {
            const CDataItem* item = RowItem(row);
            const CDdpInfo* info = item ? GetDataItem(item->itemId) : nullptr;
            const std::int32_t* list = item ? GetAlternativeUnits(item->itemId) : nullptr;
            if (!item || !item->supported || !info || !list) {
                choice = false;
                break;
            }
            // The first selected row sets the list and unit that later rows are held against.
            // Different units do not rule out a choice as long as the lists of alternatives agree.
            if (first) {
                units = list;
                commonUnit = info->currentUnit;
                first = false;
            } else {
                if (!SameUnitList(units, list))
                    choice = false;
                if (info->currentUnit != commonUnit)
                    sameUnit = false;
            }
        }
    }
    HMENU unitsMenu = ::GetSubMenu(popup, kUnitsSubmenu);
    if (!unitsMenu)
        return;
    // Removes the choices of the previous call from the end, so they do not pile up when the same
    // popup is used again.
    while (::GetMenuItemCount(unitsMenu) > kUnitsKeptItems)
        ::DeleteMenu(unitsMenu, static_cast<UINT>(::GetMenuItemCount(unitsMenu) - 1),
                     MF_BYPOSITION);
    int added = 0;
    if (choice && units) {
        // The list of units ends with 0. If all selected rows have the same unit, that one is left
        // out: alternatives 5, 6 and current unit 5 offer just 6, while rows in 5 and 6 together
        // offer both.
        for (const std::int32_t* u = units; *u != 0 && added < kMaxUnitChoices; ++u) {
            if (sameUnit && *u == commonUnit)
                continue;
            const CWString name = GetUnitName(*u);
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof(mi);
            mi.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
            mi.fType = MFT_STRING;
            mi.wID = kFirstUnitCommand + static_cast<UINT>(added);
            // The unit travels in the item's data, since the command id merely tells the position.
            // OnUnitsCommand reads it back, so it needs the same popup with these items still in
            // it.
            mi.dwItemData = static_cast<ULONG_PTR>(*u);
            mi.dwTypeData = const_cast<wchar_t*>(name.c_str());
            ::InsertMenuItemW(unitsMenu, static_cast<UINT>(::GetMenuItemCount(unitsMenu)), TRUE,
                              &mi);
            ++added;
        }
    }
    if (added == 0)
        ::AppendMenuW(unitsMenu, MF_STRING | MF_GRAYED | MF_DISABLED, 0, m_noUnitText.c_str());
}

// Applies the unit chosen in the menu BuildContextMenu filled to every selected row with a catalog
// entry, and reports the change to the controller once.
void CCurrentDataView::OnUnitsCommand(HMENU popup, UINT command) {
    HMENU unitsMenu = popup ? ::GetSubMenu(popup, kUnitsSubmenu) : nullptr;
    if (!unitsMenu || !m_report)
        return;
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_DATA;
    // FALSE makes the lookup go by command id instead of by position.
    if (!::GetMenuItemInfoW(unitsMenu, command, FALSE, &mi))
        return;
    const auto unit = static_cast<std::int32_t>(mi.dwItemData);
    if (unit < 1 || unit > kLastUnit)
        return;
    bool changed = false;
    for (int row = m_report->GetFirstSelectedItem(); row >= 0;
         row = m_report->GetNextSelectedItem(row)) {
        const CDataItem* item = RowItem(row);
        if (!item)
            continue;
        auto it = m_catalog.find(item->itemId);
        if (it == m_catalog.end())
            continue;
        it->second->SetUnit(unit);
        UpdateRow(row);
        changed = true;
    }
    if (changed)
        m_controller.SetModified();
}

// ---- Layout protocol with the subview.

void CCurrentDataView::SetExtent(int width, int height) {
    // The cached height belongs to the old extent, so it is dropped; the rows themselves are not
    // touched here.
    m_clientRect = RECT{0, 0, width, height};
    m_heightValid = FALSE;
}

// Takes the cheapest way to a height: the cached one, then the old one revalidated for an
// unchanged width, and last a new report that is merely measured. After that last way the report
// has no rows, and the next RefreshList or UpdateValues fills it. Both outputs get the same value
// and either may be null.
void CCurrentDataView::GetHeights(int width, int* first, int* second) {
    if (m_heightValid && m_rowsBuilt && m_itemsBuilt) {
        // the cached height
    } else if (m_rowsBuilt && m_itemsBuilt && m_widthValid && m_width == width) {
        m_heightValid = TRUE;
    } else {
        RecreateReport();
        BuildRows(width, TRUE);
    }
    m_width = width;
    m_widthValid = TRUE;
    if (first)
        *first = m_height;
    if (second)
        *second = m_height;
}

// Remembers in m_widthValid whether the height was good until now. If it was, GetHeights can take
// it back for the same width without measuring; a second call in a row clears that chance.
BOOL CCurrentDataView::MarkHeightStale() {
    const BOOL previous = m_heightValid;
    m_widthValid = previous;
    m_heightValid = FALSE;
    return previous;
}

void CCurrentDataView::InvalidateLayout() {
    m_heightValid = m_itemsBuilt = m_rowsBuilt = m_widthValid = FALSE;
}

// A stale height or selection calls for a new report; missing rows alone are filled into the
// present one. UpdateValues builds the rows, which makes the height valid again.
void CCurrentDataView::RefreshList() {
    if (!m_heightValid || !m_itemsBuilt) {
        RecreateReport();
        m_rowsBuilt = FALSE;
    }
    if (!m_rowsBuilt)
        UpdateValues();
}

void CCurrentDataView::ForceUpdate() {
    m_forceUpdate = TRUE;
    UpdateValues();
}

void CCurrentDataView::RebuildList() {
    // Clearing every flag first makes RefreshList choose the items anew too, not just the rows.
    InvalidateLayout();
    RefreshList();
}

void CCurrentDataView::ApplyColumnWidths() {
    if (!m_report)
        return;
    m_report->SetRedraw(false);
    // Works from the width members as they stand, without reading the settings again. The
    // parameter width comes first, because it is both stored and applied below.
    ComputeParameterWidth(m_clientRect.right - m_clientRect.left);
    StoreColumnLayout();
    SetColumnWidths();
    m_report->SetRedraw(true);
    ::InvalidateRect(m_report->m_hWnd, nullptr, FALSE);
}

void CCurrentDataView::OnSize() {
    // Refreshing can create and move windows; the flag makes a size message arriving meanwhile
    // return at once instead of starting a second rebuild.
    if (!m_report || m_inSize)
        return;
    m_inSize = true;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // A size with no area is ignored, so the list is not laid out for nothing. When the height or
    // width differs from the one computed, the cached height is dropped and RefreshList makes a
    // new report.
    if (rc.right > 0 && rc.bottom > 0) {
        if ((m_heightValid && m_height != rc.bottom) || m_width != rc.right)
            m_heightValid = FALSE;
        RefreshList();
    }
    m_inSize = false;
}

// ---- Notifications.

void CCurrentDataView::OnColumnResized(NMHDR* hdr) {
    if (!m_report)
        return;
    HDITEMW hd{};
    hd.mask = HDI_WIDTH | HDI_LPARAM;
    // iItem is the position in the header, while the columns are known by id, so the id is fetched
    // from the header item's lParam.
    const int index = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    if (!::SendMessageW(hdr->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&hd)))
        return;
    const int id = static_cast<int>(hd.lParam);
    const int width = hd.cxy;
    bool changed = false;
    // Keeps a dragged width but not below the column's minimum: pulling the ECU id column to 40
    // stores 65. An end of a drag with the width unchanged does not mark the column as set by the
    // user.
    const auto resize = [&](int& member, BOOL& set, int minimum) {
        if (width == member)
            return;
        set = TRUE;
        member = std::max(width, minimum);
        changed = true;
    };
    if (id < 0) {
        return;
    } else if (id == m_columnId[kParameterColumn]) {
        if (width != m_parameterWidth) {
            m_parameterWidthSet = TRUE;
            // Both members are needed: the first is the width in use, and the second is what
            // ComputeParameterWidth goes back to.
            m_parameterWidth = m_parameterUserWidth = std::max(width, 150);
            changed = true;
        }
    } else if (id == m_columnId[kEcuIdColumn]) {
        resize(m_ecuIdWidth, m_ecuIdWidthSet, 65);
    } else if (id == m_columnId[kEcuTypeColumn]) {
        resize(m_ecuTypeWidth, m_ecuTypeWidthSet, 100);
    } else if (id == m_columnId[kValueColumn]) {
        resize(m_valueWidth, m_valueWidthSet, 100);
    } else if (id == m_columnId[kUnitsColumn]) {
        resize(m_unitsWidth, m_unitsWidthSet, 75);
    } else if (id == m_columnId[kAcronymColumn]) {
        resize(m_acronymWidth, m_acronymWidthSet, 90);
    } else if (id == m_columnId[kPidColumn]) {
        resize(m_pidWidth, m_pidWidthSet, 40);
    }
    if (!changed)
        return;
    // Stored before the message is posted, because a rebuild of the report reads the widths from
    // the settings and the record. Posting lets this notification finish before the layout
    // changes.
    StoreEcuColumnWidths();
    StoreColumnLayout();
    ::PostMessageW(m_pane, WM_SUBVIEW_RELAYOUT, 0, 0);
}

void CCurrentDataView::OnColumnClick(NMHDR* hdr) {
    const int column = reinterpret_cast<ReportColumnNotify*>(hdr)->column;
    WPARAM key = 0;
    if (column < 0)
        return;
    // Only the three columns that ApplySort knows lead to a message. The sorting itself is left to
    // the pane, which gets the key.
    if (column == m_columnId[kParameterColumn])
        key = 3;
    else if (column == m_columnId[kEcuIdColumn])
        key = 1;
    else if (column == m_columnId[kEcuTypeColumn])
        key = 2;
    if (key)
        ::PostMessageW(m_pane, WM_SUBVIEW_SORT, key, 0);
}

void CCurrentDataView::OnRowRightClick() {
    // The menu for a selection is asked for when something is selected and each selected row has a
    // data item. One row that merely names an ECU is enough to get the general menu.
    bool allHaveData = m_report && m_report->GetSelectedCount() > 0;
    if (m_report) {
        for (int row = m_report->GetFirstSelectedItem(); allHaveData && row >= 0;
             row = m_report->GetNextSelectedItem(row)) {
            if (!RowItem(row))
                allHaveData = false;
        }
    }
    // The pane and the control find the subview by its instance id.
    const int subview = m_subviewLink ? m_subviewLink->GetInstanceId() : GetSubviewNumber();
    ::PostMessageW(m_pane, allHaveData ? WM_SUBVIEW_CONTEXT_SEL : WM_SUBVIEW_CONTEXT,
                   static_cast<WPARAM>(subview), 0);
}

BOOL CCurrentDataView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId == CCurrentDataReportCtrl::kViewMapId) {
        // Only the end of a divider drag is looked at; the report control
        // still handles it itself.
        if (msg == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr->code == HDN_ENDTRACKA || hdr->code == HDN_ENDTRACKW)
                OnColumnResized(hdr);
        }
        return FALSE;
    }
    // Messages of other maps go straight on to the owner; the cases below are for the view's own
    // window.
    if (mapId != 0)
        return ToOwner(hWnd, msg, wParam, lParam, lResult);
    switch (msg) {
    case WM_CREATE:
        // Control hosting is ready before a format window of the subview needs it.
        kvatl::AxWinInit();
        ::GetClientRect(hWnd, &m_clientRect);
        CreateReport();
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        // The report goes before the font, since its windows still use that font.
        DestroyReport();
        m_listFont.reset();
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // Reports the background as erased without painting it; the report control covers the
        // client area, and erasing would flicker.
        lResult = 1;
        return TRUE;
    case WM_SIZE:
        DefWindowProc(msg, wParam, lParam);
        OnSize();
        lResult = 0;
        return TRUE;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The codes are looked at just for notifications from the report itself; those from other
        // windows go on to the owner.
        const bool fromReport = m_report && hdr->hwndFrom == m_report->m_hWnd;
        const int code = static_cast<int>(hdr->code);
        if (fromReport && code == kRnClick) {
            ::PostMessageW(m_controller.GetControllerWindow(), WM_SUBVIEW_LIST_CLICKED, 0, 0);
            lResult = 0;
            return TRUE;
        }
        if (fromReport && code == kRnRightClick) {
            OnRowRightClick();
            lResult = 0;
            return TRUE;
        }
        if (fromReport && code == kRnColumnClick) {
            OnColumnClick(hdr);
            lResult = 1;
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return ToOwner(hWnd, msg, wParam, lParam, lResult);
}

// ---- Export and printing.

HRESULT CCurrentDataView::Export(CCsvWriter& writer, BOOL history) {
    // Without history the list is written as it stands, which needs the report but no lock. With
    // history the recorded frames are read, so the lock is held for the whole writing.
    if (!history) {
        if (!m_report)
            return E_FAIL;
        if (m_show[kEcuIdColumn] || m_show[kEcuTypeColumn])
            return WriteReportCtrlCsv(m_report.get(), &writer);
        // With both ECU columns hidden the file would not tell whose values it holds, so their
        // texts are added from m_rowEcus.
        return WriteReportCtrlCsvWithEcus(m_report.get(), &writer, m_rowEcus,
                                          CWString(IDS_SV_ECU_ID), CWString(IDS_SV_ECU_TYPE));
    }
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    return WriteHistory(writer);
}

// Writes a line of headings, a line of units and then one line per recorded frame of the right
// kind, with a column for each supported row in screen order. Nothing to write counts as success
// and leaves the writer untouched.
HRESULT CCurrentDataView::WriteHistory(CCsvWriter& writer) {
    if (!m_dataSet.IsDataValid() || !m_report || m_report->GetItemCount() == 0)
        return S_OK;
    struct Column {
        const CDataItem* item;
        const CDdpInfo* info;
    };
    std::vector<Column> columns;
    const int rows = m_report->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        const CDataItem* item = RowItem(m_report->GetItemOfRow(r));
        if (!item || !item->supported)
            continue;
        const CDdpInfo* info = GetDataItem(item->itemId);
        if (info)
            columns.push_back({item, info});
    }
    HRESULT hr = S_OK;
    // Keeps the first failure and ignores later results. Writing goes on to the end of the current
    // line, and the frame loop then stops on the kept error.
    const auto check = [&](HRESULT h) {
        if (SUCCEEDED(hr) && FAILED(h))
            hr = h;
    };
    check(writer.WriteFieldId(kSampleTime));
    check(writer.WriteSeparator());
    check(writer.WriteFieldId(kFrameIndex));
    for (const Column& c : columns) {
        CWString name;
        c.info->GetShortName(name);
        check(writer.WriteSeparator());
        check(writer.WriteField(name));
    }
    check(writer.Append(writer.LineEnd()));
    check(writer.WriteFieldId(kTimeFormat));
    check(writer.WriteSeparator());
    check(writer.WriteEmptyField());
    for (const Column& c : columns) {
        CWString unit;
        if (IsNumericKind(*c.info))
            c.info->GetUnitText(unit);
        check(writer.WriteSeparator());
        check(writer.WriteField(unit));
    }
    const CFrameRecorder& recorder = m_dataSet.Active();
    const std::int32_t kind = DataKindOf(m_requestKind);
    const std::int32_t count = recorder.FrameCount();
    // GetFrameAt counts from the trigger, the loop from the oldest frame. With oldest 10, trigger
    // 14 and 8 frames, base is 4 and the calls run from -4 to 3.
    const std::int32_t base = recorder.TriggerIndex() - recorder.Oldest();
    for (std::int32_t index = 0; index < count && SUCCEEDED(hr); ++index) {
        const CResultFrame* frame = recorder.GetFrameAt(index - base);
        // Frames of another kind are left out but still counted, so the index column can have
        // gaps.
        if (!frame || frame->GetKind() != kind)
            continue;
        CWString time;
        FormatSignedTime(frame->timeStamp, time);
        // The line end is written in front of each further line, so the last line has none after
        // it.
        check(writer.Append(writer.LineEnd()));
        check(writer.WriteField(time));
        check(writer.WriteSeparator());
        check(writer.WriteField(std::to_wstring(index)));
        for (const Column& c : columns) {
            bool present = false;
            std::uint32_t raw = 0;
            CWString text;
            double value = 0;
            FormatItemValueText(c.item->itemId, ValueSetOf(*frame, c.item->ecuId), *c.info, present,
                                raw, &text, value);
            check(writer.WriteSeparator());
            check(writer.WriteField(text));
        }
    }
    return hr;
}

HRESULT CCurrentDataView::BeginPrint() {
    if (!m_report)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_report.get());
    if (SUCCEEDED(hr) && m_columnId[kParameterColumn] >= 0)
        m_printer.InvalidateRow(m_columnId[kParameterColumn]);
    return hr;
}

} // namespace obdcontrol
