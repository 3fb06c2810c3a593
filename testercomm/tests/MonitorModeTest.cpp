// MonitorMode created by ProgID over a SerialLink (by CLSID) in TCP mode,
// unframed, against the tester simulator's line monitor personalities.
#include "LinkFixture.h"

#include <olectl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace dnvtest {
namespace {

constexpr HRESULT kUnknownDevice = static_cast<HRESULT>(0x80040314);
constexpr HRESULT kMMAlreadyOpen = static_cast<HRESULT>(0x80040315);
constexpr HRESULT kMMTimeout = static_cast<HRESULT>(0x80040317);
constexpr HRESULT kMMChecksum = static_cast<HRESULT>(0x80040319);
using Monitor = testersim::Script::Monitor;

Bytes imageFile(const char* name) {
    std::string path = std::string(DNV_FLASHMON_DIR) + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class MonitorModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ASSERT_EQ(S_OK, monitor.create_instance(L"DnvComm.MonitorMode"));
    }
    void TearDown() override {
        if (monitor)
            monitor->Close();
        monitor.reset();
        config.reset();
        if (sim && HasFailure()) {
            std::string lines;
            for (const std::string& c : sim->monitorCommands())
                lines += "  [" + c + "]\n";
            std::printf("monitor commands:\n%s", lines.c_str());
        }
        sim.reset();
        CoUninitialize();
    }
    void connect(testersim::Script script) {
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->start());
        CLSID link = CLSID_SerialLink;
        ASSERT_EQ(S_OK, monitor->SetDataLinkCLSID(&link));
        kvcom::com_ptr<IUnknown> unk;
        ASSERT_EQ(S_OK, monitor->GetDataLinkConfigInterface(unk.put()));
        ASSERT_EQ(S_OK, unk.query(config));
        kvcom::Bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, config->put_Host(host.get()));
        ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
        ASSERT_EQ(S_OK, config->put_FrameMode(0));
    }
    long baud() {
        long b = 0;
        EXPECT_EQ(S_OK, config->get_BaudRate(&b));
        return b;
    }
    bool linkOpen() {
        kvcom::com_ptr<IDataLink> link;
        if (FAILED(config.query(link)))
            return false;
        long open = 0;
        link->IsOpen(&open);
        return open != 0;
    }
    HRESULT write(const std::string& command, long timeout, short prompt, Bytes* out = nullptr) {
        VARIANT in = byteArray(text(command));
        VARIANT got;
        VariantInit(&got);
        const HRESULT hr = monitor->Write(in, timeout, prompt, &got);
        VariantClear(&in);
        if (out && V_VT(&got) == (VT_ARRAY | VT_UI1)) {
            void* p = nullptr;
            SafeArrayAccessData(V_ARRAY(&got), &p);
            out->assign(static_cast<std::uint8_t*>(p),
                        static_cast<std::uint8_t*>(p) + V_ARRAY(&got)->rgsabound[0].cElements);
            SafeArrayUnaccessData(V_ARRAY(&got));
        }
        VariantClear(&got);
        return hr;
    }

    kvcom::com_ptr<IMonitorMode> monitor;
    kvcom::com_ptr<ISerialConfig2> config;
    std::unique_ptr<testersim::TesterSim> sim;
};

struct DeviceCase {
    Monitor kind;
    const char* load;
    const char* start;
    const char* image;
    std::size_t blocks;
};

