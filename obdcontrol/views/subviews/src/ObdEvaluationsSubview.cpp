/*
 * Shows the readiness monitors of the ECUs included in the views, one row per monitor, and keeps
 * their status texts and row colours up to date. BuildItems makes the entries from the ECUs and
 * the configured monitors, Fill turns them into rows without status, and UpdateValues writes the
 * status from the newest readiness frame. Each row's item data points to its entry, which ties the
 * row to its cached status. Fill sets m_refreshNeeded so that the next pass writes every row that
 * has an entry, while later passes touch only rows whose status changed.
 */
#include "ObdEvaluationsSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace obdcontrol {

namespace {

// The base class reads and writes the ECU columns through its own constants on the same vectors,
// so the two numberings must agree.
static_assert(CObdEvaluationsSubview::kEcuId == CListSubview::kEcuIdColumn &&
              CObdEvaluationsSubview::kEcuType == CListSubview::kEcuTypeColumn);

// Layout record: 1-6 widths of the monitor, PID, Acronym, Enabled, Ready and
// Status columns, 7 the monitor column's user width, 8-13 the resized flags.
constexpr ListColumnSpec kColumns[CObdEvaluationsSubview::kColumnCount] = {
    {IDS_SV_ECU_ID, 65, 0x84000, -1, -1},
    {IDS_SV_ECU_TYPE, 100, 0x84000, -1, -1},
    {IDS_SV_EVALUATIONS_COLUMN, 150, 0x8084000, 1, 8},
    {IDS_SV_PID, 40, 0x84002, 2, 9},
    {IDS_SV_ACRONYM, 90, 0x84000, 3, 10},
    {IDS_SV_ENABLED, 140, 0x84002, 4, 11},
    {IDS_SV_READY, 140, 0x84002, 5, 12},
    {IDS_SV_STATUS, 140, 0x84002, 6, 13},
};
constexpr int kNameUserSlot = 7;
constexpr int kMinimumContent = 20;
constexpr int kReadinessKind = 5;

// Both ends of a range are included: {114, 116} tests 114, 115 and 116. The first DDP found ends
// the search.
bool AnyEcuHasDdp(CEcuList& ecus, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [first, last] : ranges) {
        for (int ddp = first; ddp <= last; ++ddp) {
            if (ecus.AnyHasDdp(ddp))
                return true;
        }
    }
    return false;
}

// A status DDP read from the frame.
enum class Read { Value, Unreadable, Absent };
struct Status {
    Read read = Read::Absent;
    std::uint32_t value = 0;
    // The value counts only when one was read; two unreadable or two absent states are equal
    // whatever their values hold.
    bool operator==(const Status& o) const {
        return read == o.read && (read != Read::Value || value == o.value);
    }
};
// An entry starts as not valid, so its first comparison in UpdateValues counts as a change.
struct EntryCache {
    bool valid = false;
    bool supported = false;
    Status status[3];
};

} // namespace

// The cached values of each entry, kept beside the list's entries.
struct CObdEvaluationsCache {
    // The keys are entry addresses, so the map has to be emptied whenever the entries are rebuilt;
    // a new entry at an old address would otherwise take over a stale status.
    std::map<const CViewDataEntry*, EntryCache> entries;
};

// Rows for monitors the ECU does not support, listed only when the settings ask for them, get red
// text. The colour is set before the base class draws.
int CObdEvaluationsReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    if (static_cast<CObdEvaluationsSubview&>(m_subview).IsUnlistedRow(GetItemData(item->item)))
        ::SetTextColor(hdc, RGB(255, 0, 0));
    return CReportCtrl::DrawCellText(hdc, rect, item);
}

