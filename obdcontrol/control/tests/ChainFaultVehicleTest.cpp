// The control on the real chain when the vehicle side goes wrong: the
// faults of the simulator's scenarios reach the user as texts, and a later
// connect on the typical car works.
#include "ChainFixture.h"

#include <algorithm>
#include <string>

using namespace obdtest;

namespace {

// Faults of the vehicle side reach the user as texts in the operation's
// dialog, the window thread keeps answering, and a later connect on the
// typical car works.
struct FaultCase {
    const char* scenario;
    const wchar_t* connectText; // the connect dialog's failure, or null when it connects
    bool healthData;            // vehicle health still ends with its data
    const wchar_t* clearText;   // texts of the clear-codes dialog (result, then a detail line)
    const wchar_t* clearLine;
    const wchar_t* leakText;
};

class ChainFault : public Chain, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ChainFault, ReportsAndRecovers) {
    const FaultCase& fault = GetParam();
    UseScenario(fault.scenario);
    EXPECT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_EQ(Connected(), fault.connectText == nullptr) << SeenSummary();
    // What one ECU did not answer is no failure of the whole connect.
    EXPECT_FALSE(watcher.SawText(L"has not been retrieved")) << SeenSummary();
    if (fault.connectText) {
        EXPECT_TRUE(watcher.SawText(fault.connectText)) << SeenSummary();
        const std::vector<LONG> connection = ConnectionEvents();
        EXPECT_TRUE(std::find(connection.begin(), connection.end(), -1) == connection.end());
    } else {
        events.Clear();
        Command(206);
        const bool data = PumpUntil(
            [&] {
                return events.Has(2) || watcher.SawText(L"Failure") ||
                       watcher.SawText(L"Lost communication");
            },
            kLong);
        EXPECT_TRUE(data) << "the retrieval ended neither with data nor with a text";
        EXPECT_EQ(events.Has(2), fault.healthData) << SeenSummary();
        EXPECT_TRUE(PumpUntil([&] { return !::FindWindowW(nullptr, kRetrievingCaption); }, kLong));
        Command(109);
        EXPECT_TRUE(PumpUntil([&] { return watcher.SawText(fault.clearText); }, kLong))
            << SeenSummary();
        EXPECT_TRUE(watcher.SawText(fault.clearLine)) << SeenSummary();
        Command(110);
        EXPECT_TRUE(PumpUntil([&] { return watcher.SawText(fault.leakText); }, kLong))
            << SeenSummary();
        EXPECT_TRUE(Connected()) << SeenSummary();
    }
    // The window thread still answers at once.
    DWORD_PTR answer = 0;
    EXPECT_NE(
        0, ::SendMessageTimeoutW(ControlWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    control->DisconnectFromVehicle();
    UseScenario("typical-can.txt");
    Connect();
}

const wchar_t kNotAllCleared[] = L"Emissions information could not be cleared in all ECUs.";

std::string ScenarioName(const ::testing::TestParamInfo<FaultCase>& info) {
    std::string n = info.param.scenario;
    n = n.substr(0, n.find('.'));
    for (char& c : n)
        if (c == '-')
            c = '_';
    return n;
}

// Two suites, run by ctest as two tests of about a minute each.
INSTANTIATE_TEST_SUITE_P(
    ConnectFails, ChainFault,
    ::testing::Values(
        // No ECU answers anything: the connect fails.
        FaultCase{"fault-bus-silent.txt", L"Failure: There is no connection with the vehicle.",
                  false, nullptr, nullptr, nullptr},
        // Both ECUs answer the connect's probes, then fall silent during the scan.
        FaultCase{"fault-silent-mid-scan.txt",
                  L"Lost communication with vehicle.  Vehicle did not respond within a timeout "
                  L"period.",
                  false, nullptr, nullptr, nullptr}),
    ScenarioName);

INSTANTIATE_TEST_SUITE_P(
    Connected, ChainFault,
    ::testing::Values(
        // The transmission ECU drops out after the scan's first requests.
        FaultCase{"fault-silent-ecu.txt", nullptr, true, kNotAllCleared,
                  L"Error: No response from ECU",
                  L"The Evaporative System Leak Test has been enabled."},
        // The engine ECU answers the scans only: its supported list is not
        // retrieved, and the connect goes on with the transmission ECU's.
        FaultCase{"fault-silent-after-scan.txt", nullptr, true, kNotAllCleared,
                  L"Error: No response from ECU",
                  L"The Evaporative System Leak Test is not supported by the emissions-related "
                  L"ECUs on this vehicle."},
        // Negative responses to $04, $06, $08 and $09: the refused clear is a
        // failure of the clear.
        FaultCase{"fault-negative.txt", nullptr, true,
                  L"Failure: Vehicle conditions are not correct.",
                  L"Failure: Vehicle conditions are not correct.",
                  L"The Evaporative System Leak Test is not supported by the emissions-related "
                  L"ECUs on this vehicle."}),
    ScenarioName);

} // namespace
