// The device model without the DLL: ISO 15765-2 flow control both ways,
// periodic and blocking calls, timing of K-line answers.
#include "../core/Device.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace j2534sim;

namespace {

// Everything is zeroed first, so RxStatus, Timestamp and the unused part of Data start from known
// values. The bytes are copied without a bounds check, so data must fit into m.Data. On ISO 15765
// the first four bytes of data are the CAN id, high byte first.
PASSTHRU_MSG msg(J2534_ULONG protocol, J2534_ULONG tx, Bytes data) {
    PASSTHRU_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ProtocolID = protocol;
    m.TxFlags = tx;
    m.DataSize = J2534_ULONG(data.size());
    std::copy(data.begin(), data.end(), m.Data);
    return m;
}

// Copies exactly DataSize bytes, id included, so a whole message can be compared with a byte list
// in one step.
Bytes dataOf(const PASSTHRU_MSG& m) {
    return Bytes(m.Data, m.Data + m.DataSize);
}

class DeviceFixture : public ::testing::Test {
protected:
    // Must run before iso15765() or any connect, since it loads the scenario and fills in id. An
    // ASSERT_ macro may only stand in a function returning void. That is why this one hands its
    // result over in members, while iso15765(), which returns the channel, uses EXPECT_.
    void start(const std::string& text) {
        ParseResult r = parseScenario(text);
        ASSERT_TRUE(r.scenario) << r.error;
        dev.setScenario(*r.scenario, "test");
        ASSERT_EQ(STATUS_NOERROR, dev.open(nullptr, &id));
    }
    // Opens a channel that accepts answers from 7E8 and sends its flow control frames to 7E0. The
    // full mask makes the filter match that one id. Without the filter the multi-frame answers
    // could not be received, because the flow control id comes from it.
    J2534_ULONG iso15765() {
        J2534_ULONG ch = 0;
        EXPECT_EQ(STATUS_NOERROR, dev.connect(id, ISO15765, 0, 500000, &ch));
        PASSTHRU_MSG mask = msg(ISO15765, ISO15765_FRAME_PAD, {0xFF, 0xFF, 0xFF, 0xFF});
        PASSTHRU_MSG pattern = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE8});
        PASSTHRU_MSG flow = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE0});
        J2534_ULONG f = 0;
        EXPECT_EQ(STATUS_NOERROR,
                  dev.startMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &f));
        return ch;
    }
    // Reads one message at a time until a read brings none within quietMs. Each message restarts
    // that wait, so the total time is not bounded by quietMs. Any other error ends the loop too
    // and looks like silence to the caller.
    std::vector<PASSTHRU_MSG> readAll(J2534_ULONG ch, J2534_ULONG quietMs = 200) {
        std::vector<PASSTHRU_MSG> out;
        for (;;) {
            PASSTHRU_MSG m;
            // The count goes in as the number wanted and comes back as the number read, so it has
            // to be set again before each read.
            J2534_ULONG n = 1;
            if (dev.readMsgs(ch, &m, &n, quietMs) != STATUS_NOERROR)
                return out;
            out.push_back(m);
        }
    }
    Device dev{true};
    J2534_ULONG id = 0;
};

TEST_F(DeviceFixture, BlockSizeAndSeparationTimeOfTheReceiverAreHonoured) {
    start("protocol can\necu 7E8\n  vin 1KV0A1B29A1234567\n");
    J2534_ULONG ch = iso15765();
    // The VIN answer is 20 bytes: 6 travel in the first frame and 7 in each of two consecutive
    // frames. With BS 1 the ECU needs another flow control before the second one, while BS 0 and
    // BS 2 let both follow the first flow control.
    struct Case {
        J2534_ULONG bs, stmin, minGapUs;
    } cases[] = {{1, 0, 0}, {0, 10, 10000}, {2, 20, 20000}};
    for (const Case& c : cases) {
        SCONFIG cfg[] = {{ISO15765_BS, c.bs}, {ISO15765_STMIN, c.stmin}};
        // The leading 2 is the length of cfg and has to change with it.
        SCONFIG_LIST list{2, cfg};
        ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, SET_CONFIG, &list, nullptr));
        // 7DF is the functional request id, which ECUs listen to besides their own.
        PASSTHRU_MSG req = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x09, 0x02});
        J2534_ULONG n = 1;
        ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 100));
        auto msgs = readAll(ch);
        // One indication at the first frame, then the complete message.
        ASSERT_EQ(2u, msgs.size()) << "BS " << c.bs;
        EXPECT_EQ(J2534_ULONG(START_OF_MESSAGE), msgs[0].RxStatus);
        // 4 id bytes, 3 bytes 49 02 01 and the 17 characters of the VIN.
        EXPECT_EQ(24u, msgs[1].DataSize);
        // Two consecutive frames: the second no sooner than STmin after the first.
        EXPECT_GE(msgs[1].Timestamp - msgs[0].Timestamp, c.minGapUs) << "STmin " << c.stmin;
    }
}

