#include "TestResultsSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdcore/ResultSets.h"
#include "obdcore/TestScaling.h"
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

// Layout record: 1-9 widths of the group, group id, test, test id, Min, Max,
// Actual, Units and Pass/Fail columns, 10 the group column's user width,
// 11-19 the resized flags. Captions 0 come from the kind's caption table.
constexpr ColumnSpec kColumns[CTestResultsSubview::kColumnCount] = {
    {IDS_SV_ECU_ID, 65, 0x84000, -1, -1},
    {IDS_SV_ECU_TYPE, 100, 0x84000, -1, -1},
    {0, 150, 0x8084000, 1, 11},
    {0, 40, 0x84002, 2, 12},
    {0, 150, 0x8084000, 3, 13},
    {0, 40, 0x84002, 4, 14},
    {IDS_SV_MIN, 80, 0x84001, 5, 15},
    {IDS_SV_MAX, 80, 0x84001, 6, 16},
    {IDS_SV_ACTUAL, 80, 0x84001, 7, 17},
    {IDS_SV_UNITS, 100, 0x84000, 8, 18},
    {IDS_SV_PASS_FAIL, 100, 0x84002, 9, 19},
};
// Captions of the group, group id, test and test id columns.
constexpr unsigned int kCaptionsO2[4] = {IDS_SV_O2S, IDS_SV_SID, IDS_SV_OBD_TEST, IDS_SV_TID};
constexpr unsigned int kCaptionsCan[4] = {IDS_SV_MONITOR_ID, IDS_SV_MID, IDS_SV_TEST_ID,
                                          IDS_SV_TID};
constexpr unsigned int kCaptionsOther[4] = {IDS_SV_TEST_ID, IDS_SV_TID, IDS_SV_COMPONENT_ID,
                                            IDS_SV_CID};
constexpr int kNameUserSlot = 10;
constexpr int kMinimumContent = 20;

CWString HexId(unsigned int id) {
    CWString text;
    text.Format(CWString(IDS_SV_HEX_ID).c_str(), id);
    return text;
}
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

} // namespace

BOOL CTestResultsReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && m_subview.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

CTestResultsSubview::CTestResultsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                         ISubviewController& controller,
                                         const CSnaplistConfigBase& config, CObdDataSet& dataSet,
                                         int playback, int requestKind)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_kind(requestKind == 8 ? 8 : 6), m_can(controller.IsCanVehicle()),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_noResultsText(IDS_SV_NO_TEST_RESULTS),
      m_passedText(IDS_SV_PASSED), m_failedText(IDS_SV_FAILED) {
    const unsigned int* captions = m_kind == 8 ? kCaptionsO2
                                   : m_can     ? kCaptionsCan
                                               : kCaptionsOther;
    for (int i = 0; i < 4; ++i)
        m_captions[i] = CWString(captions[i]);
    m_index.fill(-1);
    ReadColumnChoices();
    ReadWidths();
}

CTestResultsSubview::~CTestResultsSubview() {
    DestroyList();
}

CResultsColumnLayout& CTestResultsSubview::Layout() const {
    return m_kind == 8 ? m_layouts.resultsLayoutB : m_layouts.resultsLayoutA;
}

void CTestResultsSubview::ReadColumnChoices() {
    m_shown.fill(true);
    m_shown[kEcuId] = m_settings.showEcuIdColumn != 0;
    m_shown[kEcuType] = m_settings.showEcuTypeColumn != 0;
    m_shown[kGroupId] = m_shown[kTestId] = m_settings.showDetail != 0;
}

LRESULT CTestResultsSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    CreateList();
    return 0;
}

void CTestResultsSubview::CreateList() {
    DestroyList();
    ReadColumnChoices();
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = std::make_unique<CTestResultsReportCtrl>(*this);
    if (!m_list->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | kRsNoSortOnClick |
                            kRsHGrid,
                        0, IDC_RESULTS_LIST)) {
        m_list.reset();
        return;
    }
    m_list->SetBackgroundColor(kRowBackground);
    m_list->AddColor(RGB(0, 255, 0));
    m_list->AddColor(RGB(255, 0, 0));
    m_list->AddColor(RGB(255, 255, 0));
    m_list->AddColor(RGB(230, 230, 230));
    m_index.fill(-1);
    int index = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_shown[c])
            continue;
        ReportColumn col;
        col.format = kColumns[c].format;
        col.caption = kColumns[c].caption ? CWString(kColumns[c].caption)
                                          : m_captions[c == kName      ? 0
                                                       : c == kGroupId ? 1
                                                       : c == kTest    ? 2
                                                                       : 3];
        col.minWidth = kColumns[c].minimum;
        col.width = c == kName ? StretchWidth(rc.right) : m_width[c];
        if (m_list->InsertColumn(index, col) < 0)
            continue;
        m_list->ActivateColumn(index, index);
        m_index[c] = index++;
    }
    m_listEmptyText = CWString(m_kind == 8 && m_can ? IDS_SV_NOT_UNDER_CAN : IDS_SV_NO_ITEMS);
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    m_filled = false;
}

int CTestResultsSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    m_can = m_controller.IsCanVehicle();
    if (fill) {
        m_list->SetRedraw(false);
        m_list->DeleteAllItems();
        ApplyColumnWidths();
        m_list->SetRedraw(false);
    }
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    const int groupWidth = m_index[kName] >= 0 ? m_list->GetColumnWidth(m_index[kName]) : 150;
    const int testWidth = m_index[kTest] >= 0 ? m_list->GetColumnWidth(m_index[kTest]) : 150;
    int height = 20;
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        if (hr.bottom - hr.top > 0)
            height = hr.bottom - hr.top;
    }
    int tallest = 0, rows = 0;
    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, int colour) {
        const int h = std::max({m_list->GetRowHeight(),
                                m_list->MeasureTextHeight(cells[kName].c_str(), groupWidth, true),
                                m_list->MeasureTextHeight(cells[kTest].c_str(), testWidth, true)});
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
        state.mask = kRiState | kRiRowColor;
        state.item = item;
        state.state = kRsBold | kRsReadOnly;
        state.rowColor = colour;
        m_list->SetItem(state, true);
    };
    std::vector<std::uint8_t> keys;
    if (m_kind == 8)
        FillO2SensorLocationMasks(keys);
    else
        keys = m_dataSet.monitorTids;
    // Service $05 does not exist under ISO 15765.
    const bool noService = m_kind == 8 && m_can;
    {
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_kind);
        const bool twoBanks = m_dataSet.o2Layout == 0x13;
        for (CEcuRecord* ecu = noService ? nullptr : m_ecus.GetFirstEx(); ecu;
             ecu = m_ecus.GetNextOther()) {
            if (!ecu->includedInViews)
                continue;
            CWString idText, typeText;
            ecu->FormatEcuId(idText);
            ecu->FormatEcuName(typeText);
            const auto* set =
                frame ? dynamic_cast<const CTestResultSet*>(frame->FindEcuEntry(ecu->ecuId))
                      : nullptr;
            bool firstRow = true;
            for (std::uint8_t k : keys) {
                const bool supports =
                    m_kind == 8 ? ecu->TestO2SensorMap(k) : ecu->HasMonitoringTid(k);
                if (!supports && !m_settings.showUnsupported)
                    continue;
                std::array<CWString, kColumnCount> base;
                if (firstRow || sorted || manyEcus) {
                    base[kEcuId] = idText;
                    base[kEcuType] = typeText;
                }
                if (m_kind == 8)
                    GetO2SensorLocationText(twoBanks, O2SensorLocationIndex(k), base[kName]);
                else if (m_can)
                    GetObdMonitorIdText(k, base[kName]);
                else if (k >= 1 && k <= 10)
                    GetO2SensorTestText(k, base[kName]);
                if (base[kName].empty())
                    base[kName] = HexId(k);
                base[kGroupId] = HexId(k);
                const int startColour = supports ? kGroupColour : kUnsupportedColour;
                const std::vector<CTestResult>* results = nullptr;
                if (supports && set) {
                    auto it = set->results.find(k);
                    if (it != set->results.end() && !it->second.empty())
                        results = &it->second;
                }
                if (!results) {
                    std::array<CWString, kColumnCount> cells = base;
                    cells[kTest] = supports ? m_noResultsText : m_notSupportedText;
                    addRow(cells, startColour);
                    firstRow = false;
                    continue;
                }
                for (const CTestResult& r : *results) {
                    std::array<CWString, kColumnCount> cells = base;
                    if (!firstRow && !sorted && !manyEcus) {
                        cells[kEcuId].clear();
                        cells[kEcuType].clear();
                    }
                    firstRow = false;
                    const std::uint8_t testId = m_kind == 8 ? r.secondId : r.firstId;
                    if (m_kind == 8) {
                        if (!GetO2SensorTestText(testId, cells[kTest]))
                            cells[kTest] = HexId(testId);
                    } else if (!(m_can && GetStandardTestIdText(testId, cells[kTest]))) {
                        cells[kTest] = HexId(testId);
                    }
                    cells[kTestId] = HexId(testId);
                    float value = 0, minimum = 0, maximum = 0;
                    std::int32_t unit = 0;
                    if (m_kind == 8)
                        FormatO2SensorTestValues(testId, r.value, r.minimum, r.maximum, value,
                                                 minimum, maximum, unit, cells[kActual],
                                                 cells[kMin], cells[kMax], cells[kUnits]);
                    else
                        DecodeObdMonitorTestValues(r.secondId, r.value, r.minimum, r.maximum, unit,
                                                   value, minimum, maximum, cells[kActual],
                                                   cells[kMin], cells[kMax], cells[kUnits]);
                    const bool noLimits = r.testType == 2 && r.minimum == 0 && r.maximum == 0;
                    if (r.testType == 0 || noLimits)
                        cells[kMin].clear();
                    if (r.testType == 1 || noLimits)
                        cells[kMax].clear();
                    if (!noLimits)
                        cells[kPassFail] = r.passed ? m_passedText : m_failedText;
                    addRow(cells, r.passed ? kPassColour : kFailColour);
                }
            }
        }
    }
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        if (!rows && keys.empty()) {
            m_listEmptyText = m_notSupportedText;
            m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
        }
        if (rows) {
            m_list->RecalcTotalHeight();
            Sort();
        }
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        ::MoveWindow(m_list->m_hWnd, 0, 0, rc.right, rc.bottom, FALSE);
        m_list->SetRedraw(true);
        ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
        m_refreshNeeded = 0;
        m_lastFrameTick = m_dataSet.GetTickOfKind(m_kind);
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

