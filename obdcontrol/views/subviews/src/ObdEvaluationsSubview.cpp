#include "ObdEvaluationsSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace obdcontrol {

using kvatl::MessageMap;

namespace {

struct ColumnSpec {
    unsigned int caption;
    int minimum;
    DWORD format;
    int widthSlot;
    int flagSlot;
};

// Layout record: 1-6 widths of the monitor, PID, Acronym, Enabled, Ready and
// Status columns, 7 the monitor column's user width, 8-13 the resized flags.
constexpr ColumnSpec kColumns[CObdEvaluationsSubview::kColumnCount] = {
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
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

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
    bool operator==(const Status& o) const {
        return read == o.read && (read != Read::Value || value == o.value);
    }
};
struct EntryCache {
    bool valid = false;
    bool supported = false;
    Status status[3];
};

} // namespace

// The cached values of each entry, kept beside the list's entries.
struct CObdEvaluationsCache {
    std::map<const CViewDataEntry*, EntryCache> entries;
};

BOOL CObdEvaluationsReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam,
                                                     LPARAM lParam, LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && m_subview.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

int CObdEvaluationsReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    if (static_cast<CObdEvaluationsSubview&>(m_subview).IsUnlistedRow(GetItemData(item->item)))
        ::SetTextColor(hdc, RGB(255, 0, 0));
    return CReportCtrl::DrawCellText(hdc, rect, item);
}

CObdEvaluationsSubview::CObdEvaluationsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                               ISubviewController& controller,
                                               const CSnaplistConfigBase& config,
                                               CObdDataSet& dataSet, int playback)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_enabledText(IDS_SV_ENABLED), m_disabledText(IDS_SV_DISABLED),
      m_completedText(IDS_SV_COMPLETED), m_notCompletedText(IDS_SV_NOT_COMPLETED),
      m_readyText(IDS_SV_READY), m_notReadyText(IDS_SV_NOT_READY),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_cache(std::make_unique<CObdEvaluationsCache>()) {
    m_index.fill(-1);
    ReadColumnChoices();
    ReadWidths();
}

CObdEvaluationsSubview::~CObdEvaluationsSubview() {
    DestroyList();
}

bool CObdEvaluationsSubview::IsUnlistedRow(LPARAM data) const {
    const auto* entry = reinterpret_cast<const CViewDataEntry*>(data);
    return entry && !entry->supported;
}

BOOL CObdEvaluationsSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& lResult, DWORD mapId) {
    using M = CObdEvaluationsSubview;
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_NOTIFY, &M::OnNotify)
                                         .Alt(1)
                                         .Message(WM_NOTIFY, &M::OnListNotify);
    if (map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId))
        return TRUE;
    return ToOwnerPane(hWnd, msg, wParam, lParam, lResult);
}

void CObdEvaluationsSubview::ReadColumnChoices() {
    m_shown.fill(true);
    m_shown[kEcuId] = m_settings.showEcuIdColumn != 0;
    m_shown[kEcuType] = m_settings.showEcuTypeColumn != 0;
    m_shown[kPid] = m_shown[kAcronym] = m_settings.showDetail != 0;
    m_shown[kEnabled] = AnyEcuHasDdp(m_ecus, {{114, 116}, {120, 127}});
    m_shown[kStatus] = AnyEcuHasDdp(m_ecus, {{117, 119}, {128, 135}});
}

void CObdEvaluationsSubview::ReadWidths() {
    auto& v = m_layouts.evaluationLayout.values;
    std::int32_t idWidth = 0, typeWidth = 0, idSet = 0, typeSet = 0;
    m_settings.GetEcuColumnWidths(idWidth, typeWidth, idSet, typeSet);
    m_width[kEcuId] = idWidth;
    m_resized[kEcuId] = idSet;
    m_width[kEcuType] = typeWidth;
    m_resized[kEcuType] = typeSet;
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSpec& s = kColumns[c];
        if (s.widthSlot >= 0) {
            m_width[c] = v[static_cast<size_t>(s.widthSlot)];
            m_resized[c] = v[static_cast<size_t>(s.flagSlot)];
        }
        if (!m_resized[c])
            m_width[c] = s.minimum;
    }
    m_nameUserWidth = std::max(v[kNameUserSlot], kColumns[kName].minimum);
}

