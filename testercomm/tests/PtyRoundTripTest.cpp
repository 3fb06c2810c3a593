// One DnvMode request and reply, and one MonitorMode Open with its upload,
// over the COM port whose far end is the tester simulator (the pty pair).
#include "LinkFixture.h"

namespace dnvtest {
namespace {

class PtyRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override {
        if (sim && HasFailure())
            std::printf("tester log:\n%s", sim->logText().c_str());
        sim.reset();
        CoUninitialize();
    }
    std::unique_ptr<testersim::TesterSim> sim;
};

TEST_F(PtyRoundTripTest, DnvModeRequestAndReply) {
    testersim::Script script;
    script.ackPackets = true;
    script.replies = [](const Bytes& m) -> std::vector<Bytes> {
        if (m.size() >= 2 && m[1] == 17)
            return {{0x0B, 0xBA}, {0x00, 17, 'o', 'k'}};
        return {};
    };
    sim = std::make_unique<testersim::TesterSim>(script);
    ASSERT_TRUE(sim->startSerial(kSimComPort));
    kvcom::com_ptr<IDnvMode> mode;
    ASSERT_EQ(S_OK, mode.create_instance(L"DnvComm.DnvMode"));
    kvcom::Bstr progId(L"DnvComm.SerialLink");
    ASSERT_EQ(S_OK, mode->SetDataLinkProgID(progId.get()));
    kvcom::com_ptr<IUnknown> unk;
    ASSERT_EQ(S_OK, mode->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISerialConfig2> config;
    ASSERT_EQ(S_OK, unk.query(config));
    ASSERT_EQ(S_OK, config->put_PortNumber(kLinkComPort));
    ASSERT_EQ(S_OK, mode->Open());
    VARIANT v = byteArray({0x00, 17, 0x42});
    VARIANT reply;
    VariantInit(&reply);
    EXPECT_EQ(S_OK, mode->SendAppMessage(v, 15000, &reply));
    VariantClear(&v);
    ASSERT_EQ(VT_ARRAY | VT_UI1, V_VT(&reply));
    EXPECT_EQ(4u, V_ARRAY(&reply)->rgsabound[0].cElements);
    VariantClear(&reply);
    EXPECT_EQ(S_OK, mode->Close());
}

TEST_F(PtyRoundTripTest, MonitorModeOpenLoadsTheFlashMonitor) {
    testersim::Script script;
    script.monitor = testersim::Script::Monitor::GasAnalyzer;
    sim = std::make_unique<testersim::TesterSim>(script);
    ASSERT_TRUE(sim->startSerial(kSimComPort));
    kvcom::com_ptr<IMonitorMode> monitor;
    ASSERT_EQ(S_OK, monitor.create_instance(L"DnvComm.MonitorMode"));
    CLSID link = CLSID_SerialLink;
    ASSERT_EQ(S_OK, monitor->SetDataLinkCLSID(&link));
    kvcom::com_ptr<IUnknown> unk;
    ASSERT_EQ(S_OK, monitor->GetDataLinkConfigInterface(unk.put()));
    kvcom::com_ptr<ISerialConfig2> config;
    ASSERT_EQ(S_OK, unk.query(config));
    ASSERT_EQ(S_OK, config->put_PortNumber(kLinkComPort));
    ASSERT_EQ(S_OK, config->put_FrameMode(0));
    ASSERT_EQ(S_OK, monitor->Open());
    const auto commands = sim->monitorCommands();
    ASSERT_GE(commands.size(), 7u);
    EXPECT_EQ("LB 170000 2800", commands[5]);
    EXPECT_EQ("C 170000 NOT_USED", commands[6]);
    EXPECT_EQ(80u, sim->monitorBlocks().size());
    EXPECT_EQ(10240u, sim->monitorImage().size());
    long baud = 0;
    EXPECT_EQ(S_OK, config->get_BaudRate(&baud));
    EXPECT_EQ(115200, baud);
    EXPECT_EQ(S_OK, monitor->Close());
}

} // namespace
} // namespace dnvtest
