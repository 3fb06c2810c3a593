// The server's time keeping and lifetime against the simulator: one clock for
// every controller of the process, results that stay readable while the
// keep-alive runs, and a release that does not wait for a device call.
#include "SimulatorFixture.h"

#include <kvtesting/SlotFolder.h>
#include <algorithm>

namespace {

using namespace qm8800::testing;

constexpr DISPID kEvCommStatusChange = 0x1;
constexpr DISPID kEvCommStatusMessage = 0x2;
constexpr DISPID kEvCurrentPids = 0x5;
constexpr DISPID kEvClearCompleted = 0xc;

std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A private copy of the simulator DLL: loaded by another path, it is another
// module with a device and a vehicle of its own.
std::wstring SimulatorCopy(const std::string& name) {
    const std::wstring copy =
        WindowsPath(kvtest::SlotFolder(QM8800_TEST_OUT) + "/" + name + ".dll");
    EXPECT_TRUE(CopyFileW(WindowsPath(QM8800_SIM_DLL).c_str(), copy.c_str(), FALSE));
    return copy;
}

// The time field of an application log line ("<0000012345  +012  text").
std::uint64_t LineTime(const std::wstring& line) {
    return line.size() > 11 ? std::wcstoull(line.substr(1, 10).c_str(), nullptr, 10) : 0;
}

// A second controller of the same process, on its own sink.
struct SecondController {
    kvcom::com_ptr<IQM8800Comm> comm;
    kvcom::com_ptr<IJ1979Comm> j1979;
    kvcom::com_ptr<IConnectionPoint> point;
    DWORD cookie = 0;

    void Create(EventRecorder& sink) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(L"QM8800Comm.QM8800Controller", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQM8800Comm,
                                   reinterpret_cast<void**>(comm.put())),
                  S_OK);
        ASSERT_EQ(comm->QueryInterface(IID_IJ1979Comm, reinterpret_cast<void**>(j1979.put())),
                  S_OK);
        kvcom::com_ptr<IConnectionPointContainer> container;
        ASSERT_EQ(comm->QueryInterface(IID_IConnectionPointContainer,
                                       reinterpret_cast<void**>(container.put())),
                  S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_IJ1979CommEvents, point.put()), S_OK);
        ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    }
    ~SecondController() {
        if (point)
            point->Unadvise(cookie);
    }
};

class ReliabilityTest : public SimulatorTest {
protected:
    void TearDown() override {
        if (m_comm)
            m_comm->EnableApplicationLogging(0);
        SimulatorTest::TearDown();
    }
    // Polls one ECU's supported PIDs; an empty list stands for a failed call.
    std::vector<BYTE> SupportedPids(ULONG ecu) {
        SAFEARRAY* pids = nullptr;
        if (m_j1979->GetCurrentPIDsByECU(ecu, &pids) != S_OK)
            return {};
        return Items<BYTE>(pids);
    }
};

