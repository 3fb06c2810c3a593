// Timing of what goes onto the simulated buses: the ECUs' consecutive frames
// keep the tester's separation time across block boundaries, and
// CLEAR_TX_BUFFER takes back serial writes that have not gone out yet.
#include "../core/Device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace j2534sim;

namespace {

PASSTHRU_MSG msg(J2534_ULONG protocol, J2534_ULONG tx, Bytes data) {
    PASSTHRU_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ProtocolID = protocol;
    m.TxFlags = tx;
    m.DataSize = J2534_ULONG(data.size());
    std::copy(data.begin(), data.end(), m.Data);
    return m;
}

class TransmitFixture : public ::testing::Test {
protected:
    void start(const std::string& text) {
        ParseResult r = parseScenario(text);
        ASSERT_TRUE(r.scenario) << r.error;
        dev.setScenario(*r.scenario, "test");
        ASSERT_EQ(STATUS_NOERROR, dev.open(nullptr, &id));
    }
    void setConfig(J2534_ULONG ch, std::vector<SCONFIG> items) {
        SCONFIG_LIST list{J2534_ULONG(items.size()), items.data()};
        ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, SET_CONFIG, &list, nullptr));
    }
    std::vector<PASSTHRU_MSG> readAll(J2534_ULONG ch, J2534_ULONG quietMs = 300) {
        std::vector<PASSTHRU_MSG> out;
        for (;;) {
            PASSTHRU_MSG m;
            J2534_ULONG n = 1;
            if (dev.readMsgs(ch, &m, &n, quietMs) != STATUS_NOERROR)
                return out;
            out.push_back(m);
        }
    }
    Device dev{true};
    J2534_ULONG id = 0;
};

TEST_F(TransmitFixture, SeparationTimeHoldsAcrossBlockBoundaries) {
    // Two calibration ids: 49 04 02 and 32 bytes, a first frame and five
    // consecutive frames.
    start("protocol can\necu 7E8\n  calid KVECM0901A\n  calid KVECMOBD01\n");
    J2534_ULONG ch = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.connect(id, ISO15765, 0, 500000, &ch));
    PASSTHRU_MSG mask = msg(ISO15765, ISO15765_FRAME_PAD, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG pattern = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE8});
    PASSTHRU_MSG flow = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE0});
    J2534_ULONG f = 0;
    ASSERT_EQ(STATUS_NOERROR,
              dev.startMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &f));
    constexpr uint64_t kStminUs = 20000, kConsecutive = 5;
    for (J2534_ULONG bs : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(testing::Message() << "BS " << bs);
        ASSERT_NO_FATAL_FAILURE(setConfig(ch, {{ISO15765_BS, bs}, {ISO15765_STMIN, 20}}));
        PASSTHRU_MSG req = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE0, 0x09, 0x04});
        J2534_ULONG n = 1;
        ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 100));
        auto msgs = readAll(ch);
        ASSERT_EQ(2u, msgs.size());
        ASSERT_EQ(J2534_ULONG(START_OF_MESSAGE), msgs[0].RxStatus);
        EXPECT_EQ(4u + 35u, msgs[1].DataSize);
        // From the first frame to the last consecutive frame: the flow
        // control, then STmin before each consecutive frame after the first,
        // whether it opens a block or not; nothing slower either.
        const uint64_t took = msgs[1].Timestamp - msgs[0].Timestamp;
        EXPECT_GE(took, (kConsecutive - 1) * kStminUs);
        EXPECT_LT(took, (kConsecutive - 1) * kStminUs + 5000);
    }
}

struct SerialBus {
    const char* name;
    const char* scenario;
    J2534_ULONG protocol;
    Bytes request; // mode $01 PID $0D with the bus's header
};

void PrintTo(const SerialBus& bus, std::ostream* os) {
    *os << bus.name;
}

class ClearTxBuffer : public TransmitFixture, public ::testing::WithParamInterface<SerialBus> {};

TEST_P(ClearTxBuffer, DropsSerialWritesNotYetOnTheWire) {
    const SerialBus& bus = GetParam();
    start(bus.scenario);
    J2534_ULONG ch = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.connect(id, bus.protocol, 0, 10400, &ch));
    if (bus.protocol == ISO9141) {
        unsigned char address = 0x33, keys[2];
        SBYTE_ARRAY in{1, &address}, out{2, keys};
        ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, FIVE_BAUD_INIT, &in, &out));
        // Past P3min after the key bytes, so that a write goes out at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NO_FATAL_FAILURE(setConfig(ch, {{LOOPBACK, 1}}));
    PASSTHRU_MSG mask = msg(bus.protocol, 0, {0x00, 0x00, 0x00});
    PASSTHRU_MSG pattern = msg(bus.protocol, 0, {0x00, 0x00, 0x00});
    J2534_ULONG f = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.startMsgFilter(ch, PASS_FILTER, &mask, &pattern, nullptr, &f));

    // Three requests queued at once: the first goes out at once, the other
    // two wait for the bus; the clear takes those two back.
    PASSTHRU_MSG reqs[3];
    for (PASSTHRU_MSG& r : reqs)
        r = msg(bus.protocol, 0, bus.request);
    J2534_ULONG n = 3;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, reqs, &n, 0));
    ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, CLEAR_TX_BUFFER, nullptr, nullptr));
    auto msgs = readAll(ch, 400);
    int echoes = 0, answers = 0;
    for (const PASSTHRU_MSG& m : msgs)
        ++((m.RxStatus & TX_MSG_TYPE) ? echoes : answers);
    EXPECT_EQ(1, echoes);
    EXPECT_EQ(1, answers);

    // The bus is free again: a new write goes out and is answered.
    n = 1;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, reqs, &n, 500));
    msgs = readAll(ch, 400);
    EXPECT_EQ(2u, msgs.size()) << "its echo and its answer";
}

INSTANTIATE_TEST_SUITE_P(
    Buses, ClearTxBuffer,
    ::testing::Values(
        SerialBus{"Iso9141",
                  "protocol iso9141\ninit_time_ms 20\necu 10\n  delay_ms 30\n  pid 0D 00\n",
                  ISO9141, Bytes{0x68, 0x6A, 0xF1, 0x01, 0x0D}},
        SerialBus{"J1850Vpw", "protocol j1850vpw\necu 10\n  delay_ms 20\n  pid 0D 00\n", J1850VPW,
                  Bytes{0x68, 0x6A, 0xF1, 0x01, 0x0D}}),
    [](const ::testing::TestParamInfo<SerialBus>& info) { return std::string(info.param.name); });

} // namespace
