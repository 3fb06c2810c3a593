/*
 * Lists the in-use performance counters, with one row per configured item for each ECU shown.
 * CreateList finds out whether any ECU supports the data, and Fill depends on that answer, so it
 * has to run first. Fill reads the newest result frame under the data set's lock, turns the counts
 * into text and remembers the frame's tick. UpdateData compares that tick with the current one to
 * avoid needless refills.
 */
#include "InUseTrackingSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdcore/ResultSets.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace obdcontrol {

namespace {

static_assert(CInUseTrackingSubview::kEcuId == CListSubview::kEcuIdColumn &&
              CInUseTrackingSubview::kEcuType == CListSubview::kEcuTypeColumn);

// Layout record: 1-6 widths of the item, Completed, Encountered, % Completed
// and the two Acronym columns, 7 the item column's user width, 8-13 the
// resized flags.
constexpr ListColumnSpec kColumns[CInUseTrackingSubview::kColumnCount] = {
    {IDS_SV_ECU_ID, 65, 0x84000, -1, -1},           {IDS_SV_ECU_TYPE, 100, 0x84000, -1, -1},
    {IDS_SV_TRACKING_COLUMN, 150, 0x8084000, 1, 8}, {IDS_SV_TRACKING_COMPLETED, 140, 0x84002, 2, 9},
    {IDS_SV_ACRONYM, 100, 0x84002, 5, 12},          {IDS_SV_ENCOUNTERED, 140, 0x84002, 3, 10},
    {IDS_SV_ACRONYM, 100, 0x84002, 6, 13},          {IDS_SV_PERCENT_COMPLETED, 140, 0x84002, 4, 11},
};
constexpr int kNameUserSlot = 7;
constexpr int kMinimumContent = 20;
constexpr int kTrackingKind = 7;
constexpr int kTrackingSupportIndex = 3;
// Fill's row limit per ECU when the controller does not report support for 20 elements.
constexpr size_t kItemsWithout20Elements = 9;

} // namespace

CInUseTrackingSubview::CInUseTrackingSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                             ISubviewController& controller,
                                             const CSnaplistConfigBase& config,
                                             CObdDataSet& dataSet, int playback)
    : CListSubview(instanceId, ownerPane, controller, config, dataSet, playback, kColumns,
                   kColumnCount, kName, kNameUserSlot),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_noResultsText(IDS_SV_NO_TEST_RESULTS),
      m_notAvailableText(IDS_SV_NOT_AVAILABLE) {
    ReadColumnChoices();
    ReadWidths();
}

CInUseTrackingSubview::~CInUseTrackingSubview() {
    // The list goes first, while the empty text it was given a pointer to is still alive.
    DestroyList();
}

void CInUseTrackingSubview::ReadDetailChoices() {
    m_shown[kCompletedAcronym] = m_shown[kEncounteredAcronym] = m_settings.showDetail != 0;
}

void CInUseTrackingSubview::CreateList() {
    m_anySupports = false;
    // Looks at every ECU record, including those left out of the views. The result selects the
    // empty text below and decides whether Fill produces rows at all.
    for (CEcuRecord* ecu : m_ecus.Records())
        m_anySupports = m_anySupports || ecu->IsVehicleInfoSupported(kTrackingSupportIndex);
    RECT rc{};
    if (!CreateListWindow(kRsAltShading, IDC_TRACKING_LIST, rc))
        return;
    m_list->AddColor(RGB(206, 224, 255));
    InsertColumns(rc.right);
    // Copied into a member because the list receives only a pointer to the characters.
    m_listEmptyText = m_anySupports ? m_noResultsText : m_notSupportedText;
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    SetListFont();
    m_filled = false;
}

