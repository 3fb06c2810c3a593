/*
 * Builds one list row per trouble code of each ECU included in the views, and colours the rows by
 * the type stored as their item data. Fill does the central work: it walks the ECUs under the data
 * set's lock, measures each row and, when asked to, adds it to the list. UpdateData decides from
 * the stored and pending ticks whether Refresh must run Fill again. A click on a column header
 * only records the choice and notifies the pane; the new order is applied when OnSortChanged
 * refills the list.
 */
#include "DtcSubview.h"

#include "obdcore/DtcDescriptions.h"
#include "obdshared/FormatHelpers.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace obdcontrol {

namespace {

// Both enums index the same column arrays, so the ECU columns must have the same positions in this
// class and in the base.
static_assert(CDtcSubview::kEcuId == CListSubview::kEcuIdColumn &&
              CDtcSubview::kEcuType == CListSubview::kEcuTypeColumn);

// Layout record: 1-6 widths of DTC, description, System, DTC Type, Group and
// Location, 7 the description's user width, 8-13 their resized flags, 14 the
// item sort column.
// Caption 0: the title.
constexpr ListColumnSpec kColumns[CDtcSubview::kColumnCount] = {
    {IDS_SV_ECU_ID, 65, 0x84000, -1, -1},
    {IDS_SV_ECU_TYPE, 100, 0x84000, -1, -1},
    {IDS_SV_DTC, 75, 0x84002, 1, 8},
    {IDS_SV_FF, 30, 0x84002, -1, -1},
    {0, 150, 0x8084000, 2, 9},
    {IDS_SV_DTC_TYPE, 90, 0x84002, 4, 11},
    {IDS_SV_SYSTEM, 100, 0x84000, 3, 10},
    {IDS_SV_GROUP, 100, 0x84000, 5, 12},
    {IDS_SV_LOCATION, 90, 0x84000, 6, 13},
};
constexpr int kDescriptionUserSlot = 7;
constexpr int kSortColumnSlot = 14;
constexpr int kMinimumContent = 20;

} // namespace

// The row type comes from the item data that Fill passed to AddListRow. Message rows match neither
// test and keep the colour already set in the device context.
int CDtcReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    const LPARAM type = GetItemData(item->item);
    if (type == CDtcSubview::kConfirmedRow)
        ::SetTextColor(hdc, RGB(255, 0, 0));
    else if (type == CDtcSubview::kPendingRow)
        ::SetTextColor(hdc, RGB(0, 0, 255));
    // The colour must be set before this call, because the base draws with whatever the device
    // context holds.
    return CReportCtrl::DrawCellText(hdc, rect, item);
}

CDtcSubview::CDtcSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                         ISubviewController& controller, const CSnaplistConfigBase& config,
                         CObdDataSet& dataSet, int playback)
    : CListSubview(instanceId, ownerPane, controller, config, dataSet, playback, kColumns,
                   kColumnCount, kDescription, kDescriptionUserSlot),
      m_dtcEmptyText(IDS_SV_NO_DTCS), m_confirmedChosen(config.confirmedDtcs),
      m_pendingChosen(config.pendingDtcs) {
    // With neither kind chosen the title falls through to the pending-only text. The title also
    // serves as the description column's caption.
    m_title = CWString(m_confirmedChosen && m_pendingChosen ? IDS_SV_TROUBLE_CODES
                       : m_confirmedChosen                  ? IDS_SV_CONFIRMED_ONLY
                                                            : IDS_SV_PENDING_ONLY);
    // These calls belong in this constructor's body: virtual calls reach this class's overrides,
    // such as LayoutValues and ReadDetailChoices, only once the base constructor has finished.
    ReadColumnChoices();
    ReadWidths();
}

CDtcSubview::~CDtcSubview() {
    // Done in this destructor's body, while the member text whose pointer was given to the list
    // still exists.
    DestroyList();
}

void CDtcSubview::ReadDetailChoices() {
    const bool detail = m_settings.showDetail != 0;
    // The three detail columns appear and disappear together. While they are hidden, Fill puts the
    // location into the description instead.
    m_shown[kSystem] = m_shown[kGroup] = m_shown[kLocation] = detail;
}

void CDtcSubview::CreateList() {
    RECT rc{};
    if (!CreateListWindow(kRsNoSortOnClick, IDC_DTC_LIST, rc))
        return;
    InsertColumns(rc.right);
    // The option carries a bare character pointer, which is why the text is a member and not a
    // local string.
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_dtcEmptyText.c_str()));
    SetListFont();
    m_filled = false;
}

