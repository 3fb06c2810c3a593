#include "InUseTrackingSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdcore/ResultSets.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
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

// Layout record: 1-6 widths of the item, Completed, Encountered, % Completed
// and the two Acronym columns, 7 the item column's user width, 8-13 the
// resized flags.
constexpr ColumnSpec kColumns[CInUseTrackingSubview::kColumnCount] = {
    {IDS_SV_ECU_ID, 65, 0x84000, -1, -1},           {IDS_SV_ECU_TYPE, 100, 0x84000, -1, -1},
    {IDS_SV_TRACKING_COLUMN, 150, 0x8084000, 1, 8}, {IDS_SV_TRACKING_COMPLETED, 140, 0x84002, 2, 9},
    {IDS_SV_ACRONYM, 100, 0x84002, 5, 12},          {IDS_SV_ENCOUNTERED, 140, 0x84002, 3, 10},
    {IDS_SV_ACRONYM, 100, 0x84002, 6, 13},          {IDS_SV_PERCENT_COMPLETED, 140, 0x84002, 4, 11},
};
constexpr int kNameUserSlot = 7;
constexpr int kMinimumContent = 20;
constexpr int kTrackingKind = 7;
constexpr int kTrackingSupportIndex = 3;
constexpr size_t kItemsWithout20Elements = 9;
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

} // namespace

BOOL CInUseTrackingReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam,
                                                    LPARAM lParam, LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && m_subview.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

CInUseTrackingSubview::CInUseTrackingSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                             ISubviewController& controller,
                                             const CSnaplistConfigBase& config,
                                             CObdDataSet& dataSet, int playback)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_noResultsText(IDS_SV_NO_TEST_RESULTS),
      m_notAvailableText(IDS_SV_NOT_AVAILABLE) {
    m_index.fill(-1);
    ReadColumnChoices();
    ReadWidths();
}

CInUseTrackingSubview::~CInUseTrackingSubview() {
    DestroyList();
}

void CInUseTrackingSubview::ReadColumnChoices() {
    m_shown.fill(true);
    m_shown[kEcuId] = m_settings.showEcuIdColumn != 0;
    m_shown[kEcuType] = m_settings.showEcuTypeColumn != 0;
    m_shown[kCompletedAcronym] = m_shown[kEncounteredAcronym] = m_settings.showDetail != 0;
}

LRESULT CInUseTrackingSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    CreateList();
    return 0;
}

void CInUseTrackingSubview::CreateList() {
    DestroyList();
    ReadColumnChoices();
    ReadWidths();
    m_anySupports = false;
    for (CEcuRecord* ecu : m_ecus.Records())
        m_anySupports = m_anySupports || ecu->IsVehicleInfoSupported(kTrackingSupportIndex);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = std::make_unique<CInUseTrackingReportCtrl>(*this);
    if (!m_list->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | kRsAltShading, 0,
                        IDC_TRACKING_LIST)) {
        m_list.reset();
        return;
    }
    m_list->SetBackgroundColor(kRowBackground);
    m_list->AddColor(RGB(206, 224, 255));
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
    m_listEmptyText = m_anySupports ? m_noResultsText : m_notSupportedText;
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    m_filled = false;
}

int CInUseTrackingSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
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
    if (m_anySupports) {
        BOOL twenty = FALSE;
        if (FAILED(m_controller.IsSupports20ElementIpt(&twenty)))
            twenty = FALSE;
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        const CResultFrame* frame = m_dataSet.GetFrameOfKind(kTrackingKind);
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            if (!ecu->includedInViews)
                continue;
            const bool supports = ecu->IsVehicleInfoSupported(kTrackingSupportIndex);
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
                if (!twenty && counted == kItemsWithout20Elements)
                    break;
                ++counted;
                int completedIndex = 0, encounteredIndex = 0;
                std::array<CWString, kColumnCount> cells;
                GetInUsePerformanceRow(itemId, completedIndex, encounteredIndex, cells[kName],
                                       cells[kCompletedAcronym], cells[kEncounteredAcronym]);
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
                    if (seen >= 1)
                        cells[kPercent].Format(L"%d %%", done * 100 / seen);
                    else if (done == 0)
                        cells[kPercent].Format(L"%d %%", 0);
                    else
                        cells[kPercent] = m_notAvailableText;
                }
                const int h =
                    std::max(m_list->GetRowHeight(),
                             m_list->MeasureTextHeight(cells[kName].c_str(), stretch, true));
                height += h;
                tallest = std::max(tallest, h);
                ++rows;
                if (!fill)
                    continue;
                const int item = m_list->AddItem(cells[kEcuId].c_str());
                if (item < 0)
                    continue;
                for (int c = 0; c < kColumnCount; ++c) {
                    if (m_index[c] >= 0)
                        m_list->SetItemText(item, m_index[c], cells[c].c_str());
                }
                ReportItem state;
                state.mask = kRiState;
                state.item = item;
                state.state = kRsBold | kRsReadOnly;
                m_list->SetItem(state, true);
            }
        }
        m_lastFrameTick = m_dataSet.GetTickOfKind(kTrackingKind);
    }
    m_refreshNeeded = 0;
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
        m_filled = m_heightsValid = m_widthValid = true;
        m_cachedWidth = rc.right;
        if (height > m_reportedHeight) {
            m_heightsValid = false;
            PostToPane(WM_SUBVIEW_RELAYOUT, 2);
        }
    }
    m_contentHeight = height;
    return height;
}