void CObdEvaluationsSubview::StoreWidths() {
    auto& v = m_layouts.evaluationLayout.values;
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSpec& s = kColumns[c];
        if (s.widthSlot >= 0) {
            // The stretch column's width follows the window unless the user
            // set it: showing a record must not change what it holds.
            if (c != kName || m_resized[c])
                v[static_cast<size_t>(s.widthSlot)] = m_width[c];
            v[static_cast<size_t>(s.flagSlot)] = m_resized[c];
        }
    }
    v[kNameUserSlot] = m_nameUserWidth;
    v[0] = 1;
}

int CObdEvaluationsSubview::StretchWidth(int clientWidth) const {
    if (m_resized[kName])
        return m_nameUserWidth;
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (c != kName && m_shown[c])
            others += m_width[c];
    }
    return std::max(kColumns[kName].minimum, clientWidth - m_vscrollWidth - others);
}

int CObdEvaluationsSubview::GetRequiredWidth() {
    int sum = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_shown[c])
            sum += c == kName ? (m_resized[kName] ? m_nameUserWidth : kColumns[c].minimum)
                              : m_width[c];
    }
    return sum;
}

LRESULT CObdEvaluationsSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    CreateList();
    return 0;
}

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

void CObdEvaluationsSubview::CreateList() {
    DestroyList();
    ReadColumnChoices();
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = std::make_unique<CObdEvaluationsReportCtrl>(*this);
    if (!m_list->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | kRsNoSortOnClick |
                            kRsHGrid,
                        0, IDC_EVALUATION_LIST)) {
        m_list.reset();
        return;
    }
    m_list->SetBackgroundColor(kRowBackground);
    m_list->AddColor(RGB(0, 255, 0));
    m_list->AddColor(RGB(255, 255, 128));
    m_list->AddColor(RGB(230, 230, 230));
    m_list->AddColor(::GetSysColor(COLOR_BTNFACE));
    m_index.fill(-1);
    int index = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_shown[c])
            continue;
        ReportColumn col;
        col.format = kColumns[c].format;
        col.caption = CWString(kColumns[c].caption);
        col.minWidth = kColumns[c].minimum;
        col.width = c == kName ? StretchWidth(rc.right) : m_width[c];
        if (m_list->InsertColumn(index, col) < 0)
            continue;
        m_list->ActivateColumn(index, index);
        m_index[c] = index++;
    }
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    BuildItems();
    m_filled = false;
}

void CObdEvaluationsSubview::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

LRESULT CObdEvaluationsSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyList();
    FreeSubviewFont();
    return 0;
}

LRESULT CObdEvaluationsSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (!m_list || m_inSize)
        return 0;
    m_inSize = true;
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    if (width >= 1 && height >= 1) {
        if (height != m_contentHeight || width != m_cachedWidth)
            InvalidateLayout();
        Rebuild();
    }
    m_inSize = false;
    return 0;
}

int CObdEvaluationsSubview::ListColumnOfKey(int keyType) const {
    switch (keyType) {
    case 1:
        return m_index[kEcuId];
    case 2:
        return m_index[kEcuType];
    case 3:
        return m_index[kName];
    default:
        return -1;
    }
}

LRESULT CObdEvaluationsSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!m_list || hdr->hwndFrom != m_list->m_hWnd) {
        handled = FALSE;
        return 0;
    }
    const int code = static_cast<int>(hdr->code);
    if (code == kRnRightClick) {
        PostToPane(WM_SUBVIEW_CONTEXT, static_cast<WPARAM>(m_instanceId));
        return 0;
    }
    if (code == kRnColumnClick) {
        const int column = reinterpret_cast<ReportColumnNotify*>(hdr)->column;
        for (int key = 1; key <= 3; ++key) {
            if (column >= 0 && column == ListColumnOfKey(key)) {
                PostToPane(WM_SUBVIEW_SORT, static_cast<WPARAM>(key));
                break;
            }
        }
        return 0;
    }
    handled = FALSE;
    return 0;
}

