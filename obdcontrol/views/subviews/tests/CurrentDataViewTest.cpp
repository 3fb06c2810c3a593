// The current-data list in a window: its columns and rows for one and two
// ECUs, values from the latest frame, the comparison column, unsupported
// rows in red, column drags kept with the data set and the sort requests.
#include "CurrentDataListHost.h"

using namespace obdcontrol;

using namespace datalisttest;
using Col = CCurrentDataView;

namespace {

std::vector<std::wstring> Headings(CReportCtrl& r) {
    std::vector<std::wstring> out;
    for (int p = 0; p < r.GetActiveColumnCount(); ++p) {
        ReportColumn c;
        r.GetColumn(r.GetColumnAtPosition(p), c);
        out.push_back(c.caption);
    }
    return out;
}

RECT HeaderItemRect(HWND header, int index) {
    RECT r{};
    ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&r));
    return r;
}

void DragDivider(HWND header, int index, int toX) {
    const RECT r = HeaderItemRect(header, index);
    const int y = (r.top + r.bottom) / 2;
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 1, y));
    ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
}

TEST(CurrentDataList, TwoEcusShowEveryRowWithItsEcuAndTheLatestValues) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm, kEct});
    h.AddEcu(kTcm, L"Transmission", {kRpm});
    h.controller.settings.showEcuIdColumn = 1;
    h.controller.settings.showEcuTypeColumn = 1;
    h.Start({kRpm, kEct});
    h.Show();
    CReportCtrl& r = h.Report();
    EXPECT_EQ(::GetDlgCtrlID(r.m_hWnd), 147);
    EXPECT_EQ(Headings(r), (std::vector<std::wstring>{L"ECU ID", L"ECU Type", L"=", L"Current Data",
                                                      L"Value", L"Units"}));
    // Items in list order per ECU: the ECM's two, then the TCM's RPM and
    // its unsupported ECT (shown only with "Show All").
    ASSERT_EQ(r.GetItemCount(), 3);
    const int ecmRpm = h.RowOf(kEcm, kRpm), ecmEct = h.RowOf(kEcm, kEct),
              tcmRpm = h.RowOf(kTcm, kRpm);
    ASSERT_GE(ecmRpm, 0);
    ASSERT_GE(ecmEct, 0);
    ASSERT_GE(tcmRpm, 0);
    for (int row : {ecmRpm, ecmEct})
        EXPECT_EQ(h.Cell(row, Col::kEcuTypeColumn), L"Engine");
    EXPECT_EQ(h.Cell(tcmRpm, Col::kEcuTypeColumn), L"Transmission");
    EXPECT_EQ(h.Cell(ecmRpm, Col::kParameterColumn), L"Engine Speed");
    EXPECT_EQ(h.Cell(ecmRpm, Col::kUnitsColumn), L"RPM");
    EXPECT_EQ(h.Cell(ecmRpm, Col::kValueColumn), L"") << "no frame yet";

    h.AddFrame(1000, {{kEcm, {{kRpm, 1000}, {kEct, 190}}}, {kTcm, {{kRpm, 1010}}}});
    h.subview->UpdateData();
    EXPECT_EQ(h.Cell(ecmRpm, Col::kValueColumn), L"1000");
    EXPECT_EQ(h.Cell(tcmRpm, Col::kValueColumn), L"1010");
    EXPECT_FALSE(h.Cell(ecmEct, Col::kValueColumn).empty());
    // A later frame changes the cells; the same frame again changes nothing.
    h.AddFrame(1100, {{kEcm, {{kRpm, 2000}, {kEct, 190}}}, {kTcm, {{kRpm, 2000}}}});
    h.subview->UpdateData();
    EXPECT_EQ(h.Cell(ecmRpm, Col::kValueColumn), L"2000");
    h.Report().SetItemText(ecmRpm, h.List().ColumnId(Col::kValueColumn), L"marker");
    h.subview->UpdateData();
    EXPECT_EQ(h.Cell(ecmRpm, Col::kValueColumn), L"marker") << "no new frame, no rewrite";
    reporttest::SaveCapture(reporttest::CaptureClient(h.pane.m_hWnd), "current_data_list_two_ecus");
}

