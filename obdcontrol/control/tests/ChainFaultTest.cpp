// The control on the real chain when things go wrong: a Load during an
// operation, a request the vehicle misses, a disconnect during retrieval.
// The vehicle-side faults of the simulator's scenarios: ChainFaultVehicleTest.cpp.
#include "ChainFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    // The device's calls in order: "connect P" for each connect of protocol
    // P, and the bytes of each request written.
    std::vector<std::string> asked;
    for (size_t at = 0; at < calls.size();) {
        size_t end = calls.find('\n', at);
        if (end == std::string::npos)
            end = calls.size();
        const std::string line = calls.substr(at, end - at);
        const size_t protocol = line.find("ProtocolID=");
        const size_t data = line.find("DS=");
        if (line.find("PassThruConnect(") != std::string::npos && protocol != std::string::npos)
            asked.push_back("connect " +
                            line.substr(protocol + 11, line.find(',', protocol) - protocol - 11));
        else if (line.find("PassThruWriteMsgs(") != std::string::npos &&
                 data != std::string::npos && line.find('[', data) != std::string::npos) {
            const size_t open = line.find('[', data) + 1;
            asked.push_back(line.substr(open, line.find(']', open) - open));
        }
        at = end + 1;
    }
    std::string seen;
    for (const std::string& a : asked)
        seen += "\n  " + a;
    const auto canConnect = [](const std::string& a) { return a == "connect 6"; };
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), canConnect), 2)
        << "one connect and one reconnect on ISO 15765; the device was asked:" << seen;
    // The missed request (the health retrieval's monitor status before the
    // stored codes) goes out again on the new connection.
    auto reconnect = std::find_if(asked.begin(), asked.end(), canConnect);
    if (reconnect != asked.end())
        reconnect = std::find_if(reconnect + 1, asked.end(), canConnect);
    EXPECT_NE(std::find(reconnect, asked.end(), "00 00 07 DF 01 01"), asked.end())
        << "the device was asked:" << seen;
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

} // namespace