TEST_F(ReliabilityTest, ASecondControllerLeavesTheFirstOnesClockRunning) {
    // The second controller exists from the start (a new controller starts
    // the module's log afresh); its engine comes when it loads its DLL.
    SecondController second;
    ASSERT_NO_FATAL_FAILURE(second.Create(m_sink2));
    // Nobody answers the clear, so it lasts its whole response period.
    UseVariant("typical-can.txt", "ecu 7E8\n  answer 04 -> none\necu 7E9\n  answer 04 -> none",
               TestName());
    m_comm->EnableApplicationLogging(1);
    ASSERT_EQ(m_j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    // Some clock time behind us, so that a restart of the clock would show.
    ::Sleep(1500);
    ASSERT_EQ(m_comm->ClearApplicationLog(), S_OK);
    ASSERT_EQ(m_j1979->RequestClearEmissionsInfo(), S_OK);
    ::Sleep(300);

    // Meanwhile the second controller creates its engine and loads the DLL of
    // a vehicle of its own; once the clear is over it connects to it.
    kvcom::Bstr path(SimulatorCopy("j2534sim-second").c_str());
    ASSERT_EQ(second.comm->put_J2534DLLVersion(J2534_DLL_VERSION_1), S_OK);
    ASSERT_EQ(second.comm->put_J2534DLLPath(path.get()), S_OK);
    ASSERT_EQ(second.comm->LoadJ2534DLL(J2534_DLL_VERSION_1, path.get()), S_OK);
    // Nobody answers the clear.
    EXPECT_EQ(WaitResult(kEvClearCompleted), 0x40501);
    ASSERT_EQ(second.j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
    ASSERT_EQ(second.j1979->ConnectToVehicle(), S_OK);
    EventCall connected{};
    ASSERT_TRUE(m_sink2.WaitFor(kEvRequestConnect, &connected, 60000));
    ASSERT_FALSE(connected.numbers.empty());
    EXPECT_EQ(connected.numbers[0], kEnumOk);

    // The module's log, written by both controllers, never goes back in time.
    const std::vector<std::wstring> lines = AppLog();
    ASSERT_GT(lines.size(), 3u);
    std::uint64_t previous = 0, clear_sent = 0, clear_ended = 0;
    for (const std::wstring& line : lines) {
        const std::uint64_t time = LineTime(line);
        EXPECT_GE(time, previous) << std::string(line.begin(), line.end());
        previous = std::max(previous, time);
        if (!clear_sent && line.find(L"Requesting mode 4") != std::wstring::npos)
            clear_sent = time;
        if (clear_sent && !clear_ended && line.find(L"End response period") != std::wstring::npos)
            clear_ended = time;
    }
    // The clear waited its own period (5 response units and 3000 ms), not the
    // time the process had run before it on top.
    ASSERT_NE(clear_sent, 0u);
    ASSERT_NE(clear_ended, 0u);
    EXPECT_GE(clear_ended - clear_sent, 3000u);
    EXPECT_LT(clear_ended - clear_sent, 4500u);
}

TEST_F(ReliabilityTest, SupportedPidsStayReadableThroughoutTheKeepAlive) {
    // Slow answers make the keep-alive's answer cycle long enough to be seen.
    UseVariant("typical-can.txt", "ecu 7E8\n  delay_ms 200\necu 7E9\n  delay_ms 200", TestName());
    m_comm->EnableApplicationLogging(1);
    ASSERT_EQ(m_j1979->SetProtocolHint(5, 2, 0, 500000), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    ASSERT_EQ(m_j1979->RequestCurrentPIDs(), S_OK);
    ASSERT_EQ(WaitResult(kEvCurrentPids), kEnumOk);
    const std::vector<BYTE> ecm = SupportedPids(0x7E8), tcm = SupportedPids(0x7E9);
    ASSERT_FALSE(ecm.empty());
    ASSERT_FALSE(tcm.empty());

    // From the quiet line through the keep-alive's answers and past them,
    // every read sees the lists as they were.
    ASSERT_EQ(m_comm->ClearApplicationLog(), S_OK);
    int reads = 0;
    DWORD seen_at = 0;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 20000) {
        ASSERT_EQ(SupportedPids(0x7E8), ecm) << "read " << reads;
        ASSERT_EQ(SupportedPids(0x7E9), tcm) << "read " << reads;
        ++reads;
        if (!seen_at && LogHas(L"Sending keepalive message"))
            seen_at = GetTickCount();
        if (seen_at && GetTickCount() - seen_at > 1500)
            break;
        ::Sleep(5);
    }
    ASSERT_NE(seen_at, 0u) << "no keep-alive within 20 s";
    // The keep-alive was answered: the line is still up.
    BOOL connected = 0;
    EXPECT_EQ(m_j1979->IsConnected(&connected), S_OK);
    EXPECT_NE(connected, 0);
    for (const EventCall& c : m_sink.Calls())
        EXPECT_NE(c.id, kEvCommStatusChange);
}

TEST_F(ReliabilityTest, ReleaseDoesNotWaitForALongDeviceCall) {
    // The five-baud init of this car takes 8 s inside PassThruIoctl.
    UseVariant("kline-iso9141.txt", "init_time_ms 8000", TestName());
    Advise(m_sink);
    ASSERT_EQ(m_comm->put_J2534DLLVersion(J2534_DLL_VERSION_1), S_OK);
    SetPath(SimulatorCopy("j2534sim-release"));
    ASSERT_EQ(m_j1979->SetProtocolHint(3, 1, 0, 10400), S_OK);
    ASSERT_EQ(m_j1979->ConnectToVehicle(), S_OK);
    auto attempting = [this] {
        for (const EventCall& c : m_sink.Calls())
            if (c.id == kEvCommStatusMessage && c.text.find(L"ISO 9141") != std::wstring::npos)
                return true;
        return false;
    };
    for (int i = 0; i < 200 && !attempting(); ++i)
        ::Sleep(50);
    ASSERT_TRUE(attempting());
    ::Sleep(500); // inside the init now

    const DWORD before = GetTickCount();
    Unadvise();
    m_j1979.reset();
    m_comm.reset();
    const DWORD took = GetTickCount() - before;
    // The worker is given one second to end, then left to end on its own.
    EXPECT_LT(took, 4000u);
    for (const EventCall& c : m_sink.Calls())
        EXPECT_NE(c.id, kEvRequestConnect) << "nothing reaches the released object's sink";
}

} // namespace
