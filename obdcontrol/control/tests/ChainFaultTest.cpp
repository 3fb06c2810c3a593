// The control on the real chain when things go wrong: a Load during an
// operation, a request the vehicle misses, a disconnect during retrieval and
// the vehicle-side faults of the simulator's scenarios.
#include "ChainFixture.h"

#include <algorithm>
#include <cstdio>

using namespace obdtest;

namespace {

// A record loaded while a retrieval fills the data set would pull the ECU
// lists from under it: Load is refused until the operation has ended.
TEST_F(Chain, LoadWhileAnOperationRunsIsRefused) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(record.get());

    HRESULT loaded = E_UNEXPECTED;
    std::wstring text;
    WhileRetrieving probe{[&] {
        ::SetErrorInfo(0, nullptr);
        loaded = persist->Load(record.get());
        text = ErrorDescription();
    }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    EXPECT_TRUE(RetrieveHealth(164)) << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    ASSERT_TRUE(probe.done);
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040507)}, Hr{loaded});
    EXPECT_EQ(text, L"ObdControl: The application is in an abnormal or incorrect state.");
    // Refused before reading: the stream is where it was, and once idle the
    // same record loads.
    EXPECT_EQ(StreamBytes(record.get()), saved);
    EXPECT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
}

// The vehicle health values are the one retrieval that lets the data server
// reconnect on its own: a request the vehicle misses there is sent again
// after a reconnect (a second ISO 15765 connect in the device's call log),
// and the retrieval still ends with its data.
TEST_F(Chain, HealthRetrievalReconnectsAfterAMissedRequest) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring log = std::wstring(folder) + L"obdctl-reconnect-calls.log";
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"KV_J2534_LOG", log.c_str());
    UseScenario("fault-drop-during-health.txt");
    Connect();
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    EXPECT_FALSE(watcher.SawText(L"Lost communication")) << SeenSummary();
    EXPECT_TRUE(Connected());
    control->DisconnectFromVehicle();
    ::SetEnvironmentVariableW(L"KV_J2534_LOG", nullptr);

    std::string calls;
    if (FILE* f = ::_wfopen(log.c_str(), L"rb")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            calls.append(buffer, got);
        std::fclose(f);
    }
    ::DeleteFileW(log.c_str());
    int canConnects = 0;
    for (size_t at = calls.find("PassThruConnect("); at != std::string::npos;
         at = calls.find("PassThruConnect(", at + 1))
        if (calls.compare(calls.find("ProtocolID=", at), 13, "ProtocolID=6,") == 0)
            ++canConnects;
    EXPECT_EQ(canConnects, 2) << "one connect and one reconnect on ISO 15765";
}

// A disconnect while the retrieving-data dialog waits for values ends the
// operation with its text in that dialog; the next connect works.
TEST_F(Chain, DisconnectDuringRetrievalEndsItAndALaterConnectWorks) {
    Connect();
    WhileRetrieving probe{[&] { control->DisconnectFromVehicle(); }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    events.Clear();
    Command(206);
    ASSERT_TRUE(
        PumpUntil([&] { return probe.done && !::FindWindowW(nullptr, kRetrievingCaption); }, kLong))
        << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    EXPECT_FALSE(Connected());
    EXPECT_FALSE(ConnectionEvents().empty());
    EXPECT_EQ(ConnectionEvents().back(), 0);
    EXPECT_TRUE(watcher.SawText(L"Failure: There is no connection with the vehicle."))
        << SeenSummary();
    Connect();
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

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

INSTANTIATE_TEST_SUITE_P(
    VehicleSide, ChainFault,
    ::testing::Values(
        // No ECU answers anything: the connect fails.
        FaultCase{"fault-bus-silent.txt", L"Failure: There is no connection with the vehicle.",
                  false, nullptr, nullptr, nullptr},
        // Both ECUs answer the connect's probes, then fall silent during the scan.
        FaultCase{"fault-silent-mid-scan.txt",
                  L"Lost communication with vehicle.  Vehicle did not respond within a timeout "
                  L"period.",
                  false, nullptr, nullptr, nullptr},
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
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        std::string n = info.param.scenario;
        n = n.substr(0, n.find('.'));
        for (char& c : n)
            if (c == '-')
                c = '_';
        return n;
    });

} // namespace
