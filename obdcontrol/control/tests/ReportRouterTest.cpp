// Where the data server's reports go, read against what runs: a table per
// report of operation states and where the report goes in each.
#include "ReportRouter.h"

#include "ObdResults.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

using M = OperationMode;
using S = OperationStep;

// Sets only what the routing is asked about here; the other fields of the state keep their
// defaults. No row passes a purpose, so all of them run with None.
COperationState State(M mode, S step, OperationPurpose purpose = OperationPurpose::None) {
    COperationState op;
    op.mode = mode;
    op.step = step;
    op.purpose = purpose;
    return op;
}

// The result codes a report carries. One failure code stands for the failed case throughout these
// tables.
constexpr std::uint32_t kOk = J1979_OK;
constexpr std::uint32_t kFailed = J1979_NO_RESPONSE;

// The step alone does not decide the route: with Values running, the same report goes to the
// readiness values in a scan, to the fetch in a retrieval and to the recheck when clearing codes.
TEST(ReportRouter, CurrentValuesGoToTheScanTheRetrievalsStepOrTheClearsRecheck) {
    using R = CReportRouter::CurrentData;
    // The last two rows repeat states from above with a failed code, which shows that the code
    // alone turns their route into Ignore.
    const struct {
        COperationState op;
        std::uint32_t code;
        R route;
    } cases[] = {
        {State(M::Scan, S::Values), kOk, R::ReadinessValues},
        {State(M::Retrieval, S::Values), kOk, R::FetchValues},
        {State(M::Retrieval, S::SupportValues), kOk, R::SupportValues},
        {State(M::ClearCodes, S::Values), kOk, R::ClearRecheck},
        {State(M::Retrieval, S::Support), kOk, R::Ignore},
        {State(M::ClearCodes, S::RecheckWait), kOk, R::Ignore},
        {State(M::Idle, S::None), kOk, R::Ignore},
        {State(M::Scan, S::Values), kFailed, R::Ignore},
        {State(M::Retrieval, S::Values), kFailed, R::Ignore},
    };
    for (const auto& c : cases) {
        // The rows have no names, so mode, step and code together identify the one that failed.
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<LONG>(c.op.mode) << " step "
                                        << static_cast<LONG>(c.op.step) << " code " << c.code);
        EXPECT_EQ(CReportRouter::OnCurrentData(c.op, c.code), c.route);
    }
}

// Unlike current values, a freeze frame means nothing to a scan, even in its Values step. In a
// retrieval the step chooses between fetching the values and taking the trouble code, and a failed
// report is ignored in the trouble code step.
TEST(ReportRouter, FreezeFramesAreFetchedInARetrievalsValuesOrTakenForTheirTroubleCode) {
    using R = CReportRouter::FreezeFrame;
    const struct {
        COperationState op;
        std::uint32_t code;
        R route;
    } cases[] = {
        {State(M::Retrieval, S::Values), kOk, R::FetchValues},
        {State(M::Retrieval, S::FreezeFrameDtc), kOk, R::FreezeFrameDtc},
        {State(M::Retrieval, S::FreezeFrameDtc), kFailed, R::Ignore},
        {State(M::Retrieval, S::Support), kOk, R::Ignore},
        {State(M::Scan, S::Values), kOk, R::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<LONG>(c.op.step));
        EXPECT_EQ(CReportRouter::OnFreezeFrameData(c.op, c.code), c.route);
    }
}

// The scan and the info view get the report even when it failed, so the failure reaches the window
// too. A retrieval fetches only after success: with kFailed its Values step goes from FetchValues
// to Ignore.
TEST(ReportRouter, VehicleInformationGoesToTheWindowForTheScanAndTheInfoViewWhateverItsCode) {
    using R = CReportRouter::InfoValues;
    const struct {
        COperationState op;
        std::uint32_t code;
        R route;
    } cases[] = {
        {State(M::Scan, S::Values), kOk, R::ToWindow},
        {State(M::Scan, S::Values), kFailed, R::ToWindow},
        {State(M::VehicleInfo, S::Values), kFailed, R::ToWindow},
        {State(M::Retrieval, S::Values), kOk, R::FetchValues},
        {State(M::Retrieval, S::Values), kFailed, R::Ignore},
        {State(M::Idle, S::None), kOk, R::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<LONG>(c.op.mode));
        EXPECT_EQ(CReportRouter::OnInfoValues(c.op, c.code), c.route);
    }
}

// Each question is answered on its own, so one state may take several kinds of report. A scan in
// its Support step takes the ECU list, both support reports and the readiness values, while an
// idle control takes none.
TEST(ReportRouter, EachWindowReportIsTakenOnlyByTheOperationsItBelongsTo) {
    // Columns: ECU list, support, retrieval support, O2 TIDs, readiness,
    // support values, results fetched.
    const struct {
        // The seven flags after the state are matched by position and are all bool, so a swapped
        // pair would still compile. Keep the rows, the members and the column list in the same
        // order.
        const char* name;
        COperationState op;
        bool ecus, support, retrievalSupport, o2, readiness, supportValues, results;
    } cases[] = {
        {"scan, support", State(M::Scan, S::Support), true, true, true, false, true, false, false},
        {"scan, values", State(M::Scan, S::Values), true, true, false, false, true, false, true},
        {"retrieval, support", State(M::Retrieval, S::Support), false, true, true, true, false,
         true, true},
        {"vehicle info, support", State(M::VehicleInfo, S::Support), false, true, true, false,
         false, false, false},
        {"vehicle info, values", State(M::VehicleInfo, S::Values), false, false, false, false, true,
         false, true},
        {"leak test, O2 step", State(M::LeakTest, S::O2SensorTids), false, false, false, true,
         false, false, false},
        {"clear, support values", State(M::ClearCodes, S::SupportValues), false, false, false,
         false, false, true, false},
        {"idle", State(M::Idle, S::None), false, false, false, false, false, false, false},
    };
    // Each row is asked twice where a code matters: first with success against its columns, then
    // with a failure that must be refused whatever the columns say. The scan's Support row takes
    // the ECU list with kOk and refuses it with kFailed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CReportRouter::TakesEcuList(c.op, kOk), c.ecus);
        EXPECT_EQ(CReportRouter::TakesSupport(c.op, kOk), c.support);
        EXPECT_EQ(CReportRouter::TakesRetrievalSupport(c.op, kOk), c.retrievalSupport);
        EXPECT_EQ(CReportRouter::TakesO2SensorTids(c.op, kOk), c.o2);
        // This question and the next take no result code, the state alone decides, which is why
        // neither appears among the failed reports below.
        EXPECT_EQ(CReportRouter::TakesReadinessValues(c.op), c.readiness);
        EXPECT_EQ(CReportRouter::TakesSupportValues(c.op), c.supportValues);
        // When results are fetched depends on the operation: a retrieval does so already in its
        // Support step, a scan and the vehicle information only in Values.
        EXPECT_EQ(CReportRouter::FetchesResults(c.op, kOk), c.results);
        // A failed report is taken by none of those that read its results.
        EXPECT_FALSE(CReportRouter::TakesEcuList(c.op, kFailed));
        EXPECT_FALSE(CReportRouter::TakesSupport(c.op, kFailed));
        EXPECT_FALSE(CReportRouter::TakesRetrievalSupport(c.op, kFailed));
        EXPECT_FALSE(CReportRouter::TakesO2SensorTids(c.op, kFailed));
        // Matters most for the rows whose results column is true, such as the retrieval's: there
        // the failed code is the only thing that stops the fetch.
        EXPECT_FALSE(CReportRouter::FetchesResults(c.op, kFailed));
    }
}

} // namespace
