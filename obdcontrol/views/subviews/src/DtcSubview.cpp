#include "DtcSubview.h"

#include "obdcore/DtcDescriptions.h"
#include "obdshared/FormatHelpers.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <mutex>

namespace obdcontrol {

using kvatl::MessageMap;

namespace {

struct ColumnSpec {
    unsigned int caption; // 0: the title
    int minimum;
    DWORD format;
    int widthSlot; // index into the layout record, -1 none
    int flagSlot;
};

// Layout record: 1-6 widths of DTC, description, System, DTC Type, Group and
// Location, 7 the description's user width, 8-13 their resized flags, 14 the
// item sort column.
constexpr ColumnSpec kColumns[CDtcSubview::kColumnCount] = {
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
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

} // namespace

BOOL CDtcReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && m_subview.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

int CDtcReportCtrl::DrawCellText(HDC hdc, const RECT& rect, ReportItem* item) {
    const LPARAM type = GetItemData(item->item);
    if (type == CDtcSubview::kConfirmedRow)
        ::SetTextColor(hdc, RGB(255, 0, 0));
    else if (type == CDtcSubview::kPendingRow)
        ::SetTextColor(hdc, RGB(0, 0, 255));
    return CReportCtrl::DrawCellText(hdc, rect, item);
}

CDtcSubview::CDtcSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                         ISubviewController& controller, const CSnaplistConfigBase& config,
                         CObdDataSet& dataSet, int playback)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_dtcEmptyText(IDS_SV_NO_DTCS), m_confirmedChosen(config.confirmedDtcs),
      m_pendingChosen(config.pendingDtcs) {
    m_title = CWString(m_confirmedChosen && m_pendingChosen ? IDS_SV_TROUBLE_CODES
                       : m_confirmedChosen                  ? IDS_SV_CONFIRMED_ONLY
                                                            : IDS_SV_PENDING_ONLY);
    m_index.fill(-1);
    ReadColumnChoices();
    ReadWidths();
}

CDtcSubview::~CDtcSubview() {
    DestroyList();
}

BOOL CDtcSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD mapId) {
    using M = CDtcSubview;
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

void CDtcSubview::ReadColumnChoices() {
    m_shown.fill(true);
    m_shown[kEcuId] = m_settings.showEcuIdColumn != 0;
    m_shown[kEcuType] = m_settings.showEcuTypeColumn != 0;
    const bool detail = m_settings.showDetail != 0;
    m_shown[kSystem] = m_shown[kGroup] = m_shown[kLocation] = detail;
}

void CDtcSubview::ReadWidths() {
    auto& v = m_layouts.dtcLayout.values;
    std::int32_t idWidth = 0, typeWidth = 0, idSet = 0, typeSet = 0;
    m_settings.GetEcuColumnWidths(idWidth, typeWidth, idSet, typeSet);
    m_width[kEcuId] = idWidth;
    m_resized[kEcuId] = idSet;
    m_width[kEcuType] = typeWidth;
    m_resized[kEcuType] = typeSet;
    m_width[kFf] = kColumns[kFf].minimum;
    m_resized[kFf] = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSpec& s = kColumns[c];
        if (s.widthSlot >= 0) {
            m_width[c] = v[static_cast<size_t>(s.widthSlot)];
            m_resized[c] = v[static_cast<size_t>(s.flagSlot)];
        }
        if (!m_resized[c])
            m_width[c] = s.minimum;
    }
    m_descriptionUserWidth = v[kDescriptionUserSlot];
    if (m_descriptionUserWidth < kColumns[kDescription].minimum)
        m_descriptionUserWidth = kColumns[kDescription].minimum;
}

void CDtcSubview::StoreWidths() {
    auto& v = m_layouts.dtcLayout.values;
    for (int c = 0; c < kColumnCount; ++c) {
        const ColumnSpec& s = kColumns[c];
        if (s.widthSlot >= 0) {
            // The stretch column's width follows the window unless the user
            // set it: showing a record must not change what it holds.
            if (c != kDescription || m_resized[c])
                v[static_cast<size_t>(s.widthSlot)] = m_width[c];
            v[static_cast<size_t>(s.flagSlot)] = m_resized[c];
        }
    }
    v[kDescriptionUserSlot] = m_descriptionUserWidth;
    v[0] = 1;
}

int CDtcSubview::StretchWidth(int clientWidth) const {
    if (m_resized[kDescription])
        return m_descriptionUserWidth;
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (c != kDescription && m_shown[c])
            others += m_width[c];
    }
    return std::max(kColumns[kDescription].minimum, clientWidth - m_vscrollWidth - others);
}