CObdEvaluationsSubview::CObdEvaluationsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                               ISubviewController& controller,
                                               const CSnaplistConfigBase& config,
                                               CObdDataSet& dataSet, int playback)
    : CListSubview(instanceId, ownerPane, controller, config, dataSet, playback, kColumns,
                   kColumnCount, kName, kNameUserSlot),
      m_enabledText(IDS_SV_ENABLED), m_disabledText(IDS_SV_DISABLED),
      m_completedText(IDS_SV_COMPLETED), m_notCompletedText(IDS_SV_NOT_COMPLETED),
      m_readyText(IDS_SV_READY), m_notReadyText(IDS_SV_NOT_READY),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_cache(std::make_unique<CObdEvaluationsCache>()) {
    // Without these two calls the base's vectors would still say that no column is shown and
    // GetRequiredWidth would return 0 until a list is created. With all columns shown and none
    // resized it returns 865, the sum of the minimums.
    ReadColumnChoices();
    ReadWidths();
}

// Closing the list window still sends messages through the subview, so it happens here, while this
// class's overrides and members exist; in the base destructor they would be gone.
CObdEvaluationsSubview::~CObdEvaluationsSubview() {
    DestroyList();
}

// Group rows carry 0 as data and are therefore not counted as unlisted.
bool CObdEvaluationsSubview::IsUnlistedRow(LPARAM data) const {
    const auto* entry = reinterpret_cast<const CViewDataEntry*>(data);
    return entry && !entry->supported;
}

// The Enabled and Status columns appear only if some ECU has at least one DDP in their ranges. The
// name and Ready columns are not touched and so stay shown.
void CObdEvaluationsSubview::ReadDetailChoices() {
    m_shown[kPid] = m_shown[kAcronym] = m_settings.showDetail != 0;
    m_shown[kEnabled] = AnyEcuHasDdp(m_ecus, {{114, 116}, {120, 127}});
    m_shown[kStatus] = AnyEcuHasDdp(m_ecus, {{117, 119}, {128, 135}});
}

// Entries follow the ECU order and, within an ECU, the order of the configured monitors, which
// Fill keeps for its rows. An unsupported monitor is added with flag 0 if the settings show those.
void CObdEvaluationsSubview::BuildItems() {
    m_items.Clear();
    m_cache->entries.clear();
    for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
        if (!ecu->includedInViews)
            continue;
        for (std::int32_t monitor : m_config.monitors) {
            const bool listed = ecu->SupportsMonitor(monitor);
            if (listed || m_settings.showUnsupported)
                m_items.Add(ecu, monitor, listed ? 1 : 0);
        }
    }
    m_listEmptyText = CWString(m_items.Count() ? IDS_SV_NO_ITEMS : IDS_SV_NOT_SUPPORTED);
    if (m_list)
        m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    m_itemsBuilt = true;
}

// CreateListWindow has read choices and widths by the time InsertColumns uses them, and BuildItems
// comes after the list exists so that the empty text reaches it. m_filled is cleared because the
// new list has no rows.
void CObdEvaluationsSubview::CreateList() {
    RECT rc{};
    if (!CreateListWindow(kRsNoSortOnClick | kRsHGrid, IDC_EVALUATION_LIST, rc))
        return;
    m_list->AddColor(RGB(0, 255, 0));
    m_list->AddColor(RGB(255, 255, 128));
    m_list->AddColor(RGB(230, 230, 230));
    m_list->AddColor(::GetSysColor(COLOR_BTNFACE));
    InsertColumns(rc.right);
    SetListFont();
    BuildItems();
    m_filled = false;
}

