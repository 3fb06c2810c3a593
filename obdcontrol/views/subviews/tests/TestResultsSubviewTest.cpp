/*
 * Drives CTestResultsSubview in a test host and reads its list back as text and row colours. A
 * test first describes the vehicle, which also starts the data, then may add a result set, and
 * creates the view for kind 6 or 8. The tests that look at rows or the empty text call Refresh
 * after Create; captions are read without it. Rows go through GetItemOfRow and columns through
 * ListColumn, so the checks name displayed places and not item indices.
 */
#include "SubviewFixture.h"
#include "TestResultsSubview.h"

#include "obdcore/ResultSets.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace subviewtest;

namespace {

using C = CTestResultsSubview;

struct ResultsHost : Host<CTestResultsSubview> {
    // One ECU supporting the service $06 ids (kind 6) or sensor bits (kind 8).
    void Vehicle(bool can, const std::vector<std::uint8_t>& supported,
                 const std::vector<std::uint8_t>& requested) {
        controller.can = can;
        controller.ecus.Add(0x10, 1, 1, L"ECM");
        CEcuRecord* ecu = controller.ecus.Find(0x10);
        // One list serves both kinds: its bytes are the supported ids for kind 6 and, OR-ed
        // together, the sensor map for kind 8.
        ecu->monitoringTids = supported;
        for (std::uint8_t bits : supported)
            ecu->o2SensorMap |= bits;
        data.ds.monitorTids = requested;
        data.Start(controller.ecus);
    }
    // The results share one key and one set, filed under ECU 0x10, the one Vehicle adds, so
    // Vehicle runs first.
    void Results(int kind, std::uint8_t key, const std::vector<CTestResult>& results) {
        auto set = std::make_unique<CTestResultSet>(kind == 8 ? 1 : 0);
        for (const CTestResult& r : results)
            set->AddResult(key, r.firstId, r.secondId, r.value, r.minimum, r.maximum, r.testType);
        data.Add(100, 0x10, std::move(set));
    }
    CReportCtrl& List() { return *view->List(); }
    std::wstring Cell(int row, C::Column c) {
        const int col = view->ListColumn(c);
        // A negative index means the list has no such column; the marker text then makes a
        // comparison fail with a readable reason.
        return col < 0 ? L"<absent>" : List().GetItemText(List().GetItemOfRow(row), col);
    }
    std::wstring Caption(C::Column c) {
        ReportColumn col;
        List().GetColumn(view->ListColumn(c), col);
        return col.caption;
    }
    int Colour(int row) {
        ReportItem item;
        item.mask = kRiRowColor;
        item.item = List().GetItemOfRow(row);
        List().GetItem(item);
        return item.rowColor;
    }
};

CTestResult Result(std::uint8_t first, std::uint8_t second, int type, std::uint16_t value,
                   std::uint16_t minimum, std::uint16_t maximum) {
    CTestResult r;
    r.firstId = first;
    r.secondId = second;
    r.testType = type;
    r.value = value;
    r.minimum = minimum;
    r.maximum = maximum;
    return r;
}

} // namespace

TEST(TestResultsSubview, CaptionsFollowTheKindAndTheProtocol) {
    struct Case {
        int kind;
        bool can;
        const wchar_t* captions[4];
    };
    const Case cases[] = {
        {8, false, {L"O2S Results", L"SID", L"OBD Test", L"TID"}},
        {6, true, {L"Monitor ID (MID)", L"MID", L"Test ID (TID)", L"TID"}},
        {6, false, {L"Test ID (TID)", L"TID", L"Component ID:CID", L"CID"}},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: kind 8 without CAN reads 80, kind 6 with
        // CAN reads 61.
        SCOPED_TRACE(c.kind * 10 + c.can);
        ResultsHost h;
        h.controller.settings.showDetail = 1;
        h.Vehicle(c.can, {0x01}, {0x01});
        h.Create(1100, 300, c.kind);
        EXPECT_EQ(h.view->GetSubviewNumber(), c.kind == 8 ? 6 : 5);
        const C::Column columns[4] = {C::kName, C::kGroupId, C::kTest, C::kTestId};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(h.Caption(columns[i]), c.captions[i]) << i;
    }
}

TEST(TestResultsSubview, LimitsVerdictsAndRowColours) {
    ResultsHost h;
    h.controller.settings.showDetail = 1;
    h.Vehicle(true, {0x21}, {0x21});
    // Type 1 uses the minimum alone: 50 is above 10, and the 90 stays out of the maximum cell.
    // Type 2 has both limits, so 95 over 90 fails; with both at 0 there is no verdict and the row
    // keeps the pass colour.
    h.Results(6, 0x21,
              {Result(0x80, 0x01, 1, 50, 10, 90),   // minimum only, passes
               Result(0x81, 0x01, 2, 5, 0, 0),      // no limits
               Result(0x82, 0x01, 2, 95, 10, 90)}); // fails
    h.Create(1100, 300, 6);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 3);
    EXPECT_EQ(h.Cell(0, C::kGroupId), L"$21");
    EXPECT_EQ(h.Cell(0, C::kTestId), L"$80");
    EXPECT_NE(h.Cell(0, C::kMin), L"");
    EXPECT_EQ(h.Cell(0, C::kMax), L"");
    EXPECT_EQ(h.Cell(0, C::kPassFail), L"Passed");
    EXPECT_EQ(h.Colour(0), C::kPassColour);
    EXPECT_EQ(h.Cell(1, C::kMin), L"");
    EXPECT_EQ(h.Cell(1, C::kMax), L"");
    EXPECT_EQ(h.Cell(1, C::kPassFail), L"");
    EXPECT_EQ(h.Colour(1), C::kPassColour);
    EXPECT_EQ(h.Cell(2, C::kPassFail), L"Failed");
    EXPECT_EQ(h.Colour(2), C::kFailColour);
}

TEST(TestResultsSubview, ShowAllGivesAnUnsupportedGroupOneYellowRow) {
    ResultsHost h;
    h.controller.settings.showUnsupported = 1;
    // Group 0x01 is supported but gets no results, 0x05 is requested without support, so the two
    // rows differ in text and colour.
    h.Vehicle(false, {0x01}, {0x01, 0x05});
    h.Create(1100, 300, 6);
    h.view->Refresh();
    ASSERT_EQ(h.List().GetItemCount(), 2);
    EXPECT_EQ(h.Cell(0, C::kTest), L"<No Test Results>");
    EXPECT_EQ(h.Colour(0), C::kGroupColour);
    EXPECT_EQ(h.Cell(1, C::kTest), L"<Not Supported>");
    EXPECT_EQ(h.Colour(1), C::kUnsupportedColour);
}

TEST(TestResultsSubview, EmptyTexts) {
    ResultsHost none;
    none.Vehicle(false, {}, {});
    none.Create(1100, 300, 6);
    none.view->Refresh();
    EXPECT_EQ(none.List().GetItemCount(), 0);
    EXPECT_EQ(std::wstring(none.List().GetEmptyText()), L"<Not Supported>");

    ResultsHost can;
    // The ECU has sensor bit 0x01, yet kind 8 on CAN gets its own empty text instead of the plain
    // one above.
    can.Vehicle(true, {0x01}, {});
    can.Create(1100, 300, 8);
    can.view->Refresh();
    EXPECT_EQ(can.List().GetItemCount(), 0);
    EXPECT_EQ(std::wstring(can.List().GetEmptyText()), L"<Not Supported under CAN Protocol>");
}
