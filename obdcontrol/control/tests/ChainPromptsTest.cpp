// The control on the real chain asking the user: the readiness warning once
// per connection, the question before a vehicle selection ends the
// connection, and whether to refresh a vehicle health view shown again.
#include "ChainFixture.h"

#include <string>
#include <utility>
#include <vector>

using namespace obdtest;

namespace {

// Monitors not complete after the connect scan: the warning shows once per
// connection. Its check box turns the property off and tells the host, and
// then no later connect warns.
class ChainReadiness : public Chain, public ::testing::WithParamInterface<bool> {};

TEST_P(ChainReadiness, WarnsOncePerConnectionUntilSwitchedOff) {
    const bool tick = GetParam();
    const wchar_t warning[] = L"Not all of the OBD II I/M Readiness Tests have completed";
    auto warnings = [&] {
        int n = 0;
        for (const SeenWindow& s : watcher.Seen())
            if (s.text.find(warning) != std::wstring::npos)
                ++n;
        return n;
    };
    UseScenario("readiness-incomplete.txt");
    if (tick)
        watcher.TickWhenOpen(352);
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return warnings() == 1; }, kLong)) << SeenSummary();
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(warnings(), 1);
    std::vector<LONG> switched;
    for (const Event& e : events.Events())
        if (e.id == 6) {
            EXPECT_EQ(e.vt, VT_BOOL);
            switched.push_back(e.value);
        }
    EXPECT_EQ(switched, tick ? std::vector<LONG>{0} : std::vector<LONG>{});
    BOOL enabled = -5;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_ReadinessTestWarningEnabled(&enabled)});
    EXPECT_EQ(enabled, tick ? FALSE : TRUE);
    EXPECT_TRUE(Connected());

    control->DisconnectFromVehicle();
    Connect();
    if (!tick) {
        EXPECT_TRUE(PumpUntil([&] { return warnings() == 2; }, kLong)) << SeenSummary();
    }
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(warnings(), tick ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Monitors, ChainReadiness, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SwitchedOff" : "LeftOn");
                         });

// "Vehicle Select" while connected asks first: Yes ends the connection and
// shows the vehicle selection, No keeps both.
struct SelectCase {
    int answer;
    bool connectedAfter;
};

class ChainVehicleSelect : public Chain, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ChainVehicleSelect, AsksBeforeEndingTheConnection) {
    const SelectCase& c = GetParam();
    Connect();
    watcher.AnswerWith(c.answer);
    events.Clear();
    Command(108);
    EXPECT_TRUE(watcher.SawText(L"Do you want to terminate communication with the vehicle?"))
        << SeenSummary();
    PumpUntil([&] { return Connected() == c.connectedAfter; }, kLong);
    Pump();
    EXPECT_EQ(Connected(), c.connectedAfter);
    EXPECT_EQ(ConnectionEvents(), c.connectedAfter ? std::vector<LONG>{} : std::vector<LONG>{0});
    watcher.AnswerWith(IDOK);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChainVehicleSelect,
                         ::testing::Values(SelectCase{IDOK, false}, SelectCase{7, true}),
                         [](const ::testing::TestParamInfo<SelectCase>& info) {
                             return std::string(info.param.connectedAfter ? "No" : "Yes");
                         });

// From the start view an existing vehicle health view is shown again when the
// user does not want it refreshed: nothing is retrieved, and the host hears
// DataValid, PrintReady, DataValid, PrintReady with the data's validity. Yes
// retrieves anew.
TEST_F(Chain, VehicleHealthShownAgainWithoutARefresh) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    watcher.AnswerWith(7);
    events.Clear();
    Command(206);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ Vehicle Health"; }, kLong));
    Pump();
    EXPECT_TRUE(watcher.SawText(L"Do you want to refresh Vehicle Health data?")) << SeenSummary();
    std::vector<std::pair<DISPID, LONG>> fired;
    for (const Event& e : events.Events())
        fired.emplace_back(e.id, e.value);
    const std::vector<std::pair<DISPID, LONG>> shownAgain{{1, 1}, {3, 1}, {1, 1}, {3, 1}};
    EXPECT_EQ(fired, shownAgain);
    EXPECT_FALSE(::FindWindowW(nullptr, kRetrievingCaption));

    watcher.AnswerWith(IDOK);
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

} // namespace
