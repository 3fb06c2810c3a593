// What only the serial path has: line-status errors of the port control as
// the link reports them, the port's own failures and its release.
#include "LinkFixture.h"

namespace dnvtest {
namespace {

class LinkSerialTest : public LinkTest {
protected:
    void SetUp() override {
        transport = Transport::Serial;
        LinkTest::SetUp();
    }
    // The link's port-event sink, as the port control calls it.
    HRESULT portEvent(DISPID id, long bits) {
        kvcom::com_ptr<IDispatch> events;
        HRESULT hr = link.query(events);
        if (FAILED(hr))
            return hr;
        VARIANT arg;
        V_VT(&arg) = VT_I4;
        V_I4(&arg) = bits;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        return events->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
};

TEST_F(LinkSerialTest, LineStatusBitsGiveTheirTexts) {
    struct Case {
        long bits;
        const wchar_t* text;
    };
    // Fewer than the five in a burst that make the link reopen itself.
    const Case cases[] = {
        {0x06, L"UART overrun error on serial port."},
        {0x40, L"Unknown error 64 on serial port."},
        {0x08, L"Framing error on serial port: Baudrate mismatch or noisy lines."},
    };
    startSim();
    ASSERT_EQ(S_OK, open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        sink.errors.clear();
        sink.errorTexts.clear();
        ASSERT_EQ(S_OK, portEvent(9, c.bits));
        ASSERT_TRUE(pumpUntil([&] { return !sink.errors.empty(); }));
        pumpFor(50ms);
        EXPECT_EQ(std::vector<long>{kSerialPortError}, sink.errors);
        EXPECT_EQ(std::vector<std::wstring>{c.text}, sink.errorTexts);
    }
    long up = 0;
    link->IsOpen(&up);
    EXPECT_EQ(1, up);
}

int sabmsSent(const testersim::TesterSim& sim) {
    int n = 0;
    for (const auto& f : sim.frames())
        n += (f.checkOk && f.control == 0x2F) ? 1 : 0;
    return n;
}

// Spread-out line errors are each reported and never add up to a reopen; a
// burst of five within the rate window later still reopens the link.
TEST_F(LinkSerialTest, LineStatusBurstReopensTheLinkAfterSpreadErrors) {
    startSim();
    ASSERT_EQ(S_OK, open());
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(S_OK, portEvent(9, 0x04));
        // Longer than the rate window: each error starts a new one.
        pumpFor(30ms);
    }
    ASSERT_TRUE(pumpUntil([&] { return sink.errors.size() >= 5; }));
    EXPECT_EQ(std::vector<long>(5, kSerialPortError), sink.errors);
    EXPECT_EQ(1, sabmsSent(*sim));

    // Five events back to back normally fall in one window; a burst the
    // machine's load spread out is simply tried again.
    bool reopened = false;
    for (int attempt = 0; attempt < 10 && !reopened; ++attempt) {
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(S_OK, portEvent(9, 0x04));
        reopened = pumpUntil([&] { return sabmsSent(*sim) >= 2; }, 4s);
    }
    ASSERT_TRUE(reopened);
    long up = 0;
    EXPECT_TRUE(pumpUntil([&] { return link->IsOpen(&up) == S_OK && up == 1; }));
    sim->clearLog();
    ASSERT_EQ(S_OK, writeBytes(link.get(), {0x42}));
    EXPECT_TRUE(pumpUntil([&] { return sim->frames().size() == 1; }));
    EXPECT_EQ(Bytes{0x42}, sim->frames().at(0).info);
}

TEST_F(LinkSerialTest, DebugSwitchRaisesBreakAndLineErrorThroughThePortControl) {
    startSim();
    ASSERT_EQ(S_OK, open());
    ASSERT_EQ(S_OK, config->put_DebugGenerateRandomErrors(1));
    // About one write in ten calls the control's debug operation between the
    // first bytes of the frame and the rest; every frame still arrives whole.
    int written = 0;
    while (sink.errors.empty() && written < 100) {
        ASSERT_EQ(S_OK, writeBytes(link.get(), {static_cast<std::uint8_t>(written)}));
        ++written;
        // The control posts what the debug operation raised before Write
        // returns, and the link posts its report behind it: both are
        // handled once the queue is empty.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return sink.errors.size() >= 2; }));
    pumpFor(100ms);
    EXPECT_EQ((std::vector<long>{kSerialPortError, kSerialPortError}), sink.errors);
    std::vector<std::wstring> texts = sink.errorTexts;
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ((std::vector<std::wstring>{L"A break occurred on serial port.",
                                         L"Unknown error 64 on serial port."}),
              texts);
    ASSERT_TRUE(sim->waitFor(
        [&] {
            int n = 0;
            for (const auto& f : sim->frames())
                n += (f.checkOk && f.control == 0) ? 1 : 0;
            return n == written;
        },
        kWait));
}

TEST_F(LinkSerialTest, MissingPortFailsToOpen) {
    ASSERT_EQ(S_OK, config->put_PortNumber(99));
    EXPECT_EQ(kPortOpenFailed, open());
    EXPECT_EQ(L"Failed to open the serial port.", errorDescription());
    EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1}));
}

TEST_F(LinkSerialTest, ReleasingAnOpenLinkLetsThePortGo) {
    startSim();
    ASSERT_EQ(S_OK, open());
    kvcom::unadvise(link.get(), IID_IDataLinkEvents, &cookie);
    config.reset();
    link.reset();
    // The port is claimed by one user at a time: a second link opens it only
    // once the first has really gone.
    ASSERT_EQ(S_OK, link.create_instance(L"DnvComm.SerialLink"));
    ASSERT_EQ(S_OK, link.query(config));
    ASSERT_EQ(S_OK, config->put_PortNumber(kLinkComPort));
    EXPECT_EQ(S_OK, open());
}

TEST_F(LinkSerialTest, BaudRateChangesWhileOpen) {
    startSim();
    ASSERT_EQ(S_OK, open());
    EXPECT_EQ(S_OK, config->put_BaudRate(19200));
    // The line passes bytes only while both ends run at one rate.
    sim->setLineRate(19200);
    long rate = 0;
    EXPECT_EQ(S_OK, config->get_BaudRate(&rate));
    EXPECT_EQ(19200, rate);
    sim->clearLog();
    ASSERT_EQ(S_OK, writeBytes(link.get(), {0x7E}));
    const Bytes frame{0x7E, 0x00, 0x7D, 0x5E, 0x95, 0xBE, 0x7E};
    ASSERT_TRUE(sim->waitFor([&] { return sim->received().size() >= frame.size(); }, kWait));
    EXPECT_EQ(testersim::hex(frame), testersim::hex(sim->received()));
}

} // namespace
} // namespace dnvtest