void CTestResultsSubview::GetHeights(int width, int* minimum, int* preferred) {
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

void CTestResultsSubview::ExportText(CCsvWriter& writer, int) {
    writer.WriteFieldId(IDS_SV_SPECIFIC);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

void CTestResultsSubview::UpdateData() {
    if (!m_list)
        return;
    if (!m_refreshNeeded &&
        (!m_dataSet.GetFrameOfKind(m_kind) || m_dataSet.GetTickOfKind(m_kind) == m_lastFrameTick))
        return;
    Fill(true);
}

void CTestResultsSubview::Refresh() {
    m_filled = false;
    Fill(true);
}

void CTestResultsSubview::Rebuild() {
    if (!m_heightsValid || !m_list)
        CreateList();
    if (!m_filled)
        Fill(true);
}

void CTestResultsSubview::OnSortChanged() {
    Refresh();
}

void CTestResultsSubview::Reload() {
    InvalidateLayout();
    Rebuild();
}

BOOL CTestResultsSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    using M = CTestResultsSubview;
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

void CTestResultsSubview::ReadWidths() {
    auto& v = Layout().values;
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

void CTestResultsSubview::StoreWidths() {
    auto& v = Layout().values;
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

int CTestResultsSubview::StretchWidth(int clientWidth) const {
    if (m_resized[kName])
        return m_nameUserWidth;
    int others = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (c != kName && m_shown[c])
            others += m_width[c];
    }
    return std::max(kColumns[kName].minimum, clientWidth - m_vscrollWidth - others);
}

int CTestResultsSubview::GetRequiredWidth() {
    int sum = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_shown[c])
            sum += c == kName ? (m_resized[kName] ? m_nameUserWidth : kColumns[c].minimum)
                              : m_width[c];
    }
    return sum;
}

void CTestResultsSubview::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

LRESULT CTestResultsSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyList();
    FreeSubviewFont();
    return 0;
}

LRESULT CTestResultsSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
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

int CTestResultsSubview::ListColumnOfKey(int keyType) const {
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

LRESULT CTestResultsSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!m_list || hdr->hwndFrom != m_list->m_hWnd) {
        handled = FALSE;
        return 0;
    }
    const int code = static_cast<int>(hdr->code);
    if (code == kRnRightClick) {
        PostToPane(m_list->GetSelectedCount() > 0 ? WM_SUBVIEW_CONTEXT_SEL : WM_SUBVIEW_CONTEXT,
                   static_cast<WPARAM>(m_instanceId));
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

LRESULT CTestResultsSubview::OnListNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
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

void CTestResultsSubview::ApplyColumnWidths() {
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

void CTestResultsSubview::Sort() {
    if (!m_settings.primarySortKey || m_list->GetItemCount() <= 1)
        return;
    const int primary = ListColumnOfKey(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_list->m_secondaryColumn = ListColumnOfKey(m_settings.secondarySortKey);
    m_list->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_list->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

void CTestResultsSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    for (int f : {3, 5}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

void CTestResultsSubview::InvalidateLayout() {
    m_heightsValid = m_filled = m_widthValid = false;
}

void CTestResultsSubview::InvalidateHeights() {
    m_widthValid = m_heightsValid;
    m_heightsValid = false;
}

HRESULT CTestResultsSubview::BeginPrint() {
    if (!m_list)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_list.get());
    for (Column c : {kName, kTest}) {
        if (SUCCEEDED(hr) && m_index[c] >= 0)
            m_printer.InvalidateRow(m_index[c]);
    }
    return hr;
}

HRESULT CTestResultsSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CTestResultsSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top,
                                       int right, int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

} // namespace obdcontrol
