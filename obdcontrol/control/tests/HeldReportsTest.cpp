// What the control holds for later, without the control: the report a busy
// menu or view holds back with the restart it asked for, the readiness
// warning due once per connection, and the frames that come while the
// new-frames handler runs.
#include "DeferredReport.h"
#include "FrameIntake.h"
#include "ReadinessCheck.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/ReadinessTables.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

using Kind = CDeferredReport::Kind;

constexpr UINT kTitle = 4711;
constexpr UINT kOtherTitle = 4712;

TEST(DeferredReport, ALossOfCommunicationNeverReplacesAKeptReportAndAFailureAlwaysDoes) {
    const struct {
        const char* name;
        std::vector<int> steps; // 0 communication lost, 1 failure (kTitle), 2 failure (kOther)
        Kind kind;
        UINT title;
    } cases[] = {
        {"nothing", {}, Kind::None, 0},
        {"communication lost", {0}, Kind::CommunicationLost, 0},
        {"communication lost twice", {0, 0}, Kind::CommunicationLost, 0},
        {"failure, then communication lost", {1, 0}, Kind::Failure, kTitle},
        {"communication lost, then a failure", {0, 1}, Kind::Failure, kTitle},
        {"two failures", {1, 2}, Kind::Failure, kOtherTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDeferredReport deferred;
        for (int step : c.steps) {
            if (step == 0)
                deferred.DeferCommunicationLost();
            else
                deferred.DeferFailure(step == 1 ? kTitle : kOtherTitle, 0x10 + step);
        }
        EXPECT_EQ(deferred.Pending(), c.kind != Kind::None);
        const CDeferredReport::Report report = deferred.Take();
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_EQ(report.titleId, c.title);
        // Taken once.
        EXPECT_FALSE(deferred.Pending());
        EXPECT_EQ(deferred.Take().kind, Kind::None);
    }
}

TEST(DeferredReport, ARestartIsTakenOnceAndADroppedOneNever) {
    CDeferredReport deferred;
    EXPECT_FALSE(deferred.TakeRestart());
    deferred.SetRestartPending();
    deferred.DeferFailure(kTitle, 1);
    // The report and the restart are apart: taking one leaves the other.
    deferred.Take();
    EXPECT_TRUE(deferred.TakeRestart());
    EXPECT_FALSE(deferred.TakeRestart());
    deferred.SetRestartPending();
    deferred.DropRestart();
    EXPECT_FALSE(deferred.TakeRestart());
}

class ReadinessCheckTest : public ::testing::Test {
protected:
    CEcuRecord& Ecu(ULONG id) {
        ecus.Add(id, 2, 1, CWString(L"ECU"));
        return *ecus.Find(id);
    }
    CEcuList ecus;
    CReadinessCheck check;
};

TEST_F(ReadinessCheckTest, ASupportedMonitorNotReadyOrNotCompleteWarnsOncePerConnection) {
    const int m = 0;
    const std::int32_t ready = GetMonitorReadyDdp(m);
    const std::int32_t complete = GetMonitorCompletedDdp(m);
    const struct {
        const char* name;
        bool supported;
        std::vector<std::int32_t> ddps;
        bool isReady, isComplete;
        bool warns;
    } cases[] = {
        {"ready and complete", true, {ready, complete}, true, true, false},
        {"not ready", true, {ready, complete}, false, true, true},
        {"not complete this cycle", true, {ready, complete}, true, false, true},
        {"not ready, but no ready DDP", true, {complete}, false, true, false},
        {"not complete, but no completed DDP", true, {ready}, true, false, false},
        {"not supported", false, {ready, complete}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ecus.Clear();
        CEcuRecord& ecu = Ecu(0x7E8);
        ecu.supportedDdps = c.ddps;
        if (c.supported)
            ecu.supportedMonitors = {m};
        if (c.isReady)
            ecu.monitorsReady = {m};
        if (c.isComplete)
            ecu.monitorsCompleteThisCycle = {m};
        check.Rearm();
        EXPECT_EQ(check.TakeWarningDue(ecus), c.warns);
        // Once per connection.
        EXPECT_FALSE(check.TakeWarningDue(ecus));
    }
}

TEST_F(ReadinessCheckTest, AWarningTurnedOffWarnsNoMore) {
    CEcuRecord& ecu = Ecu(0x7E8);
    ecu.supportedDdps = {GetMonitorReadyDdp(3)};
    ecu.supportedMonitors = {3};
    EXPECT_TRUE(check.Enabled());
    check.SetEnabled(FALSE);
    EXPECT_FALSE(check.TakeWarningDue(ecus));
    check.SetEnabled(TRUE);
    EXPECT_TRUE(check.TakeWarningDue(ecus));
}

TEST(FrameIntake, ACallFromInsideTheHandlerOnlyMarksMoreFramesForTheRunningOne) {
    CFrameIntake intake;
    ASSERT_TRUE(intake.Enter());
    // Called again from a message the handler dispatches.
    EXPECT_FALSE(intake.Enter());
    EXPECT_FALSE(intake.Enter());
    // The running handler takes the frames once more, then no more.
    EXPECT_TRUE(intake.TakeAgain());
    EXPECT_FALSE(intake.TakeAgain());
    intake.Leave();
    // A later call runs the handler again, with nothing marked.
    ASSERT_TRUE(intake.Enter());
    EXPECT_FALSE(intake.TakeAgain());
    intake.Leave();
}

TEST(FrameIntake, TheDataBecomeValidOncePerAcquisition) {
    CFrameIntake intake;
    EXPECT_TRUE(intake.TakeFirstValid());
    EXPECT_FALSE(intake.TakeFirstValid());
    intake.NewAcquisition();
    EXPECT_TRUE(intake.TakeFirstValid());
}

} // namespace