int CDtcSubview::GetRequiredWidth() {
    int sum = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_shown[c])
            continue;
        sum += c == kDescription
                   ? (m_resized[kDescription] ? m_descriptionUserWidth : kColumns[c].minimum)
                   : m_width[c];
    }
    return sum;
}

LRESULT CDtcSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    CreateList();
    return 0;
}

void CDtcSubview::CreateList() {
    DestroyList();
    ReadColumnChoices();
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = std::make_unique<CDtcReportCtrl>(*this);
    if (!m_list->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | kRsNoSortOnClick, 0,
                        IDC_DTC_LIST)) {
        m_list.reset();
        return;
    }
    m_list->SetBackgroundColor(kRowBackground);
    m_index.fill(-1);
    int index = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_shown[c])
            continue;
        ReportColumn col;
        col.format = kColumns[c].format;
        col.caption = kColumns[c].caption ? CWString(kColumns[c].caption) : m_title;
        col.minWidth = kColumns[c].minimum;
        col.width = c == kDescription ? StretchWidth(rc.right) : m_width[c];
        if (m_list->InsertColumn(index, col) < 0)
            continue;
        m_list->ActivateColumn(index, index);
        m_index[c] = index++;
    }
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_dtcEmptyText.c_str()));
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    m_filled = false;
}

void CDtcSubview::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

LRESULT CDtcSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyList();
    FreeSubviewFont();
    return 0;
}

LRESULT CDtcSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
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

int CDtcSubview::ListColumnOfKey(int keyType) const {
    switch (keyType) {
    case 1:
        return m_index[kEcuId];
    case 2:
        return m_index[kEcuType];
    case 3:
        return m_layouts.dtcLayout.values[kSortColumnSlot] ? m_index[kDtc] : m_index[kDescription];
    default:
        return -1;
    }
}

LRESULT CDtcSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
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
        if (column < 0)
            return 0;
        if (column == m_index[kEcuId]) {
            PostToPane(WM_SUBVIEW_SORT, 1);
        } else if (column == m_index[kEcuType]) {
            PostToPane(WM_SUBVIEW_SORT, 2);
        } else if (column == m_index[kDtc] || column == m_index[kDescription]) {
            m_layouts.dtcLayout.values[kSortColumnSlot] = column == m_index[kDtc] ? 1 : 0;
            PostToPane(WM_SUBVIEW_SORT, 3);
        }
        return 0;
    }
    handled = FALSE;
    return 0;
}

LRESULT CDtcSubview::OnListNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != HDN_ENDTRACKA && hdr->code != HDN_ENDTRACKW) {
        handled = FALSE;
        return 0;
    }
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_LPARAM;
    const int headerItem = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    if (::SendMessageW(hdr->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(headerItem),
                       reinterpret_cast<LPARAM>(&item))) {
        for (int c = 0; c < kColumnCount; ++c) {
            if (m_index[c] == static_cast<int>(item.lParam)) {
                const int now = item.cxy;
                if (now == m_width[c])
                    break;
                if (c == kFf)
                    break; // the FF column keeps its width
                const int width = std::max(now, kColumns[c].minimum);
                m_resized[c] = 1;
                if (c == kDescription)
                    m_descriptionUserWidth = width;
                m_width[c] = width;
                if (c == kEcuId || c == kEcuType) {
                    std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
                    m_settings.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
                    if (c == kEcuId) {
                        idW = width;
                        idSet = 1;
                    } else {
                        typeW = width;
                        typeSet = 1;
                    }
                    m_settings.SetEcuColumnWidths(idW, typeW, idSet, typeSet);
                } else {
                    StoreWidths();
                }
                PostToPane(WM_SUBVIEW_RELAYOUT, 0);
                break;
            }
        }
    }
    handled = FALSE; // the list still ends its own tracking
    return 0;
}

void CDtcSubview::ApplyColumnWidths() {
    if (!m_list)
        return;
    m_list->SetRedraw(false);
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_width[kDescription] = StretchWidth(rc.right);
    StoreWidths();
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_index[c] >= 0)
            m_list->SetColumnWidth(m_index[c], m_width[c]);
    }
    m_list->SetRedraw(true);
    ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
}