struct CompareCase {
    const char* what;
    double ecmRpm, tcmRpm;
    bool tcmAnswers;  // the TCM has an entry in the frame
    bool tcmHasValue; // and its entry holds the DDP
    const wchar_t *ecm, *tcm;
};

TEST(CurrentDataList, CompareColumnWithinAndOutsideTheTolerance) {
    const CompareCase cases[] = {
        {"within 20 rpm", 1000, 1010, true, true, L"=", L"="},
        {"30 rpm apart", 1000, 1030, true, true, L"<", L">"},
        {"the other ECU's entry lacks the value", 1000, 0, true, false, L"!", L" "},
        {"the other ECU did not answer", 1000, 0, false, false, L" ", L" "},
    };
    for (const CompareCase& c : cases) {
        ListHost h;
        h.AddEcu(kEcm, L"Engine", {kRpm});
        h.AddEcu(kTcm, L"Transmission", {kRpm});
        h.Start({kRpm});
        h.Info(kRpm).tolerance = 20;
        h.Show();
        std::vector<std::pair<std::uint32_t, std::vector<std::pair<int, double>>>> frame = {
            {kEcm, {{kRpm, c.ecmRpm}}}};
        if (c.tcmAnswers) {
            std::vector<std::pair<int, double>> values;
            if (c.tcmHasValue)
                values.push_back({kRpm, c.tcmRpm});
            else
                values.push_back({kEct, 100});
            frame.push_back({kTcm, values});
        }
        h.AddFrame(500, frame);
        h.subview->UpdateData();
        EXPECT_EQ(h.Cell(h.RowOf(kEcm, kRpm), Col::kCompareColumn), c.ecm) << c.what;
        EXPECT_EQ(h.Cell(h.RowOf(kTcm, kRpm), Col::kCompareColumn), c.tcm) << c.what;
    }
}

// One ECU: no comparison column, its name only on its first row; a sort key
// puts it on every row.
TEST(CurrentDataList, OneEcuNamesItsFirstRowOnly) {
    for (int key : {0, 3}) {
        ListHost h;
        h.AddEcu(kEcm, L"Engine", {kRpm, kEct});
        h.controller.settings.showEcuTypeColumn = 1;
        h.controller.settings.primarySortKey = key;
        h.Start({kRpm, kEct});
        h.Show();
        EXPECT_EQ(h.List().ColumnId(Col::kCompareColumn), -1);
        ASSERT_EQ(h.Report().GetItemCount(), 2);
        const int second = h.Report().GetItemOfRow(1);
        EXPECT_EQ(h.Cell(h.Report().GetItemOfRow(0), Col::kEcuTypeColumn), L"Engine");
        EXPECT_EQ(h.Cell(second, Col::kEcuTypeColumn), key ? L"Engine" : L"") << key;
    }
}

