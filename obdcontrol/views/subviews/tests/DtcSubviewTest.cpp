/*
 * Drives the trouble code list in a real window and reads back what a user would see: cell texts,
 * row kinds, pixel colours, exported text and messages posted to the pane. A test first sets the
 * controller settings and describes the vehicle, then creates the view, and refreshes it through
 * Show before reading rows. The settings, the recorded code sets and the view state are shared
 * between the host and the view, so a test changes them directly and checks them again afterwards.
 */
#include "DtcSubview.h"
#include "SubviewFixture.h"

#include "obdcore/DtcDescriptions.h"
#include "obdcore/ResultSets.h"
#include "obdshared/FormatHelpers.h"
#include "obdsnaplists/CsvWriter.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace subviewtest;

namespace {

using Dtcs = std::vector<std::uint16_t>;

// Call Vehicle before Create: it fills the ECU list and the data that the view's rows are built
// from. Each test, and each pass of a table loop, makes its own host, so no setting or code
// carries over.
struct DtcHost : Host<CDtcSubview> {
    // ECUs 0x10 (engine) and optionally 0x18, with their codes.
    void Vehicle(const Dtcs& confirmed, const Dtcs& pending, bool confirmedAsked = true,
                 bool pendingAsked = true, bool secondEcu = false) {
        // Start is handed the ECU list, so the ECUs and the two asked flags are set before it.
        controller.ecus.Add(0x10, 1, 1, L"ECM");
        if (secondEcu)
            controller.ecus.Add(0x18, 1, 2, L"TCM");
        data.config.confirmedDtcs = confirmedAsked;
        data.config.pendingDtcs = pendingAsked;
        data.Start(controller.ecus);
        // Codes go to 0x10 only, even with a second ECU; a test that wants codes on 0x18 calls
        // AddCodes itself afterwards.
        AddCodes(0x10, confirmed, pending);
    }
    // Adds one set per kind, built with 3 for confirmed and 7 for pending codes. An empty list
    // still adds its set, and both are added whatever the asked flags say, so those flags alone
    // decide what was asked for.
    void AddCodes(std::uint32_t ecu, const Dtcs& confirmed, const Dtcs& pending) {
        auto c = std::make_unique<CDtcSet>(3);
        c->codes = confirmed;
        data.Add(100, ecu, std::move(c));
        auto p = std::make_unique<CDtcSet>(7);
        p->codes = pending;
        data.Add(110, ecu, std::move(p));
    }
    CReportCtrl& List() { return *view->List(); }
    // The row is a position on the screen and is mapped to its item first, so expectations follow
    // the displayed order.
    std::wstring Cell(int row, CDtcSubview::Column c) {
        const int col = view->ListColumn(c);
        // A negative index means the column is not in the list. The marker keeps that apart from a
        // column that is there with an empty cell.
        if (col < 0)
            return L"<absent>";
        return List().GetItemText(List().GetItemOfRow(row), col);
    }
    LPARAM Data(int row) { return List().GetItemData(List().GetItemOfRow(row)); }
    void Show() {
        view->Refresh();
        Pump();
    }
};

// Gives the displayed form of a code, for example 0x0301 becomes "P0301".
std::wstring Code(std::uint16_t code) {
    CWString text;
    FormatDtcCode(code, text);
    return text;
}

// The first generic powertrain code whose lookup gives a location.
std::uint16_t CodeWithLocation(CWString& description, CWString& location) {
    for (std::uint32_t code = 0x0100; code < 0x1000; ++code) {
        CWString system, group;
        // Cleared so that a text found after the lookup can only come from this code, not from
        // what the caller passed in.
        location.clear();
        LookupDtcDescription(code, description, system, group, location);
        if (!location.empty())
            return static_cast<std::uint16_t>(code);
    }
    // Zero lies outside the searched range 0x0100 to 0x0FFF, so the caller can tell that nothing
    // was found.
    return 0;
}

int CountColour(HWND list, RECT r, COLORREF c) {
    Capture cap = CaptureClient(list);
    return cap.Count(c, r.left, r.top, r.right, r.bottom);
}

} // namespace