int CDtcSubview::Fill(bool fill) {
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
    const int stretch = m_index[kDescription] >= 0 ? m_list->GetColumnWidth(m_index[kDescription])
                                                   : kColumns[kDescription].minimum;
    int height = 20;
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        if (hr.bottom - hr.top > 0)
            height = hr.bottom - hr.top;
    }
    int tallest = 0;
    int rows = 0;
    const std::vector<CWString> none;

    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, LPARAM data) {
        const int h =
            std::max(m_list->GetRowHeight(),
                     m_list->MeasureTextHeight(cells[kDescription].c_str(), stretch, true));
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
        state.mask = kRiState | kRiData;
        state.item = item;
        state.state = kRsBold | kRsReadOnly;
        state.data = data;
        m_list->SetItem(state, true);
    };

    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        std::vector<std::uint16_t> confirmed, pending;
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            if (!ecu->includedInViews)
                continue;
            m_dataSet.Active().GetPendingDtcs(ecu->ecuId, pending);
            m_dataSet.Active().GetStoredDtcs(ecu->ecuId, confirmed);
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
                    if (first || sorted || manyEcus) {
                        cells[kEcuId] = idText;
                        cells[kEcuType] = typeText;
                    }
                    first = false;
                    FormatDtcCode(code, cells[kDtc]);
                    if (block == 0 && ecu->freezeFrameDtc != 0 && ecu->freezeFrameDtc == code)
                        cells[kFf] = CWString(IDS_SV_FF);
                    CWString description, system, group, location;
                    LookupDtcDescription(code, description, system, group, location);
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
                if (codes.empty() && total != 0 && !sorted && chosen)
                    messageRow(block == 0 ? IDS_SV_NO_CONFIRMED : IDS_SV_NO_PENDING);
            }
            if (total == 0 && !sorted) {
                messageRow(m_confirmedChosen && m_pendingChosen ? IDS_SV_NO_DTCS
                           : m_confirmedChosen                  ? IDS_SV_NO_CONFIRMED
                                                                : IDS_SV_NO_PENDING);
            }
        }
    }
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        if (height <= rc.bottom || FillsPane()) {
            if (rows)
                m_list->RecalcTotalHeight();
            Sort();
            ::MoveWindow(m_list->m_hWnd, 0, 0, rc.right, rc.bottom, FALSE);
            m_list->SetRedraw(true);
            ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
            m_filled = m_heightsValid = m_widthValid = true;
            m_cachedWidth = rc.right;
        } else {
            m_list->SetRedraw(true);
            m_filled = m_heightsValid = m_widthValid = false;
            PostToPane(WM_SUBVIEW_RELAYOUT, 2);
        }
    }
    m_contentHeight = height;
    return height;
}

void CDtcSubview::Sort() {
    if (!m_settings.primarySortKey || m_list->GetItemCount() <= 1)
        return;
    const int primary = ListColumnOfKey(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_list->m_secondaryColumn = ListColumnOfKey(m_settings.secondarySortKey);
    m_list->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_list->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

void CDtcSubview::GetHeights(int width, int* minimum, int* preferred) {
    if (!m_heightsValid) {
        if (m_widthValid && width == m_cachedWidth && m_contentHeight > 0) {
            m_heightsValid = true;
        } else {
            // A stale layout re-reads which columns are shown.
            if (!m_list || !m_filled)
                CreateList();
            m_contentHeight = Fill(false);
            m_heightsValid = true;
        }
    }
    m_cachedWidth = width;
    m_widthValid = true;
    *minimum = *preferred = m_contentHeight;
}

void CDtcSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    for (int f : {3, 5}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

void CDtcSubview::ExportText(CCsvWriter& writer, int titleOnly) {
    writer.WriteField(m_title.c_str());
    writer.Append(writer.LineEnd());
    if (!titleOnly && m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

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
    m_lastConfirmedTick = confirmedTick;
    m_lastPendingTick = pendingTick;
}

void CDtcSubview::InvalidateLayout() {
    m_heightsValid = m_filled = m_widthValid = false;
}

void CDtcSubview::InvalidateHeights() {
    m_widthValid = m_heightsValid;
    m_heightsValid = false;
}

HRESULT CDtcSubview::BeginPrint() {
    if (!m_list)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_list.get());
    if (SUCCEEDED(hr) && m_index[kDescription] >= 0)
        m_printer.InvalidateRow(m_index[kDescription]);
    return hr;
}

HRESULT CDtcSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CDtcSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top, int right,
                               int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

void CDtcSubview::Refresh() {
    m_filled = false;
    Fill(true);
}

void CDtcSubview::Rebuild() {
    if (!m_heightsValid || !m_list)
        CreateList();
    if (!m_filled)
        Fill(true);
}

void CDtcSubview::OnSettingsReset() {
    m_layouts.dtcLayout.values[kSortColumnSlot] = 1;
    InvalidateLayout();
    Rebuild();
}

void CDtcSubview::OnSortChanged() {
    InvalidateLayout();
    Refresh();
}

void CDtcSubview::OnLiveMode() {
    m_playback = 0;
    m_lastConfirmedTick = m_lastPendingTick = m_lastFrameTick = kNoValue;
    m_refreshNeeded = 1;
    Rebuild();
}

void CDtcSubview::Reload() {
    InvalidateLayout();
    Rebuild();
}

} // namespace obdcontrol