LRESULT CObdEvaluationsSubview::OnListNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE; // the list still ends its own tracking
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != HDN_ENDTRACKA && hdr->code != HDN_ENDTRACKW)
        return 0;
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_LPARAM;
    const int headerItem = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    if (!::SendMessageW(hdr->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(headerItem),
                        reinterpret_cast<LPARAM>(&item)))
        return 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_index[c] != static_cast<int>(item.lParam))
            continue;
        if (item.cxy == m_width[c])
            break;
        const int width = std::max(item.cxy, kColumns[c].minimum);
        m_resized[c] = 1;
        m_width[c] = width;
        if (c == kName)
            m_nameUserWidth = width;
        if (c == kEcuId || c == kEcuType) {
            std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
            m_settings.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
            (c == kEcuId ? idW : typeW) = width;
            (c == kEcuId ? idSet : typeSet) = 1;
            m_settings.SetEcuColumnWidths(idW, typeW, idSet, typeSet);
        } else {
            StoreWidths();
        }
        PostToPane(WM_SUBVIEW_RELAYOUT, 0);
        break;
    }
    return 0;
}

void CObdEvaluationsSubview::ApplyColumnWidths() {
    if (!m_list)
        return;
    m_list->SetRedraw(false);
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_width[kName] = StretchWidth(rc.right);
    StoreWidths();
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_index[c] >= 0)
            m_list->SetColumnWidth(m_index[c], m_width[c]);
    }
    m_list->SetRedraw(true);
    ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
}

int CObdEvaluationsSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    if (!m_itemsBuilt)
        BuildItems();
    if (fill) {
        m_list->SetRedraw(false);
        m_list->DeleteAllItems();
        ApplyColumnWidths();
        m_list->SetRedraw(false);
    }
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    const int stretch =
        m_index[kName] >= 0 ? m_list->GetColumnWidth(m_index[kName]) : kColumns[kName].minimum;
    int height = 20;
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        if (hr.bottom - hr.top > 0)
            height = hr.bottom - hr.top;
    }
    int tallest = 0, rows = 0;
    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, int colour, LPARAM data) {
        const int h = std::max(m_list->GetRowHeight(),
                               m_list->MeasureTextHeight(cells[kName].c_str(), stretch, true));
        height += h;
        tallest = std::max(tallest, h);
        ++rows;
        if (!fill)
            return;
        const int item = m_list->AddItem(cells[kEcuId].c_str());
        if (item < 0)
            return;
        for (int c = 0; c < kColumnCount; ++c) {
            if (m_index[c] >= 0)
                m_list->SetItemText(item, m_index[c], cells[c].c_str());
        }
        ReportItem state;
        state.mask = kRiState | kRiData | kRiRowColor;
        state.item = item;
        state.state = kRsBold | kRsReadOnly;
        state.rowColor = colour;
        state.data = data;
        m_list->SetItem(state, true);
    };
    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            ecu->FormatEcuName(typeText);
            bool continuousGroup = false, otherGroup = false;
            for (CViewDataEntry* e = m_items.GetFirst(); e; e = m_items.GetNext()) {
                if (e->ecu != ecu)
                    continue;
                const bool continuous = e->itemId >= 0 && e->itemId <= 2;
                bool& grouped = continuous ? continuousGroup : otherGroup;
                if (!sorted && !grouped) {
                    grouped = true;
                    std::array<CWString, kColumnCount> cells;
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                    cells[kName] = CWString(continuous ? IDS_SV_CONTINUOUS : IDS_SV_NONCONTINUOUS);
                    addRow(cells, kGroupColour, 0);
                }
                CWString name, longName, key, acronyms, pid;
                GetReadinessMonitorStrings(e->itemId, name, longName, key, acronyms, pid);
                std::array<CWString, kColumnCount> cells;
                if (sorted || manyEcus) {
                    cells[kEcuId] = idText;
                    cells[kEcuType] = typeText;
                }
                cells[kName] = m_settings.showDetail ? longName : name;
                cells[kPid] = pid;
                cells[kAcronym] = key;
                m_cache->entries[e].valid = false;
                addRow(cells, kGrey, reinterpret_cast<LPARAM>(e));
            }
        }
    }
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        if (rows) {
            m_list->RecalcTotalHeight();
            Sort();
        }
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        ::MoveWindow(m_list->m_hWnd, 0, 0, rc.right, rc.bottom, FALSE);
        m_list->SetRedraw(true);
        ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
        m_refreshNeeded = 1;
        m_filled = m_heightsValid = m_widthValid = true;
        m_cachedWidth = rc.right;
    }
    m_contentHeight = height;
    return height;
}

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
            const int item = m_list->GetItemOfRow(row);
            auto* e = reinterpret_cast<CViewDataEntry*>(m_list->GetItemData(item));
            if (!e || !e->ecu)
                continue;
            const auto* part = dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(e->ecuId));
            if (!part && !force)
                continue;
            const int ddps[3] = {GetMonitorEnabledDdp(e->itemId), GetMonitorReadyDdp(e->itemId),
                                 GetMonitorCompletedDdp(e->itemId)};
            const int supportedDdp = GetMonitorSupportedDdp(e->itemId);
            std::uint32_t raw = 0;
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
            cached = now;
        }
        ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
    }
    m_refreshNeeded = 0;
    m_lastFrameTick = m_dataSet.GetTickOfKind(kReadinessKind);
}