class MonitorUploadTest : public MonitorModeTest,
                          public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(MonitorUploadTest, OpenDetectsTheDeviceRaisesTheSpeedAndLoadsItsFlashMonitor) {
    const DeviceCase& c = GetParam();
    testersim::Script script;
    script.monitor = c.kind;
    connect(script);
    ASSERT_EQ(S_OK, monitor->Open());
    const auto commands = sim->monitorCommands();
    const std::vector<std::string> first = {"V", "I", "BR 115200", "V", "FV", c.load, c.start};
    ASSERT_GE(commands.size(), first.size() + 2);
    EXPECT_EQ(first, std::vector<std::string>(commands.begin(), commands.begin() + 7));
    // After the start the device is at its first speed again and is raised once more;
    // a flash monitor that has not greeted is asked for its version.
    const std::vector<std::string> rest(commands.begin() + 7, commands.end());
    EXPECT_EQ(1, std::count(rest.begin(), rest.end(), "BR 115200"));
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(),
                            [](const std::string& s) { return s == "FV" || s == "BR 115200"; }));

    const Bytes image = imageFile(c.image);
    ASSERT_EQ(c.blocks * 128, image.size());
    EXPECT_EQ(image, sim->monitorImage());
    const auto blocks = sim->monitorBlocks();
    ASSERT_EQ(c.blocks, blocks.size());
    for (const Bytes& b : blocks)
        ASSERT_EQ(130u, b.size());
    // The images begin with a block of zeros and one whose words sum to 0x0001.
    EXPECT_EQ((Bytes{0x00, 0x00}), Bytes(blocks[0].begin() + 128, blocks[0].end()));
    EXPECT_EQ((Bytes{0xFF, 0xFF}), Bytes(blocks[1].begin() + 128, blocks[1].end()));
    EXPECT_TRUE(sim->flashMonitorRuns());
    EXPECT_EQ(115200, sim->monitorBaud());
    EXPECT_EQ(115200, baud());

    CLSID link = CLSID_SerialLink;
    EXPECT_EQ(kMMAlreadyOpen, monitor->SetDataLinkCLSID(&link));
    EXPECT_EQ(S_OK, monitor->Open());
    EXPECT_EQ(S_OK, monitor->Close());
    EXPECT_FALSE(linkOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MonitorUploadTest,
    ::testing::Values(DeviceCase{Monitor::FennickTester, "LB 1000 3100", "C 1000 NOT_USED",
                                 "FennickFlashMonitor.bin", 98},
                      DeviceCase{Monitor::GasAnalyzer, "LB 170000 2800", "C 170000 NOT_USED",
                                 "GasAnalyzerFlashMonitor.bin", 80}));

TEST_F(MonitorModeTest, ARunningFlashMonitorIsNotLoadedAgain) {
    testersim::Script script;
    script.monitor = Monitor::GasAnalyzer;
    script.flashMonitorRunning = true;
    connect(script);
    ASSERT_EQ(S_OK, monitor->Open());
    EXPECT_EQ((std::vector<std::string>{"V", "I", "BR 115200", "V", "FV"}), sim->monitorCommands());
    EXPECT_TRUE(sim->monitorBlocks().empty());
}

struct FailedOpen {
    const char* name;
    testersim::Script script;
    HRESULT expected;
    std::vector<std::string> commands; // the first ones, in order
};

TEST_F(MonitorModeTest, AFailedOpenClosesTheLineAndSaysWhy) {
    testersim::Script unknown;
    unknown.monitor = Monitor::Unknown;
    testersim::Script silent;
    silent.monitor = Monitor::FennickTester;
    silent.monitorSilent = true;
    testersim::Script refused;
    refused.monitor = Monitor::FennickTester;
    refused.refuseBlock = 5;
    const FailedOpen cases[] = {
        {"unknown device", unknown, kUnknownDevice, {"V", "I"}},
        {"silent device", silent, kMMTimeout, {"V", "V"}},
        {"refused block", refused, kMMChecksum, {"V", "I", "BR 115200", "V", "FV", "LB 1000 3100"}},
    };
    for (const FailedOpen& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.reset();
        config.reset();
        sim.reset();
        ASSERT_EQ(S_OK, monitor.create_instance(L"DnvComm.MonitorMode"));
        connect(c.script);
        EXPECT_EQ(c.expected, monitor->Open());
        EXPECT_FALSE(errorDescription().empty());
        const auto commands = sim->monitorCommands();
        EXPECT_EQ(c.commands, commands);
        EXPECT_FALSE(linkOpen());
        // Not open: the class may still be changed.
        CLSID link = CLSID_SerialLink;
        EXPECT_EQ(S_OK, monitor->SetDataLinkCLSID(&link));
    }
    // The refused block was the sixth and nothing came after it.
    EXPECT_EQ(6u, sim->monitorBlocks().size());
}

struct Answer {
    const char* answer;
    HRESULT expected;
};