// Measuring and filling run through the same loop, so both passes arrive at the same rows; only a
// fill adds them. A sorted list gets no group rows, as sorting would tear them from their
// monitors. With a header of 20 and rows of 18, 18 and 32 the result is 20 + 68 + 32 = 120, the
// tallest row being counted once more.
int CObdEvaluationsSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    if (!m_itemsBuilt)
        BuildItems();
    if (fill)
        ClearForFill();
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    // Names are measured at the width the list really uses; in a fill, ClearForFill has just
    // applied it.
    const int stretch =
        m_index[kName] >= 0 ? m_list->GetColumnWidth(m_index[kName]) : kColumns[kName].minimum;
    int height = HeaderHeight();
    int tallest = 0, rows = 0;
    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, int colour, LPARAM data) {
        const int h = std::max(m_list->GetRowHeight(),
                               m_list->MeasureTextHeight(cells[kName].c_str(), stretch, true));
        height += h;
        tallest = std::max(tallest, h);
        ++rows;
        if (!fill)
            return;
        AddListRow(cells.data(), kRiData | kRiRowColor, colour, data);
    };
    {
        // UpdateValues calls Fill while holding this same lock, which works only because the mutex
        // is recursive.
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            ecu->FormatEcuName(typeText);
            bool continuousGroup = false, otherGroup = false;
            for (CViewDataEntry* e = m_items.GetFirst(); e; e = m_items.GetNext()) {
                if (e->ecu != ecu)
                    continue;
                // Monitors 0 to 2 form the continuous group. Its heading is added once per ECU,
                // before the first member, so the configured order has to keep a group together:
                // with 0, 1, 3, 2 the last one would stand under the other heading.
                const bool continuous = e->itemId >= 0 && e->itemId <= 2;
                bool& grouped = continuous ? continuousGroup : otherGroup;
                if (!sorted && !grouped) {
                    grouped = true;
                    std::array<CWString, kColumnCount> cells;
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                    cells[kName] = CWString(continuous ? IDS_SV_CONTINUOUS : IDS_SV_NONCONTINUOUS);
                    // Data 0 makes UpdateValues pass over the heading.
                    addRow(cells, kGroupColour, 0);
                }
                CWString name, longName, key, acronyms, pid;
                GetReadinessMonitorStrings(e->itemId, name, longName, key, acronyms, pid);
                std::array<CWString, kColumnCount> cells;
                // With one ECU and no sort, the headings alone carry the ECU cells.
                if (sorted || manyEcus) {
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                }
                cells[kName] = m_settings.showDetail ? longName : name;
                cells[kPid] = pid;
                cells[kAcronym] = key;
                // The row starts without status texts, so an old cached status must not make
                // UpdateValues take it as up to date.
                m_cache->entries[e].valid = false;
                addRow(cells, kGrey, reinterpret_cast<LPARAM>(e));
            }
        }
    }
    // An empty list gets the height of one plain row instead.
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
        // The status columns are still blank, so the next UpdateValues has to write them even if
        // no new frame has come.
        m_refreshNeeded = 1;
    }
    m_contentHeight = height;
    return height;
}

