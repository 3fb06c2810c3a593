/*
 * Shows stored test results of one of two kinds, 8 or 6, as a list with rows per ECU and test
 * group. Fill is the centre: it walks the ECUs and group keys, looks up each ECU's result set in
 * the current frame, and turns every result into a row of texts and a colour. The same walk can
 * run for its height alone, so measured and shown content follow one set of rules. The constructor
 * fixes kind and captions, CreateList must have run before rows can appear, and UpdateData,
 * Refresh and sort changes all lead back to Fill.
 */
#include "TestResultsSubview.h"

#include "obdcore/ReadinessTables.h"
#include "obdcore/ResultSets.h"
#include "obdcore/TestScaling.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace obdcontrol {

namespace {

// The two ECU columns also go by the base class's own constants. Reordering the enum so that the
// two disagree stops the build here.
static_assert(CTestResultsSubview::kEcuId == CListSubview::kEcuIdColumn &&
              CTestResultsSubview::kEcuType == CListSubview::kEcuTypeColumn);

// Layout record: 1-9 widths of the group, group id, test, test id, Min, Max,
// Actual, Units and Pass/Fail columns, 10 the group column's user width,
// 11-19 the resized flags. Captions 0 come from the kind's caption table.
constexpr ListColumnSpec kColumns[CTestResultsSubview::kColumnCount] = {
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
// Least height Fill reports, and its whole answer while there is no list.
constexpr int kMinimumContent = 20;

CWString HexId(unsigned int id) {
    CWString text;
    text.Format(CWString(IDS_SV_HEX_ID).c_str(), id);
    return text;
}

} // namespace

CTestResultsSubview::CTestResultsSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                         ISubviewController& controller,
                                         const CSnaplistConfigBase& config, CObdDataSet& dataSet,
                                         int playback, int requestKind)
    : CListSubview(instanceId, ownerPane, controller, config, dataSet, playback, kColumns,
                   kColumnCount, kName, kNameUserSlot),
      m_kind(requestKind == 8 ? 8 : 6), m_can(controller.IsCanVehicle()),
      m_notSupportedText(IDS_SV_NOT_SUPPORTED), m_noResultsText(IDS_SV_NO_TEST_RESULTS),
      m_passedText(IDS_SV_PASSED), m_failedText(IDS_SV_FAILED) {
    // Kind 8 is tested first, so it takes the O2 captions whatever m_can says.
    const unsigned int* captions = m_kind == 8 ? kCaptionsO2
                                   : m_can     ? kCaptionsCan
                                               : kCaptionsOther;
    for (int i = 0; i < 4; ++i)
        m_captions[i] = CWString(captions[i]);
    // These calls wait until the kind and captions are set, because overrides such as LayoutValues
    // and ColumnCaption depend on them. In the base constructor, virtual calls would not yet reach
    // this class.
    ReadColumnChoices();
    ReadWidths();
}

CTestResultsSubview::~CTestResultsSubview() {
    // Done here while the object is still of this class. Once the base destructor runs, virtual
    // calls no longer reach the overrides above.
    DestroyList();
}

// Each kind has its own layout record, so column widths changed for one leave the other alone.
CResultsColumnLayout& CTestResultsSubview::Layout() const {
    return m_kind == 8 ? m_layouts.resultsLayoutB : m_layouts.resultsLayoutA;
}

void CTestResultsSubview::ReadDetailChoices() {
    // One setting governs both id columns, so they appear and disappear together.
    m_shown[kGroupId] = m_shown[kTestId] = m_settings.showDetail != 0;
}

CWString CTestResultsSubview::ColumnCaption(int c) const {
    // Meant for the four columns whose caption id in kColumns is 0. Any column other than the
    // first three named here gets the test id caption.
    return m_captions[c == kName ? 0 : c == kGroupId ? 1 : c == kTest ? 2 : 3];
}

void CTestResultsSubview::CreateList() {
    RECT rc{};
    if (!CreateListWindow(kRsNoSortOnClick | kRsHGrid, IDC_RESULTS_LIST, rc))
        return;
    // The order must match the colour enum in the class: green for pass, red for fail, yellow for
    // unsupported, grey for group rows.
    m_list->AddColor(RGB(0, 255, 0));
    m_list->AddColor(RGB(255, 0, 0));
    m_list->AddColor(RGB(255, 255, 0));
    m_list->AddColor(RGB(230, 230, 230));
    InsertColumns(rc.right);
    m_listEmptyText = CWString(m_kind == 8 && m_can ? IDS_SV_NOT_UNDER_CAN : IDS_SV_NO_ITEMS);
    // The option takes a bare character pointer, so the text lives in a member and not in a
    // temporary.
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    SetListFont();
    m_filled = false;
}