TEST_F(MonitorModeTest, WriteMapsEveryDeviceErrorAnswer) {
    const Answer answers[] = {
        {"\r\n* ILLEGAL COMMAND *\r\n>", static_cast<HRESULT>(0x80040316)},
        {"\r\n* PARAMETER ERROR *\r\n>", static_cast<HRESULT>(0x80040318)},
        {"\r\n* CHECKSUM ERROR *\r\n>", static_cast<HRESULT>(0x80040319)},
        {"\r\n* TYPE(00400000:0000) ERROR *\r\n>", static_cast<HRESULT>(0x8004031A)},
        {"\r\n* CLEAR ERROR *\r\n>", static_cast<HRESULT>(0x8004031B)},
        {"\r\n* ERASE 0003 ERROR *\r\n>", static_cast<HRESULT>(0x8004031B)},
        {"\r\n* WRITE 0003 ERROR *\r\n>", static_cast<HRESULT>(0x8004031C)},
        {"\r\n* RAMTEST ERROR *\r\n>", static_cast<HRESULT>(0x8004031D)},
        {"\r\n* RAM ERROR *\r\n>", static_cast<HRESULT>(0x8004031E)},
        {"\r\n* UPLOAD ERROR *\r\n>", static_cast<HRESULT>(0x8004031F)},
        {"\r\n* UNKNOWN ERROR *\r\n>", static_cast<HRESULT>(0x80040320)},
        // Found wherever it stands, whatever else the answer holds.
        {"\r\nline *3*\r\n* PARAMETER ERROR *\r\n>", static_cast<HRESULT>(0x80040318)},
        {"\r\nREADY\r\n>", S_OK},
    };
    testersim::Script script;
    script.monitor = Monitor::FennickTester;
    script.flashMonitorRunning = true;
    for (std::size_t i = 0; i < std::size(answers); ++i)
        script.monitorAnswers["E" + std::to_string(i)] = answers[i].answer;
    script.monitorAnswers["Q"] = "";
    script.monitorAnswers["D"] = std::string(700, 'x') + ">";
    connect(script);
    ASSERT_EQ(S_OK, monitor->Open());
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(answers[i].answer);
        Bytes out;
        EXPECT_EQ(answers[i].expected, write("E" + std::to_string(i) + "\r", 5000, '>', &out));
        if (SUCCEEDED(answers[i].expected))
            EXPECT_EQ(text(answers[i].answer), out);
        else
            EXPECT_FALSE(errorDescription().empty());
    }
    // A long answer comes back whole.
    Bytes out;
    ASSERT_EQ(S_OK, write("D\r", 5000, '>', &out));
    EXPECT_EQ(text(std::string(700, 'x') + ">"), out);
    // A silent device: the wait ends at its time-out, not before.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(kMMTimeout, write("Q\r", 300, '>'));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 240ms);
    // Neither prompt nor time-out: sent, and back at once.
    EXPECT_EQ(S_OK, write("V\r", 0, 0, &out));
    ASSERT_TRUE(sim->waitFor([&] { return sim->monitorCommands().back() == "V"; }, kWait));
    // The object keeps working after all of it.
    EXPECT_EQ(S_OK, write("E12\r", 5000, '>', &out));
    EXPECT_EQ(S_OK, monitor->FlushReadBuffer());
}

// Calls made from inside a wait of the monitor, through a thread timer.
IMonitorMode* g_monitor = nullptr;
HRESULT g_openInside = S_OK;
HRESULT g_writeInside = S_OK;
void CALLBACK insideWait(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_openInside = g_monitor->Open();
    VARIANT v = byteArray(text("V\r"));
    g_writeInside = g_monitor->Write(v, 100, '>', nullptr);
    VariantClear(&v);
}

TEST_F(MonitorModeTest, CallsFromInsideAWaitAreRefused) {
    testersim::Script script;
    script.monitor = Monitor::FennickTester;
    script.monitorAnswers["I"] = "";
    connect(script);
    g_monitor = monitor.get();
    g_openInside = g_writeInside = S_OK;
    ASSERT_NE(0u, SetTimer(nullptr, 0, 50, &insideWait));
    EXPECT_EQ(kMMTimeout, monitor->Open());
    EXPECT_EQ(E_UNEXPECTED, g_openInside);
    EXPECT_EQ(E_UNEXPECTED, g_writeInside);
    // Only the Open's own commands reached the device.
    EXPECT_EQ((std::vector<std::string>{"V", "I"}), sim->monitorCommands());
    EXPECT_FALSE(linkOpen());
}

TEST_F(MonitorModeTest, WithoutALinkCallsAreRefusedAndTheDefaultLinkIsTheSerialLink) {
    VARIANT in = byteArray(text("V\r"));
    EXPECT_EQ(E_UNEXPECTED, monitor->Write(in, 100, '>', nullptr));
    VariantClear(&in);
    EXPECT_EQ(S_OK, monitor->FlushReadBuffer());
    EXPECT_EQ(S_OK, monitor->Close());
    kvcom::com_ptr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, monitor.query(container));
    kvcom::com_ptr<IConnectionPoint> point;
    EXPECT_EQ(CONNECT_E_NOCONNECTION,
              container->FindConnectionPoint(IID_IMonitorModeEvents, point.put()));
    // No class set: the server's own serial link.
    kvcom::com_ptr<IUnknown> unk;
    ASSERT_EQ(S_OK, monitor->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISerialConfig2> line;
    EXPECT_EQ(S_OK, unk.query(line));
}

} // namespace
} // namespace dnvtest