TEST_F(DeviceFixture, AFailedReceptionIsDroppedAndReportedAndTheNextMessageArrivesWhole) {
    // The ECU's first VIN answer loses its first consecutive frame: the
    // device sees the second one out of sequence.
    start("protocol can\necu 7E8\n  vin 1KV0A1B29A1234567\n  fault lose_consecutive 09 1\n");
    // Block size and separation time stay at their defaults here, as only the sequence error
    // matters.
    J2534_ULONG ch = iso15765();
    PASSTHRU_MSG req = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x09, 0x02});
    J2534_ULONG n = 1;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 100));
    auto failed = readAll(ch);
    // The first-frame indication, then the end of that message without data
    // (the ECU's id alone): nothing of the broken message is handed on.
    ASSERT_EQ(2u, failed.size());
    EXPECT_EQ(J2534_ULONG(START_OF_MESSAGE), failed[0].RxStatus);
    EXPECT_EQ((Bytes{0, 0, 7, 0xE8}), dataOf(failed[0]));
    EXPECT_EQ(0u, failed[1].RxStatus);
    EXPECT_EQ((Bytes{0, 0, 7, 0xE8}), dataOf(failed[1]));
    EXPECT_GE(failed[1].Timestamp, failed[0].Timestamp);

    // The fault covers one answer only, so the same request on the same channel now has to
    // succeed. This also shows that nothing of the broken reception is left over.
    n = 1;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 100));
    auto whole = readAll(ch);
    ASSERT_EQ(2u, whole.size());
    EXPECT_EQ(J2534_ULONG(START_OF_MESSAGE), whole[0].RxStatus);
    const std::string vin = "1KV0A1B29A1234567";
    // 49 is service 09 plus 40, 02 the requested item and 01 the number of items. The VIN follows
    // as plain ASCII.
    Bytes want{0, 0, 7, 0xE8, 0x49, 0x02, 0x01};
    want.insert(want.end(), vin.begin(), vin.end());
    EXPECT_EQ(0u, whole[1].RxStatus);
    EXPECT_EQ(want, dataOf(whole[1]));
}

TEST_F(DeviceFixture, SegmentedRequestWaitsForTheEcusFlowControl) {
    start("protocol can\necu 7E8\n  answer 01 0C 0D 05 04 0F 11 10 -> 41 0C 0B B8\n");
    J2534_ULONG ch = iso15765();
    // With loopback on, the device also puts its own transmitted request into the receive queue.
    SCONFIG loop{LOOPBACK, 1};
    SCONFIG_LIST list{1, &loop};
    ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, SET_CONFIG, &list, nullptr));
    // A single frame holds 7 data bytes and this request has 8. It goes out as a first frame with
    // 6 bytes and, after the ECU's flow control, a consecutive frame with 2. It is addressed to
    // 7E0, the flow control id of the filter, because a segmented transfer needs one definite
    // partner.
    PASSTHRU_MSG req = msg(ISO15765, ISO15765_FRAME_PAD,
                           {0, 0, 7, 0xE0, 0x01, 0x0C, 0x0D, 0x05, 0x04, 0x0F, 0x11, 0x10});
    J2534_ULONG n = 1;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 500));
    EXPECT_EQ(1u, n);
    auto msgs = readAll(ch);
    // The echo and the answer. The 4 answer bytes fit into a single frame, so no start-of-message
    // indication comes before them.
    ASSERT_EQ(2u, msgs.size());
    EXPECT_EQ(J2534_ULONG(TX_MSG_TYPE), msgs[0].RxStatus); // echo once the last frame went
    EXPECT_EQ(dataOf(req), dataOf(msgs[0]));
    EXPECT_EQ((Bytes{0, 0, 7, 0xE8, 0x41, 0x0C, 0x0B, 0xB8}), dataOf(msgs[1]));
}