int CDtcSubview::ListColumnOfKey(int keyType) const {
    switch (keyType) {
    case 1:
        return m_index[kEcuId];
    case 2:
        return m_index[kEcuType];
    case 3:
        // Key 3 stands for the item, which two columns can represent; a nonzero slot picks the DTC
        // column, zero the description. The result is -1 when the picked column is not shown.
        return m_layouts.dtcLayout.values[kSortColumnSlot] ? m_index[kDtc] : m_index[kDescription];
    default:
        return -1;
    }
}

// The DTC and the description column both sort by the item; the record
// remembers which of them was clicked.
void CDtcSubview::OnColumnClick(int column) {
    // Hidden columns have index -1, so a negative column must be turned away first or it would
    // match one of them.
    if (column < 0)
        return;
    if (column == m_index[kEcuId]) {
        PostToPane(WM_SUBVIEW_SORT, 1);
    } else if (column == m_index[kEcuType]) {
        PostToPane(WM_SUBVIEW_SORT, 2);
    } else if (column == m_index[kDtc] || column == m_index[kDescription]) {
        // The slot is written before the message goes out, so that the sort it triggers already
        // finds the clicked column through ListColumnOfKey.
        m_layouts.dtcLayout.values[kSortColumnSlot] = column == m_index[kDtc] ? 1 : 0;
        PostToPane(WM_SUBVIEW_SORT, 3);
    }
}

// With fill false this only measures: the same walk runs, but no row is added. Both modes go
// through addRow, so the measured height and the filled list cannot drift apart. Without a list
// the answer is the minimum of 20.
int CDtcSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    if (fill)
        ClearForFill();
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    // Descriptions wrap, so row heights depend on this width. The column's minimum stands in when
    // the column is not shown.
    const int stretch = m_index[kDescription] >= 0 ? m_list->GetColumnWidth(m_index[kDescription])
                                                   : kColumns[kDescription].minimum;
    int height = HeaderHeight();
    int tallest = 0;
    int rows = 0;
    const std::vector<CWString> none;

    // The description is the only cell measured for wrapping; a row is never lower than the list's
    // normal row height.
    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, LPARAM data) {
        const int h =
            std::max(m_list->GetRowHeight(),
                     m_list->MeasureTextHeight(cells[kDescription].c_str(), stretch, true));
        height += h;
        tallest = std::max(tallest, h);
        ++rows;
        if (!fill)
            return;
        AddListRow(cells.data(), kRiData, -1, data);
    };

    {
        // The lock covers the whole walk, so the codes and ECU records belong to one state of the
        // data set. It is recursive, so calls below may take it again on this thread. The block
        // ends before the list is sorted and shown.
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        std::vector<std::uint16_t> confirmed, pending;
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            if (!ecu->includedInViews)
                continue;
            m_dataSet.Active().GetPendingDtcs(ecu->ecuId, pending);
            m_dataSet.Active().GetStoredDtcs(ecu->ecuId, confirmed);
            // Counts both kinds together, to tell an ECU with no codes at all from one that lacks
            // only one kind.
            const size_t total = confirmed.size() + pending.size();
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            ecu->FormatEcuName(typeText);

            auto messageRow = [&](unsigned int text) {
                std::array<CWString, kColumnCount> cells;
                if (manyEcus) {
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                }
                cells[kDescription] = CWString(text);
                addRow(cells, kMessageRow);
            };

            for (int block = 0; block < 2; ++block) {
                const auto& codes = block == 0 ? confirmed : pending;
                const bool chosen = block == 0 ? m_confirmedChosen : m_pendingChosen;
                bool first = true;
                for (std::uint16_t code : codes) {
                    std::array<CWString, kColumnCount> cells;
                    // With a single ECU and no sorting, the ECU cells are filled only on the first
                    // row of each block. Sorting or several ECUs can separate a row from that
                    // first one, so then each row carries them.
                    if (first || sorted || manyEcus) {
                        cells[kEcuId] = idText;
                        cells[kEcuType] = typeText;
                    }
                    first = false;
                    FormatDtcCode(code, cells[kDtc]);
                    // Zero means that there is no freeze-frame code. Only the confirmed block gets
                    // the mark; the same code in the pending block stays unmarked.
                    if (block == 0 && ecu->freezeFrameDtc != 0 && ecu->freezeFrameDtc == code)
                        cells[kFf] = CWString(IDS_SV_FF);
                    CWString description, system, group, location;
                    LookupDtcDescription(code, description, system, group, location);
                    // Without the detail columns a description "Sensor" with location "Bank 1"
                    // becomes "Sensor (Bank 1)". This must precede addRow, which measures the
                    // finished text.
                    if (m_settings.showDetail) {
                        cells[kSystem] = system;
                        cells[kGroup] = group;
                        cells[kLocation] = location;
                    } else if (!location.empty()) {
                        description += L" (";
                        description += location;
                        description += L")";
                    }
                    cells[kDescription] = description;
                    cells[kDtcType] = CWString(block == 0 ? IDS_SV_CONFIRMED : IDS_SV_PENDING);
                    addRow(cells, block == 0 ? kConfirmedRow : kPendingRow);
                }
                // Notes that one kind is missing while the other has codes. With no confirmed and
                // two pending codes, both kinds chosen, the ECU gets this note and then its two
                // pending rows.
                if (codes.empty() && total != 0 && !sorted && chosen)
                    messageRow(block == 0 ? IDS_SV_NO_CONFIRMED : IDS_SV_NO_PENDING);
            }
            // Covers the ECU without codes, which the note inside the loop leaves out, so the two
            // never both appear. Neither is added while sorting, when the list holds code rows
            // only.
            if (total == 0 && !sorted) {
                messageRow(m_confirmedChosen && m_pendingChosen ? IDS_SV_NO_DTCS
                           : m_confirmedChosen                  ? IDS_SV_NO_CONFIRMED
                                                                : IDS_SV_NO_PENDING);
            }
        }
    }
    // Adds room for one more row, as high as the tallest. With a header of 20 and rows of 18, 18
    // and 36 the sum is 92 and the result 128. An empty list gets one normal row.
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        // The list is sorted and shown only if it fits the window or fills the pane anyway.
        // Otherwise the cached state is marked invalid and the pane is asked for a new layout.
        if (height <= rc.bottom || FillsPane()) {
            if (rows)
                m_list->RecalcTotalHeight();
            Sort();
            ShowFilledList(rc);
        } else {
            m_list->SetRedraw(true);
            m_filled = m_heightsValid = m_widthValid = false;
            PostToPane(WM_SUBVIEW_RELAYOUT, 2);
        }
    }
    m_contentHeight = height;
    return height;
}