// An item its ECU does not support is listed with "Show All", reads "N/A"
// and is drawn in red; without "Show All" it is not listed.
TEST(CurrentDataList, UnsupportedRowsAreRedAndOnlyShownWithShowAll) {
    for (int showAll : {0, 1}) {
        ListHost h;
        h.AddEcu(kEcm, L"Engine", {kRpm});
        h.AddEcu(kTcm, L"Transmission", {});
        h.controller.settings.showUnsupported = showAll;
        h.controller.settings.showEcuTypeColumn = 1;
        h.Start({kRpm});
        h.Show();
        const int row = h.RowOf(kTcm, kRpm);
        if (!showAll) {
            EXPECT_EQ(row, -1);
            // The TCM without items gets its "<No Items to Display>" row.
            EXPECT_EQ(h.Report().GetItemCount(), 2);
            continue;
        }
        ASSERT_GE(row, 0);
        EXPECT_EQ(h.Cell(row, Col::kValueColumn), L"N/A");
        ::RedrawWindow(h.Report().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const reporttest::Capture shot = reporttest::CaptureClient(h.Report().m_hWnd);
        RECT cell{};
        h.Report().GetItemRect(row, h.List().ColumnId(Col::kValueColumn), &cell, 0);
        EXPECT_GT(shot.Count(RGB(255, 0, 0), cell.left, cell.top, cell.right, cell.bottom), 0);
        RECT supported{};
        h.Report().GetItemRect(h.RowOf(kEcm, kRpm), h.List().ColumnId(Col::kParameterColumn),
                               &supported, 0);
        EXPECT_EQ(shot.Count(RGB(255, 0, 0), supported.left, supported.top, supported.right,
                             supported.bottom),
                  0);
        reporttest::SaveCapture(shot, "current_data_list_unsupported_row");
    }
}

// A parameter column dragged narrower than 150 keeps 150, marked as set by
// the user, in the data set's column record; the pane is asked to lay out.
TEST(CurrentDataList, ADraggedColumnIsKeptWithTheDataSet) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.Start({kRpm});
    h.Show();
    HWND header = h.Report().GetHeaderCtrl()->m_hWnd;
    const int parameter = h.List().ColumnId(Col::kParameterColumn);
    const RECT before = HeaderItemRect(header, parameter);
    DragDivider(header, parameter, before.left + 60);
    Pump();
    const auto& v = h.ds.viewState.currentDataLayout.values;
    EXPECT_EQ(v[1], 150) << "parameter width";
    EXPECT_EQ(v[6], 150) << "parameter user width";
    EXPECT_EQ(v[7], 1) << "set by the user";
    EXPECT_EQ(h.pane.Count(WM_SUBVIEW_RELAYOUT, 0), 1);
    // The Value column likewise, to 180.
    const int value = h.List().ColumnId(Col::kValueColumn);
    const RECT vr = HeaderItemRect(header, value);
    DragDivider(header, value, vr.left + 180);
    Pump();
    const int dragged = h.Report().GetColumnWidth(value);
    EXPECT_NEAR(dragged, 180, 1);
    EXPECT_EQ(v[2], dragged);
    EXPECT_EQ(v[8], 1);
    // The record outlives the list: a list made again reads the widths.
    h.List().RebuildList();
    EXPECT_EQ(h.Report().GetColumnWidth(h.List().ColumnId(Col::kValueColumn)), dragged);
}

TEST(CurrentDataList, HeadingClicksAskThePaneToSortByEcuOrParameter) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.AddEcu(kTcm, L"Transmission", {kRpm});
    h.controller.settings.showEcuIdColumn = 1;
    h.controller.settings.showEcuTypeColumn = 1;
    h.Start({kRpm});
    h.Show();
    const struct {
        Col::Column column;
        WPARAM key; // 0: nothing posted
    } cases[] = {{Col::kEcuIdColumn, 1},
                 {Col::kEcuTypeColumn, 2},
                 {Col::kParameterColumn, 3},
                 {Col::kValueColumn, 0},
                 {Col::kCompareColumn, 0}};
    HWND header = h.Report().GetHeaderCtrl()->m_hWnd;
    for (const auto& c : cases) {
        h.pane.posted.clear();
        const RECT r = HeaderItemRect(header, h.List().ColumnId(c.column));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(header, WM_LBUTTONUP, 0, at);
        Pump();
        if (c.key) {
            EXPECT_EQ(h.pane.Count(WM_SUBVIEW_SORT, c.key), 1) << c.column;
        } else {
            EXPECT_TRUE(h.pane.posted.empty()) << c.column;
        }
    }
    // The list keeps its order: it never sorts by itself.
    EXPECT_EQ(h.Cell(h.Report().GetItemOfRow(0), Col::kEcuTypeColumn), L"Engine");
    // With a primary key (ECU Type, descending) the rebuilt list is sorted.
    h.controller.settings.primarySortKey = 2;
    h.controller.settings.sortOrder[1] = 0;
    h.List().RebuildList();
    EXPECT_EQ(h.Cell(h.Report().GetItemOfRow(0), Col::kEcuTypeColumn), L"Transmission");
}