// With fill false the rows are built and measured but not added, so the height comes from the same
// texts the list would show.
int CInUseTrackingSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    if (fill)
        ClearForFill();
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    const int stretch =
        m_index[kName] >= 0 ? m_list->GetColumnWidth(m_index[kName]) : kColumns[kName].minimum;
    int height = HeaderHeight();
    int tallest = 0, rows = 0;
    // When no ECU supports the data there are no rows, even with showUnsupported set; the list's
    // empty text explains it instead.
    if (m_anySupports) {
        BOOL twenty = FALSE;
        // A failed query counts as no support, which gives the shorter list.
        if (FAILED(m_controller.IsSupports20ElementIpt(&twenty)))
            twenty = FALSE;
        // Held while the frame and its entries are read, since the code keeps plain pointers to
        // them.
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        const CResultFrame* frame = m_dataSet.GetFrameOfKind(kTrackingKind);
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            if (!ecu->includedInViews)
                continue;
            const bool supports = ecu->IsVehicleInfoSupported(kTrackingSupportIndex);
            // Null when the ECU lacks support, when no frame has arrived, or when the frame has no
            // counter set for this ECU. The cells below tell the first case from the other two.
            const auto* record =
                supports && frame
                    ? dynamic_cast<const CInUseCountersSet*>(frame->FindEcuEntry(ecu->ecuId))
                    : nullptr;
            if (!supports && !m_settings.showUnsupported)
                continue;
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            ecu->FormatEcuName(typeText);
            size_t counted = 0;
            for (std::int32_t itemId : m_config.inUseTracking) {
                // The configured order decides what is kept: of twelve items, the first nine are
                // shown and the rest dropped.
                if (!twenty && counted == kItemsWithout20Elements)
                    break;
                ++counted;
                int completedIndex = 0, encounteredIndex = 0;
                std::array<CWString, kColumnCount> cells;
                GetInUsePerformanceRow(itemId, completedIndex, encounteredIndex, cells[kName],
                                       cells[kCompletedAcronym], cells[kEncounteredAcronym]);
                // A single ECU in unsorted order is named on its first row only; otherwise each
                // row must identify its ECU by itself.
                if (counted == 1 || sorted || manyEcus) {
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                }
                if (!supports) {
                    cells[kCompleted] = cells[kEncountered] = cells[kPercent] = m_notSupportedText;
                } else if (!record) {
                    cells[kCompleted] = cells[kEncountered] = cells[kPercent] = m_notAvailableText;
                } else {
                    const int done = record->GetCompletionCount(itemId);
                    const int seen = record->GetConditionCount(itemId);
                    cells[kCompleted].Format(L"%d", done);
                    cells[kEncountered].Format(L"%d", seen);
                    // Integer division drops the fraction: 3 completed of 8 encountered gives 300
                    // / 8, shown as 37 %. The value is not capped, so 5 of 4 shows 125 %. With
                    // nothing encountered the division is avoided: 0 completed shows 0 %, any
                    // other count shows as not available.
                    if (seen >= 1)
                        cells[kPercent].Format(L"%d %%", done * 100 / seen);
                    else if (done == 0)
                        cells[kPercent].Format(L"%d %%", 0);
                    else
                        cells[kPercent] = m_notAvailableText;
                }
                // Only the item name is measured for wrapping, at the width its column has now.
                const int h =
                    std::max(m_list->GetRowHeight(),
                             m_list->MeasureTextHeight(cells[kName].c_str(), stretch, true));
                height += h;
                tallest = std::max(tallest, h);
                ++rows;
                if (!fill)
                    continue;
                AddListRow(cells.data(), 0, -1, 0);
            }
        }
        // Taken under the same lock as the frame, so the tick belongs to the data just read.
        m_lastFrameTick = m_dataSet.GetTickOfKind(kTrackingKind);
    }
    m_refreshNeeded = 0;
    // Reserves one extra row of the tallest height, or one normal row when the list is empty; the
    // total never falls below 20.
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        if (rows) {
            m_list->RecalcTotalHeight();
            Sort();
        }
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        ShowFilledList(rc);
        // The list is shown first, and a new layout is requested only if it now needs more height
        // than was reported. A shorter list does not trigger one.
        if (height > m_reportedHeight) {
            m_heightsValid = false;
            PostToPane(WM_SUBVIEW_RELAYOUT, 2);
        }
    }
    m_contentHeight = height;
    return height;
}

void CInUseTrackingSubview::ExportText(CCsvWriter& writer, int) {
    // The heading is written even when there is no list to export.
    writer.WriteFieldId(IDS_SV_IN_USE);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteListCsv(writer);
}

void CInUseTrackingSubview::UpdateData() {
    if (!m_list)
        return;
    // A pending refresh request goes through even without a frame. Otherwise a frame must exist
    // and its tick must differ from the one Fill stored.
    if (!m_refreshNeeded && (!m_dataSet.GetFrameOfKind(kTrackingKind) ||
                             m_dataSet.GetTickOfKind(kTrackingKind) == m_lastFrameTick))
        return;
    Fill(true);
}

void CInUseTrackingSubview::Refresh() {
    // Heights cached for the old rows are dropped before Fill computes new ones.
    InvalidateHeights();
    Fill(true);
}

void CInUseTrackingSubview::OnSortChanged() {
    // Sorting can change which rows carry the ECU cells, so the rows are built again, not just
    // reordered.
    InvalidateLayout();
    Refresh();
}

} // namespace obdcontrol