TEST(DtcSubview, TwoConfirmedThenNoPendingMessageRowInRed) {
    DtcHost h;
    h.controller.settings.showEcuIdColumn = 1;
    h.Vehicle({0x0301, 0x0420}, {});
    h.Create(760, 300);
    h.Show();
    ASSERT_EQ(h.List().GetItemCount(), 3);
    EXPECT_EQ(h.Cell(0, CDtcSubview::kDtc), L"P0301");
    EXPECT_EQ(h.Cell(1, CDtcSubview::kDtc), L"P0420");
    EXPECT_EQ(h.Cell(2, CDtcSubview::kDescription), L"<No pending DTCs>");
    EXPECT_EQ(h.Cell(0, CDtcSubview::kEcuId), L"$10");
    // With a single ECU the id stands on its first row only; the rows below, the message row
    // included, leave it blank.
    EXPECT_EQ(h.Cell(1, CDtcSubview::kEcuId), L"");
    EXPECT_EQ(h.Cell(2, CDtcSubview::kEcuId), L"");
    EXPECT_EQ(h.Cell(0, CDtcSubview::kDtcType), L"Confirmed");
    EXPECT_EQ(h.Data(0), CDtcSubview::kConfirmedRow);
    EXPECT_EQ(h.Data(2), CDtcSubview::kMessageRow);
    EXPECT_EQ(h.Cell(0, CDtcSubview::kSystem), L"<absent>"); // no Show Detail
    // The codes' text is drawn in pure red, the message row's is not.
    RECT r0{}, r2{};
    ASSERT_TRUE(h.List().GetItemRect(h.List().GetItemOfRow(0), 0, &r0, 4));
    ASSERT_TRUE(h.List().GetItemRect(h.List().GetItemOfRow(2), 0, &r2, 4));
    Capture cap = CaptureClient(h.List().m_hWnd);
    SaveCapture(cap, "dtc_subview_confirmed");
    // A threshold of 20 pixels asks for drawn text rather than a stray dot.
    EXPECT_GT(cap.Count(RGB(255, 0, 0), r0.left, r0.top, r0.right, r0.bottom), 20);
    EXPECT_EQ(cap.Count(RGB(255, 0, 0), r2.left, r2.top, r2.right, r2.bottom), 0);
    // This rectangle runs from the top of the first row to the bottom of the third, so it rules
    // out blue in the whole list.
    EXPECT_EQ(cap.Count(RGB(0, 0, 255), r0.left, r0.top, r0.right, r2.bottom), 0);
}

TEST(DtcSubview, PendingRowsAreBlueAndNeverCarryTheFreezeFrameMark) {
    DtcHost h;
    h.Vehicle({0x0301}, {0x0301, 0x0171});
    // The ECU exists only after Vehicle, and the mark has to be set before Show builds the rows.
    // The same code 0x0301 is both confirmed and pending here, so a match on the code alone would
    // wrongly mark the second row too.
    h.controller.ecus.Find(0x10)->freezeFrameDtc = 0x0301;
    h.Create(760, 300);
    h.Show();
    ASSERT_EQ(h.List().GetItemCount(), 3);
    EXPECT_EQ(h.Cell(0, CDtcSubview::kFf), L"FF");
    EXPECT_EQ(h.Cell(1, CDtcSubview::kDtc), L"P0301");
    EXPECT_EQ(h.Cell(1, CDtcSubview::kFf), L"");
    EXPECT_EQ(h.Cell(1, CDtcSubview::kDtcType), L"Pending");
    EXPECT_EQ(h.Cell(1, CDtcSubview::kEcuType), L"<absent>");
    RECT r1{};
    ASSERT_TRUE(h.List().GetItemRect(h.List().GetItemOfRow(1), 0, &r1, 4));
    EXPECT_GT(CountColour(h.List().m_hWnd, r1, RGB(0, 0, 255)), 20);
    EXPECT_EQ(CountColour(h.List().m_hWnd, r1, RGB(255, 0, 0)), 0);
}