// Brings rows and status up to date under one lock, so the frame is read while the data set is
// held. Fill comes first because it may set m_refreshNeeded, which is read below as force.
void CObdEvaluationsSubview::UpdateValues() {
    if (!m_list)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
    if (!m_filled)
        Fill(true);
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(kReadinessKind);
    if (m_items.Count() && frame) {
        const bool force = m_refreshNeeded != 0;
        const int count = m_list->GetItemCount();
        for (int row = 0; row < count; ++row) {
            // After a sort a row's position differs from its item number, and the calls below want
            // the item number.
            const int item = m_list->GetItemOfRow(row);
            auto* e = reinterpret_cast<CViewDataEntry*>(m_list->GetItemData(item));
            if (!e || !e->ecu)
                continue;
            // Null when the frame has no current data for this ECU. The row then keeps its last
            // status, unless the refresh is forced, which marks it as not supported.
            const auto* part = dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(e->ecuId));
            if (!part && !force)
                continue;
            // This order, enabled, ready, completed, is also the order of status[0] to status[2].
            const int ddps[3] = {GetMonitorEnabledDdp(e->itemId), GetMonitorReadyDdp(e->itemId),
                                 GetMonitorCompletedDdp(e->itemId)};
            const int supportedDdp = GetMonitorSupportedDdp(e->itemId);
            std::uint32_t raw = 0;
            // The monitor counts as supported only if the ECU has the DDP, the frame holds a
            // reading and that reading is not 0. The test of part comes first, so a null part is
            // not used.
            const bool supported =
                part && e->ecu->HasDdp(supportedDdp) && part->Lookup(supportedDdp, raw) && raw != 0;
            EntryCache now;
            now.valid = true;
            now.supported = supported;
            if (supported) {
                for (int i = 0; i < 3; ++i) {
                    if (!e->ecu->HasDdp(ddps[i]))
                        now.status[i].read = Read::Absent;
                    else if (part->Lookup(ddps[i], now.status[i].value))
                        now.status[i].read = Read::Value;
                    else
                        now.status[i].read = Read::Unreadable;
                }
            }
            EntryCache& cached = m_cache->entries[e];
            const bool changed = !cached.valid || cached.supported != now.supported ||
                                 !(cached.status[0] == now.status[0]) ||
                                 !(cached.status[1] == now.status[1]) ||
                                 !(cached.status[2] == now.status[2]);
            if (!force && !changed)
                continue;
            // Grey means not supported and yellow supported but not done. Green needs a completed
            // value of 0, or a ready value of 0 on an ECU that has neither the enabled nor the
            // completed DDP. Ready 0 with an enabled DDP and no completed value stays yellow.
            int colour = kGrey;
            if (supported) {
                colour = kYellow;
                const Status& ready = now.status[1];
                const Status& completed = now.status[2];
                if ((completed.read == Read::Value && completed.value == 0) ||
                    (ready.read == Read::Value && ready.value == 0 && !e->ecu->HasDdp(ddps[0]) &&
                     !e->ecu->HasDdp(ddps[2])))
                    colour = kGreen;
            }
            // For ready and completed the sense is reversed: a value other than 0 picks the "not"
            // text, which is why the calls below pass that one first.
            auto text = [&](int i, const CWString& on, const CWString& off) -> const CWString& {
                if (!supported)
                    return m_notSupportedText;
                switch (now.status[i].read) {
                case Read::Unreadable:
                    return m_noValueText;
                case Read::Absent:
                    return m_notSupportedText;
                default:
                    return now.status[i].value ? on : off;
                }
            };
            if (m_index[kEnabled] >= 0)
                m_list->SetItemText(item, m_index[kEnabled],
                                    text(0, m_enabledText, m_disabledText).c_str());
            m_list->SetItemText(item, m_index[kReady],
                                text(1, m_notReadyText, m_readyText).c_str());
            if (m_index[kStatus] >= 0)
                m_list->SetItemText(item, m_index[kStatus],
                                    text(2, m_notCompletedText, m_completedText).c_str());
            ReportItem rowColour;
            rowColour.mask = kRiRowColor;
            rowColour.item = item;
            rowColour.rowColor = colour;
            m_list->SetItem(rowColour, true);
            // Stored only once the row shows it, so the cache matches what is on screen.
            cached = now;
        }
        ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
    }
    // Cleared even when there was no frame yet. The entries are still not valid in the cache then,
    // so the first frame that has data for their ECU writes them.
    m_refreshNeeded = 0;
    m_lastFrameTick = m_dataSet.GetTickOfKind(kReadinessKind);
}

void CObdEvaluationsSubview::ExportText(CCsvWriter& writer, int) {
    writer.WriteFieldId(IDS_SV_EVALUATIONS);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteListCsv(writer);
}

void CObdEvaluationsSubview::UpdateData() {
    if (!m_list)
        return;
    // Without a pending refresh, a frame with the tick already shown means no work.
    if (!m_refreshNeeded) {
        if (!m_dataSet.GetFrameOfKind(kReadinessKind) ||
            m_dataSet.GetTickOfKind(kReadinessKind) == m_lastFrameTick)
            return;
    }
    UpdateValues();
}

void CObdEvaluationsSubview::Refresh() {
    m_refreshNeeded = 1;
    UpdateValues();
}

// Differs from the base in filling through UpdateValues, so that new rows get their status in the
// same step. A list that is already filled is left alone.
void CObdEvaluationsSubview::Rebuild() {
    if (!m_heightsValid || !m_itemsBuilt || !m_list) {
        CreateList();
        m_filled = false;
    }
    if (!m_filled)
        UpdateValues();
}

// Sorting on or off changes which rows exist, because the group rows come and go, so the list is
// built anew instead of only being sorted again.
void CObdEvaluationsSubview::OnSortChanged() {
    InvalidateLayout();
    Rebuild();
}

} // namespace obdcontrol