// With fill false the rows are only measured and the list keeps its content; with true they are
// also added, sorted and shown. Both return the content height and store it in m_contentHeight.
int CTestResultsSubview::Fill(bool fill) {
    if (!m_list)
        return kMinimumContent;
    m_can = m_controller.IsCanVehicle();
    if (fill)
        ClearForFill();
    const bool sorted = m_settings.primarySortKey != 0;
    const bool manyEcus = m_ecus.Count() > 1;
    // A hidden column has a negative index and no width to ask for, so its default of 150 from
    // kColumns stands in.
    const int groupWidth = m_index[kName] >= 0 ? m_list->GetColumnWidth(m_index[kName]) : 150;
    const int testWidth = m_index[kTest] >= 0 ? m_list->GetColumnWidth(m_index[kTest]) : 150;
    int height = HeaderHeight();
    int tallest = 0, rows = 0;
    // A row is as high as the tallest of a plain row, the wrapped group text and the wrapped test
    // text. Height is summed before the fill check so that both modes agree.
    auto addRow = [&](const std::array<CWString, kColumnCount>& cells, int colour) {
        const int h = std::max({m_list->GetRowHeight(),
                                m_list->MeasureTextHeight(cells[kName].c_str(), groupWidth, true),
                                m_list->MeasureTextHeight(cells[kTest].c_str(), testWidth, true)});
        height += h;
        tallest = std::max(tallest, h);
        ++rows;
        if (!fill)
            return;
        AddListRow(cells.data(), kRiRowColor, colour, 0);
    };
    std::vector<std::uint8_t> keys;
    if (m_kind == 8)
        FillO2SensorLocationMasks(keys);
    else
        keys = m_dataSet.monitorTids;
    // Service $05 does not exist under ISO 15765.
    const bool noService = m_kind == 8 && m_can;
    {
        // Held for the whole walk, because frame, set and results point into the data set's own
        // storage and are not copied.
        std::lock_guard<std::recursive_mutex> lock(m_dataSet.Lock());
        const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_kind);
        const bool twoBanks = m_dataSet.o2Layout == 0x13;
        // Starting from null skips the walk, which leaves the list without rows and its empty text
        // in view.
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
                // ECU texts normally stand only on an ECU's first row. Sorting or a second ECU can
                // part a row from that one, so then every row carries them.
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
                // A key without a known name shows its hex id, so the group cell is not left
                // blank.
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
                // A supported key without results, or an unsupported one the settings let through,
                // still gets one row that says so.
                if (!results) {
                    std::array<CWString, kColumnCount> cells = base;
                    cells[kTest] = supports ? m_noResultsText : m_notSupportedText;
                    addRow(cells, startColour);
                    firstRow = false;
                    continue;
                }
                for (const CTestResult& r : *results) {
                    std::array<CWString, kColumnCount> cells = base;
                    // base was built for the key's first row. With one unsorted ECU whose first
                    // key has three results, row one keeps the ECU texts and rows two and three
                    // lose them.
                    if (!firstRow && !sorted && !manyEcus) {
                        cells[kEcuId].clear();
                        cells[kEcuType].clear();
                    }
                    firstRow = false;
                    // The ids swap roles: kind 8 has the test in secondId, while kind 6 has it in
                    // firstId and uses secondId to decode the values.
                    const std::uint8_t testId = m_kind == 8 ? r.secondId : r.firstId;
                    if (m_kind == 8) {
                        if (!GetO2SensorTestText(testId, cells[kTest]))
                            cells[kTest] = HexId(testId);
                    } else if (!(m_can && GetStandardTestIdText(testId, cells[kTest]))) {
                        // Standard test names are looked up only under CAN; otherwise, or when the
                        // lookup fails, the hex id serves.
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
                    // Type 0 shows no minimum and type 1 no maximum. Type 2 with raw limits 0 and
                    // 0 shows neither and gets no verdict, whereas 0 and 50 shows both limits and
                    // a verdict.
                    const bool noLimits = r.testType == 2 && r.minimum == 0 && r.maximum == 0;
                    if (r.testType == 0 || noLimits)
                        cells[kMin].clear();
                    if (r.testType == 1 || noLimits)
                        cells[kMax].clear();
                    if (!noLimits)
                        cells[kPassFail] = r.passed ? m_passedText : m_failedText;
                    // The colour follows the passed flag even when the verdict cell is blank.
                    addRow(cells, r.passed ? kPassColour : kFailColour);
                }
            }
        }
    }
    // Adds room for one more row of the tallest kind. With a header of 20 and rows of 18 and 36,
    // the height is 74 + 36 = 110.
    height += rows ? tallest : m_list->GetRowHeight();
    height = std::max(height, kMinimumContent);
    if (fill) {
        if (!rows && keys.empty()) {
            m_listEmptyText = m_notSupportedText;
            // Assigning the string may move its buffer, so the list must be given the new pointer.
            m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
        }
        if (rows) {
            m_list->RecalcTotalHeight();
            Sort();
        }
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        ShowFilledList(rc);
        m_refreshNeeded = 0;
        m_lastFrameTick = m_dataSet.GetTickOfKind(m_kind);
        // Only growth beyond the height last reported asks the pane for a new layout; a shorter
        // list does not.
        if (height > m_reportedHeight) {
            m_heightsValid = false;
            PostToPane(WM_SUBVIEW_RELAYOUT, 2);
        }
    }
    m_contentHeight = height;
    return height;
}

// The title line is written even when no list exists; the second argument has no effect.
void CTestResultsSubview::ExportText(CCsvWriter& writer, int) {
    writer.WriteFieldId(IDS_SV_SPECIFIC);
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteListCsv(writer);
}

void CTestResultsSubview::UpdateData() {
    if (!m_list)
        return;
    // Refills on a pending refresh, or when a frame of this kind exists whose tick differs from
    // the one last shown. Without a frame the present rows stay.
    if (!m_refreshNeeded &&
        (!m_dataSet.GetFrameOfKind(m_kind) || m_dataSet.GetTickOfKind(m_kind) == m_lastFrameTick))
        return;
    Fill(true);
}

void CTestResultsSubview::Refresh() {
    m_filled = false;
    Fill(true);
}

void CTestResultsSubview::OnSortChanged() {
    // Re-sorting alone would not do, since Fill decides by the sort setting which rows carry the
    // ECU texts.
    Refresh();
}

UINT CTestResultsSubview::ContextMessage() const {
    // Needs an existing list, as m_list is used unchecked.
    return m_list->GetSelectedCount() > 0 ? WM_SUBVIEW_CONTEXT_SEL : WM_SUBVIEW_CONTEXT;
}

} // namespace obdcontrol