TEST(DtcSubview, MessageRowsFollowTheAskedTypesAndThePrimarySortKey) {
    struct Case {
        const char* name;
        Dtcs confirmed, pending;
        bool askConfirmed, askPending;
        int primary;
        std::vector<std::wstring> descriptions; // message rows only, in order
        int rows;
    };
    // Example: pending 0x0171 with both types asked gives one code row plus "<No confirmed DTCs>",
    // so two rows. With any of the nonzero sort keys used here the message rows are dropped, so no
    // codes means no rows at all.
    const Case cases[] = {
        {"nothing, both asked", {}, {}, true, true, 0, {L"<No confirmed or pending DTCs>"}, 1},
        {"nothing, confirmed asked", {}, {}, true, false, 0, {L"<No confirmed DTCs>"}, 1},
        {"nothing, pending asked", {}, {}, false, true, 0, {L"<No pending DTCs>"}, 1},
        {"pending only, both asked", {}, {0x0171}, true, true, 0, {L"<No confirmed DTCs>"}, 2},
        {"pending only, pending asked", {}, {0x0171}, false, true, 0, {}, 1},
        {"sorted: no message rows", {0x0301}, {}, true, true, 1, {}, 1},
        {"sorted, no codes: empty list", {}, {}, true, true, 3, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DtcHost h;
        h.controller.settings.primarySortKey = c.primary;
        h.Vehicle(c.confirmed, c.pending, c.askConfirmed, c.askPending);
        h.Create(760, 300);
        h.Show();
        ASSERT_EQ(h.List().GetItemCount(), c.rows);
        std::vector<std::wstring> messages;
        for (int r = 0; r < c.rows; ++r) {
            // Message rows are recognised by their item data, not by their text, so an unexpected
            // message would also be collected and fail the comparison.
            if (h.Data(r) == CDtcSubview::kMessageRow)
                messages.push_back(h.Cell(r, CDtcSubview::kDescription));
        }
        EXPECT_EQ(messages, c.descriptions);
        // The list's own empty text is the same in every case, even when only one type was asked.
        EXPECT_EQ(std::wstring(h.List().GetEmptyText()), L"<No confirmed or pending DTCs>");
    }
}

TEST(DtcSubview, EveryRowCarriesItsEcuWhenTheVehicleHasTwo) {
    DtcHost h;
    h.controller.settings.showEcuIdColumn = 1;
    h.controller.settings.showEcuTypeColumn = 1;
    h.Vehicle({0x0301, 0x0420}, {}, true, true, true);
    h.AddCodes(0x18, {0x0715}, {});
    h.Create(900, 300);
    h.Show();
    ASSERT_EQ(h.List().GetItemCount(), 5); // 2 + message, 1 + message
    CWString engine, trans;
    h.controller.ecus.Find(0x10)->FormatEcuName(engine);
    h.controller.ecus.Find(0x18)->FormatEcuName(trans);
    // Rows 0 to 2 are the two codes and the pending message of 0x10; rows 3 and 4 are the code and
    // the message of 0x18. Unlike with one ECU, no id is left blank.
    const wchar_t* ids[] = {L"$10", L"$10", L"$10", L"$18", L"$18"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(h.Cell(r, CDtcSubview::kEcuId), ids[r]) << r;
        EXPECT_EQ(h.Cell(r, CDtcSubview::kEcuType), r < 3 ? engine : trans) << r;
    }
    EXPECT_EQ(h.Cell(3, CDtcSubview::kDtc), L"P0715");
}

TEST(DtcSubview, LocationJoinsTheDescriptionWithoutShowDetail) {
    CWString description, location;
    // The code is searched for rather than fixed, so the test does not depend on which entries of
    // the description table have a location.
    const std::uint16_t code = CodeWithLocation(description, location);
    ASSERT_NE(code, 0);
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail);
        DtcHost h;
        h.controller.settings.showDetail = detail;
        // Pending codes are not asked for, so no message row is added and the list holds exactly
        // one row.
        h.Vehicle({code}, {}, true, false);
        h.Create(900, 300);
        h.Show();
        ASSERT_EQ(h.List().GetItemCount(), 1);
        EXPECT_EQ(h.Cell(0, CDtcSubview::kDtc), Code(code));
        if (detail) {
            EXPECT_EQ(h.Cell(0, CDtcSubview::kDescription), description);
            EXPECT_EQ(h.Cell(0, CDtcSubview::kLocation), location);
        } else {
            EXPECT_EQ(h.Cell(0, CDtcSubview::kDescription), description + L" (" + location + L")");
            EXPECT_EQ(h.Cell(0, CDtcSubview::kLocation), L"<absent>");
        }
    }
}

TEST(DtcSubview, TitleFollowsTheAskedTypesAndLeadsTheExport) {
    struct Case {
        bool confirmed, pending;
        const wchar_t* title;
    };
    const Case cases[] = {{true, true, L"Trouble Codes"},
                          {true, false, L"Confirmed DTCs Only"},
                          {false, true, L"Pending DTCs Only"}};
    for (const Case& c : cases) {
        DtcHost h;
        h.Vehicle({0x0301}, {}, c.confirmed, c.pending);
        h.Create(760, 300);
        h.Show();
        EXPECT_EQ(std::wstring(h.view->Title()), c.title);
        ReportColumn col;
        ASSERT_TRUE(h.List().GetColumn(h.view->ListColumn(CDtcSubview::kDescription), col));
        EXPECT_EQ(std::wstring(col.caption), c.title);
        // With 1 as its second argument the export writes just the title line, ended by CR LF.
        CCsvWriter titleOnly(256, 256, TRUE);
        h.view->ExportText(titleOnly, 1);
        BSTR text = nullptr;
        ASSERT_EQ(titleOnly.GetText(&text), S_OK);
        EXPECT_EQ(std::wstring(text), std::wstring(c.title) + L"\r\n");
        ::SysFreeString(text);
        // The vector starts with an entry to show that the view appends its format 3 and keeps
        // what the caller already had.
        std::vector<int> formats{5};
        h.view->GetExportFormats(formats);
        EXPECT_EQ(formats, (std::vector<int>{5, 3}));
    }
}