// A right click posts 1167 without a selection or with a selected ECU row
// without items, 1168 when every selected row holds an item; both carry the
// subview's instance id (1 here; its subview number is 0), by which the
// control finds the subview again.
TEST(CurrentDataList, RightClickAsksForTheItemOrTheListMenu) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.AddEcu(kTcm, L"Transmission", {});
    h.controller.settings.showEcuTypeColumn = 1;
    h.Start({kRpm});
    h.Show();
    auto rightClick = [&](int item) {
        RECT r{};
        h.Report().GetItemRect(item, h.List().ColumnId(Col::kParameterColumn), &r, 0);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        h.pane.posted.clear();
        ::SendMessageW(h.Report().m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::SendMessageW(h.Report().m_hWnd, WM_RBUTTONUP, 0, at);
        Pump();
    };
    const int itemRow = h.RowOf(kEcm, kRpm);
    int emptyRow = -1;
    for (int i = 0; i < h.Report().GetItemCount(); ++i)
        if (h.Report().GetItemData(i) == 0)
            emptyRow = i;
    ASSERT_GE(emptyRow, 0);
    EXPECT_EQ(h.Cell(emptyRow, Col::kParameterColumn), L"<No Items to Display>");
    rightClick(itemRow);
    EXPECT_EQ(h.pane.Count(WM_SUBVIEW_CONTEXT_SEL, 1), 1);
    rightClick(emptyRow);
    EXPECT_EQ(h.pane.Count(WM_SUBVIEW_CONTEXT, 1), 1);
}

} // namespace

namespace {

// The layout protocol: the content height is cached per width; another
// width or a stale layout builds the list again.
TEST(CurrentDataList, HeightIsCachedPerWidth) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm, kEct});
    h.Start({kRpm, kEct});
    h.Show();
    int first = 0, second = 0;
    h.List().ResetValues();
    h.List().GetHeights(500, &first, &second);
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 20 + 2 * h.Report().GetRowHeight());
    const CReportCtrl* report = h.List().Report();
    int again = 0;
    h.List().GetHeights(500, &again, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(h.List().Report(), report) << "cached: nothing re-created";
    EXPECT_TRUE(h.List().Rebuild()) << "the height was valid";
    EXPECT_FALSE(h.List().Rebuild());
    h.List().GetHeights(500, &again, nullptr);
    EXPECT_EQ(again, first) << "the same width after a stale mark";
    EXPECT_EQ(h.List().Report(), report);
    h.List().ResetValues();
    int narrow = 0;
    h.List().GetHeights(100, &narrow, nullptr);
    EXPECT_GE(narrow, first);
    // The minimum width: ECU columns hidden, parameter 150, Value 100, Units 75.
    EXPECT_EQ(h.List().GetMinWidth(), 150 + 100 + 75);
}

// The base's print preparation wants columns and rows; the list prints its
// table into a metafile through the cell renderer.
TEST(CurrentDataList, PrintingNeedsRowsAndFillsAPage) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.AddEcu(kTcm, L"Transmission", {kRpm});
    h.Start({kRpm});
    h.Show();
    EXPECT_TRUE(h.List().SeveralEcus());
    CDataListViewBase& base = h.List();
    EXPECT_EQ(E_FAIL, base.BeginPrint(nullptr));
    ASSERT_EQ(S_OK, base.BeginPrint(&h.Report()));
    EXPECT_EQ(base.PrintColumnCount(), h.Report().GetColumnCount());
    EXPECT_EQ(base.PrintRowCount(), 2);
    EXPECT_EQ(base.LastPrintedRow(), -1);
    EXPECT_TRUE(base.IsMeasuring());
    CReportCtrl empty;
    ASSERT_TRUE(
        empty.Create(h.pane.m_hWnd, RECT{0, 0, 100, 100}, nullptr, WS_CHILD | WS_VISIBLE, 0, 0));
    EXPECT_EQ(E_FAIL, base.BeginPrint(&empty)) << "no columns";
    ReportColumn c;
    c.caption = L"A";
    empty.InsertColumn(0, c);
    empty.ActivateColumn(0, 0);
    EXPECT_EQ(E_FAIL, base.BeginPrint(&empty)) << "no rows";
    ::DestroyWindow(empty.m_hWnd);

    h.AddFrame(10, {{kEcm, {{kRpm, 1000}}}, {kTcm, {{kRpm, 1000}}}});
    h.subview->UpdateData();
    ASSERT_EQ(S_OK, h.List().BeginPrint());
    HDC ref = ::GetDC(nullptr);
    HDC emf = ::CreateEnhMetaFileW(ref, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, ref);
    ::SetMapMode(emf, MM_ANISOTROPIC);
    ::SetWindowExtEx(emf, 1440, 1440, nullptr);
    ::SetViewportExtEx(emf, ::GetDeviceCaps(emf, LOGPIXELSX), -::GetDeviceCaps(emf, LOGPIXELSY),
                       nullptr);
    short state = -2;
    int used = 0;
    EXPECT_EQ(S_OK, h.List().PrintPage(emf, 1, 1, 0, 0, 8000, -10000, &state, &used));
    EXPECT_EQ(state, 0) << "two rows fit one page";
    EXPECT_LT(used, 0);
    EXPECT_EQ(S_OK, h.List().EndPrint());
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
}