void CDtcSubview::ExportText(CCsvWriter& writer, int titleOnly) {
    writer.WriteField(m_title.c_str());
    writer.Append(writer.LineEnd());
    if (!titleOnly && m_list)
        WriteListCsv(writer);
}

// Refreshes when one was requested, when live data has its cursor at position 0, or when either
// kind has a new tick. A tick of kNoValue never counts as new.
void CDtcSubview::UpdateData() {
    if (!m_list)
        return;
    const int confirmedTick = m_dataSet.GetTickOfKind(kKindStoredDtcs);
    const int pendingTick = m_dataSet.GetTickOfKind(kKindPendingDtcs);
    std::int32_t cursor = 0;
    const bool atStart = m_dataSet.GetCursorPosition(cursor) && cursor == 0;
    if (m_refreshNeeded) {
        m_refreshNeeded = 0;
        Refresh();
    } else if ((!m_playback && atStart) ||
               (confirmedTick != kNoValue && confirmedTick != m_lastConfirmedTick) ||
               (pendingTick != kNoValue && pendingTick != m_lastPendingTick)) {
        Refresh();
    }
    // Remembered on every path, so a refresh made for another reason also uses up the new ticks.
    m_lastConfirmedTick = confirmedTick;
    m_lastPendingTick = pendingTick;
}

void CDtcSubview::Refresh() {
    m_filled = false;
    Fill(true);
}

void CDtcSubview::OnSettingsReset() {
    // 1 makes the DTC column, not the description, stand for the item key.
    m_layouts.dtcLayout.values[kSortColumnSlot] = 1;
    InvalidateLayout();
    Rebuild();
}

void CDtcSubview::OnSortChanged() {
    InvalidateLayout();
    Refresh();
}

// Forgetting the ticks makes the next valid one count as new, and the request flag makes
// UpdateData refresh once even if no tick has arrived.
void CDtcSubview::OnLiveMode() {
    m_playback = 0;
    m_lastConfirmedTick = m_lastPendingTick = m_lastFrameTick = kNoValue;
    m_refreshNeeded = 1;
    Rebuild();
}

} // namespace obdcontrol