void CObdEvaluationsSubview::Sort() {
    if (!m_settings.primarySortKey || m_list->GetItemCount() <= 1)
        return;
    const int primary = ListColumnOfKey(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_list->m_secondaryColumn = ListColumnOfKey(m_settings.secondarySortKey);
    m_list->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_list->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

void CObdEvaluationsSubview::GetHeights(int width, int* minimum, int* preferred) {
    if (!m_heightsValid) {
        if (!(m_widthValid && width == m_cachedWidth && m_contentHeight > 0)) {
            // A stale layout re-reads which columns are shown.
            if (!m_list || !m_filled)
                CreateList();
            m_contentHeight = Fill(false);
        }
        m_heightsValid = true;
    }
    m_cachedWidth = width;
    m_widthValid = true;
    *minimum = *preferred = m_contentHeight;
}

void CObdEvaluationsSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    for (int f : {3, 5}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

void CObdEvaluationsSubview::ExportText(CCsvWriter& writer, int) {
    writer.WriteFieldId(IDS_SV_EVALUATIONS);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

void CObdEvaluationsSubview::UpdateData() {
    if (!m_list)
        return;
    if (!m_refreshNeeded) {
        if (!m_dataSet.GetFrameOfKind(kReadinessKind) ||
            m_dataSet.GetTickOfKind(kReadinessKind) == m_lastFrameTick)
            return;
    }
    UpdateValues();
}

void CObdEvaluationsSubview::InvalidateLayout() {
    m_heightsValid = m_filled = m_widthValid = false;
}

void CObdEvaluationsSubview::InvalidateHeights() {
    m_widthValid = m_heightsValid;
    m_heightsValid = false;
}

HRESULT CObdEvaluationsSubview::BeginPrint() {
    if (!m_list)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_list.get());
    if (SUCCEEDED(hr) && m_index[kName] >= 0)
        m_printer.InvalidateRow(m_index[kName]);
    return hr;
}

HRESULT CObdEvaluationsSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CObdEvaluationsSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top,
                                          int right, int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

void CObdEvaluationsSubview::Refresh() {
    m_refreshNeeded = 1;
    UpdateValues();
}

void CObdEvaluationsSubview::Rebuild() {
    if (!m_heightsValid || !m_itemsBuilt || !m_list) {
        CreateList();
        m_filled = false;
    }
    if (!m_filled)
        UpdateValues();
}

void CObdEvaluationsSubview::OnSortChanged() {
    InvalidateLayout();
    Rebuild();
}

void CObdEvaluationsSubview::Reload() {
    InvalidateLayout();
    Rebuild();
}

} // namespace obdcontrol