// One ECU: the several-ECUs flag stays clear.
TEST(CurrentDataList, OneEcuIsNotSeveral) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.Start({kRpm});
    h.Show();
    EXPECT_FALSE(h.List().SeveralEcus());
}

} // namespace

namespace {

constexpr std::int32_t kObdRequirements = 63; // "JOBD, EOBD and OBD II" for 13
constexpr std::int32_t kO2Locations = 64;     // every sensor of four banks for 0xFF

// A frame of raw values as the data server delivers them for text DDPs.
void AddRawFrame(ListHost& h, std::int32_t time,
                 std::vector<std::pair<std::int32_t, std::uint32_t>> values) {
    auto f = std::make_unique<CResultFrame>();
    f->timeStamp = time;
    auto set = std::make_unique<CCurrentDataSet>(16);
    for (auto [ddp, raw] : values)
        set->Add(ddp, raw);
    f->AddEcuSet(kEcm, std::move(set));
    h.ds.AddFrame(f);
}

int WidestValueCell(ListHost& h) {
    const int value = h.List().ColumnId(Col::kValueColumn);
    int widest = 0;
    for (int item = 0; item < h.Report().GetItemCount(); ++item) {
        RECT rc{};
        if (h.Report().GetCellContentWidth(item, value, &rc, false))
            widest = std::max<int>(widest, rc.right - rc.left);
    }
    return widest;
}

} // namespace

// Texts wider than the stored value width widen the column on the screen,
// so no value is cut off; the stored layout stays as it was (looking at
// data changes no record), and a width the user dragged is kept.
TEST(CurrentDataList, TheValueColumnFitsItsWidestTextUnlessTheUserSizedIt) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kObdRequirements, kO2Locations, kRpm});
    h.Start({kObdRequirements, kO2Locations, kRpm});
    h.Show(700);
    const int value = h.List().ColumnId(Col::kValueColumn);
    const int parameter = h.List().ColumnId(Col::kParameterColumn);
    ASSERT_EQ(h.Report().GetColumnWidth(value), 100);
    const int parameterBefore = h.Report().GetColumnWidth(parameter);
    AddRawFrame(h, 1000, {{kObdRequirements, 13}, {kO2Locations, 0xFF}, {kRpm, 0}});
    h.subview->UpdateData();
    EXPECT_EQ(h.Cell(h.RowOf(kEcm, kObdRequirements), Col::kValueColumn), L"JOBD, EOBD and OBD II");
    const int widest = WidestValueCell(h);
    EXPECT_GT(widest, 100);
    EXPECT_GE(h.Report().GetColumnWidth(value), widest);
    EXPECT_LT(h.Report().GetColumnWidth(parameter), parameterBefore)
        << "the parameter column gives up the room";
    const auto& v = h.ds.viewState.currentDataLayout.values;
    EXPECT_EQ(v[2], 100) << "stored value width";
    EXPECT_EQ(v[8], 0) << "not set by the user";
    reporttest::SaveCapture(reporttest::CaptureClient(h.pane.m_hWnd), "current_data_wide_values");

    // The user drags the column narrower: that width holds through new data.
    HWND header = h.Report().GetHeaderCtrl()->m_hWnd;
    const RECT vr = HeaderItemRect(header, value);
    DragDivider(header, value, vr.left + 120);
    Pump();
    AddRawFrame(h, 1100, {{kObdRequirements, 12}, {kO2Locations, 0xFE}, {kRpm, 0}});
    h.subview->UpdateData();
    EXPECT_NEAR(h.Report().GetColumnWidth(value), 120, 1);
    EXPECT_EQ(v[8], 1);
}