TEST(DtcSubview, EndOfAnEcuIdResizeStoresAtLeastTheMinimumAndTellsThePane) {
    DtcHost h;
    h.controller.settings.showEcuIdColumn = 1;
    h.Vehicle({0x0301}, {});
    h.Create(760, 300);
    h.Show();
    HWND header = h.List().GetHeaderCtrl()->m_hWnd;
    // Imitates the end of a divider drag: the header item gets its new width first, then the list
    // receives the notification a header sends to its parent. The order matters because the
    // handler is expected to find the width already changed.
    auto endTrack = [&](int width) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        ::SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        NMHEADERW n{};
        n.hdr.hwndFrom = header;
        n.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(header));
        n.hdr.code = HDN_ENDTRACKW;
        n.iItem = 0;
        ::SendMessageW(h.List().m_hWnd, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
        Pump();
    };
    // Relayout requests are compared with this count, since creating and showing the view may
    // already have posted some.
    const int before = h.pane.Count(WM_SUBVIEW_RELAYOUT);
    endTrack(h.List().GetColumnWidth(0)); // same width: nothing
    EXPECT_EQ(h.pane.Count(WM_SUBVIEW_RELAYOUT), before);
    EXPECT_EQ(h.controller.settings.ecuIdWidthSet, 0);
    // One below the minimum: 64 is stored as 65, and exactly one relayout request follows.
    endTrack(64);
    EXPECT_EQ(h.controller.settings.ecuIdWidth, 65);
    EXPECT_EQ(h.controller.settings.ecuIdWidthSet, 1);
    EXPECT_EQ(h.pane.Count(WM_SUBVIEW_RELAYOUT), before + 1);
}

TEST(DtcSubview, ColumnClicksPostSortRequestsAndPickTheItemColumn) {
    DtcHost h;
    h.controller.settings.showEcuIdColumn = 1;
    h.Vehicle({0x0301, 0x0420}, {});
    h.Create(760, 300);
    h.Show();
    // Sends the list's column click notification straight to the view, so no mouse position or
    // header geometry is involved.
    auto click = [&](int column) {
        ReportColumnNotify n{};
        n.hdr.hwndFrom = h.List().m_hWnd;
        n.hdr.idFrom = IDC_DTC_LIST;
        n.hdr.code = static_cast<UINT>(kRnColumnClick);
        n.column = column;
        ::SendMessageW(h.view->m_hWnd, WM_NOTIFY, IDC_DTC_LIST, reinterpret_cast<LPARAM>(&n));
        Pump();
    };
    // Held by reference, so each check reads the value the latest click left in the view state.
    auto& sortColumn = h.data.ds.viewState.subviewState.dtcLayout.values[14];
    click(h.view->ListColumn(CDtcSubview::kDescription));
    EXPECT_EQ(sortColumn, 0);
    click(h.view->ListColumn(CDtcSubview::kDtc));
    EXPECT_EQ(sortColumn, 1);
    click(h.view->ListColumn(CDtcSubview::kEcuId));
    click(h.view->ListColumn(CDtcSubview::kDtcType)); // nothing
    std::vector<WPARAM> keys;
    for (const auto& p : h.pane.posted)
        if (p.msg == WM_SUBVIEW_SORT)
            keys.push_back(p.wParam);
    // Description and DTC both ask for key 3; the stored sort column, 0 or 1, is what tells them
    // apart. ECU ID asks for key 1 and the type column adds no entry.
    EXPECT_EQ(keys, (std::vector<WPARAM>{3, 3, 1}));
}

TEST(DtcSubview, ContentHeightIsHeaderPlusRowsPlusTheTallest) {
    DtcHost h;
    h.Vehicle({}, {}, true, true);
    h.data.config.confirmedDtcs = 1;
    h.controller.settings.primarySortKey = 3; // no message rows: empty list
    h.Create(760, 300);
    int minimum = 0, preferred = 0;
    h.view->GetHeights(700, &minimum, &preferred);
    RECT hr{};
    ::GetWindowRect(h.List().GetHeaderCtrl()->m_hWnd, &hr);
    // Falls back to 20 when the header reports no height.
    const int header = hr.bottom - hr.top > 0 ? hr.bottom - hr.top : 20;
    // The list has no rows, yet the height still includes one row below the header. With a header
    // of 20 and a row of 17, for instance, the result would be 37.
    EXPECT_EQ(minimum, std::max(20, header + h.List().GetRowHeight()));
    EXPECT_EQ(preferred, minimum);
}