TEST_F(DeviceFixture, SegmentedRequestToASilentIdTimesOut) {
    start("protocol can\necu 7E8\n");
    J2534_ULONG ch = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.connect(id, ISO15765, 0, 500000, &ch));
    // This filter pairs 7EF with 7E7, ids that no ECU of the scenario uses, so iso15765() cannot
    // be used here.
    PASSTHRU_MSG mask = msg(ISO15765, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG pattern = msg(ISO15765, 0, {0, 0, 7, 0xEF});
    PASSTHRU_MSG flow = msg(ISO15765, 0, {0, 0, 7, 0xE7});
    J2534_ULONG f = 0;
    ASSERT_EQ(STATUS_NOERROR,
              dev.startMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &f));
    // Eight data bytes force segmentation. A request of up to 7 would go out in one frame and need
    // no flow control.
    PASSTHRU_MSG req = msg(ISO15765, 0, {0, 0, 7, 0xE7, 1, 2, 3, 4, 5, 6, 7, 8});
    J2534_ULONG n = 1;
    EXPECT_EQ(ERR_TIMEOUT, dev.writeMsgs(ch, &req, &n, 100));
    // The count comes back as the number of messages sent, here none.
    EXPECT_EQ(0u, n);
}

TEST_F(DeviceFixture, KlineAnswersComeAfterP2AndAreSpacedOnTheBus) {
    start("protocol iso9141\ninit_time_ms 20\necu 10\n  delay_ms 30\n  dtc stored P0301 P0302 "
          "P0303 P0304\n");
    J2534_ULONG ch = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.connect(id, ISO9141, 0, 10400, &ch));
    // The address byte goes out at 5 baud and keys receives the two key bytes. The initialisation
    // has to come before the first request on this bus.
    unsigned char address = 0x33, keys[2];
    SBYTE_ARRAY in{1, &address}, out{2, keys};
    ASSERT_EQ(STATUS_NOERROR, dev.ioctl(ch, FIVE_BAUD_INIT, &in, &out));
    // The mask FE ignores the lowest bit of the second header byte, so both 6A and 6B pass. The
    // zero bytes in the mask leave the first and third byte open.
    PASSTHRU_MSG mask = msg(ISO9141, 0, {0x00, 0xFE, 0x00});
    PASSTHRU_MSG pattern = msg(ISO9141, 0, {0x00, 0x6A, 0x00});
    J2534_ULONG f = 0;
    ASSERT_EQ(STATUS_NOERROR, dev.startMsgFilter(ch, PASS_FILTER, &mask, &pattern, nullptr, &f));
    // Taken before the write, so the difference below covers sending the request as well.
    uint64_t before = dev.nowUs();
    PASSTHRU_MSG req = msg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x03});
    J2534_ULONG n = 1;
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 500));
    auto msgs = readAll(ch, 300);
    // Four codes at three per message need two messages.
    ASSERT_EQ(2u, msgs.size());
    // 5 bytes out (~5 ms), 30 ms answer time, 11 bytes back (~11 ms).
    EXPECT_GE(msgs[0].Timestamp - J2534_ULONG(before), 45000u);
    // At least 25 ms of pause between the answers, and about 10 ms for the second one to cross the
    // bus.
    EXPECT_GE(msgs[1].Timestamp - msgs[0].Timestamp, 25000u + 10000u);
}

TEST_F(DeviceFixture, ReadWithTimeoutWaitsForALateAnswer) {
    start("protocol can\necu 7E8\n  delay_ms 120\n  pid 05 7B\n");
    J2534_ULONG ch = iso15765();
    PASSTHRU_MSG req = msg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x01, 0x05});
    J2534_ULONG n = 1;
    // With a timeout of 0 the write only queues the request and does not wait for it to be sent.
    ASSERT_EQ(STATUS_NOERROR, dev.writeMsgs(ch, &req, &n, 0));
    PASSTHRU_MSG m;
    n = 1;
    // The answer is due after 120 ms, so a read that does not wait finds nothing.
    EXPECT_EQ(ERR_BUFFER_EMPTY, dev.readMsgs(ch, &m, &n, 0));
    n = 1;
    uint64_t t0 = dev.nowUs();
    ASSERT_EQ(STATUS_NOERROR, dev.readMsgs(ch, &m, &n, 1000));
    EXPECT_LT(dev.nowUs() - t0, 900000u); // returned when it came, not at the timeout
    EXPECT_EQ((Bytes{0, 0, 7, 0xE8, 0x41, 0x05, 0x7B}), dataOf(m));
}

} // namespace