void CInUseTrackingSubview::GetHeights(int width, int* minimum, int* preferred) {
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
    m_reportedHeight = m_contentHeight;
    *minimum = *preferred = m_contentHeight;
}

void CInUseTrackingSubview::ExportText(CCsvWriter& writer, int) {
    writer.WriteFieldId(IDS_SV_IN_USE);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

void CInUseTrackingSubview::UpdateData() {
    if (!m_list)
        return;
    if (!m_refreshNeeded && (!m_dataSet.GetFrameOfKind(kTrackingKind) ||
                             m_dataSet.GetTickOfKind(kTrackingKind) == m_lastFrameTick))
        return;
    Fill(true);
}

void CInUseTrackingSubview::Refresh() {
    InvalidateHeights();
    Fill(true);
}

void CInUseTrackingSubview::Rebuild() {
    if (!m_heightsValid || !m_list)
        CreateList();
    if (!m_filled)
        Fill(true);
}

void CInUseTrackingSubview::OnSortChanged() {
    InvalidateLayout();
    Refresh();
}

void CInUseTrackingSubview::Reload() {
    InvalidateLayout();
    Rebuild();
}

BOOL CInUseTrackingSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& lResult, DWORD mapId) {
    using M = CInUseTrackingSubview;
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

void CInUseTrackingSubview::ReadWidths() {
    auto& v = m_layouts.trackingLayout.values;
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

void CInUseTrackingSubview::StoreWidths() {
    auto& v = m_layouts.trackingLayout.values;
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

int CInUseTrackingSubview::StretchWidth(int clientWidth) const {
    if (m_resized[kName])
        return m_nameUserWidth;
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (c != kName && m_shown[c])
            others += m_width[c];
    }
    return std::max(kColumns[kName].minimum, clientWidth - m_vscrollWidth - others);
}

int CInUseTrackingSubview::GetRequiredWidth() {
    int sum = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_shown[c])
            sum += c == kName ? (m_resized[kName] ? m_nameUserWidth : kColumns[c].minimum)
                              : m_width[c];
    }
    return sum;
}

void CInUseTrackingSubview::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

LRESULT CInUseTrackingSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyList();
    FreeSubviewFont();
    return 0;
}

LRESULT CInUseTrackingSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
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

int CInUseTrackingSubview::ListColumnOfKey(int keyType) const {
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

LRESULT CInUseTrackingSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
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

LRESULT CInUseTrackingSubview::OnListNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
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

void CInUseTrackingSubview::ApplyColumnWidths() {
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

void CInUseTrackingSubview::Sort() {
    if (!m_settings.primarySortKey || m_list->GetItemCount() <= 1)
        return;
    const int primary = ListColumnOfKey(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_list->m_secondaryColumn = ListColumnOfKey(m_settings.secondarySortKey);
    m_list->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_list->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

void CInUseTrackingSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    for (int f : {3, 5}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

void CInUseTrackingSubview::InvalidateLayout() {
    m_heightsValid = m_filled = m_widthValid = false;
}

void CInUseTrackingSubview::InvalidateHeights() {
    m_widthValid = m_heightsValid;
    m_heightsValid = false;
}

HRESULT CInUseTrackingSubview::BeginPrint() {
    if (!m_list)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_list.get());
    if (SUCCEEDED(hr) && m_index[kName] >= 0)
        m_printer.InvalidateRow(m_index[kName]);
    return hr;
}

HRESULT CInUseTrackingSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CInUseTrackingSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top,
                                         int right, int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

} // namespace obdcontrol
