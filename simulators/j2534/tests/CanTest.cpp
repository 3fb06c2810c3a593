// ISO 15765 and raw CAN channels of the simulator, through its exports.
#include "PassThruApi.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

// Puts the 11-bit functional address 7DF in front of the service bytes; {0x01, 0x05} becomes 00 00
// 07 DF 01 05. No length byte is added, because an ISO15765 channel does the framing itself.
PASSTHRU_MSG request11(std::vector<uint8_t> service) {
    std::vector<uint8_t> d{0x00, 0x00, 0x07, 0xDF};
    d.insert(d.end(), service.begin(), service.end());
    return makeMsg(ISO15765, ISO15765_FRAME_PAD, d);
}

// Gives each test a fresh session on the typical CAN scenario, named after the test. Codes cleared
// in one test are therefore present again in the next.
class CanTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = std::make_unique<Session>(
            scenarioPath("typical-can.txt"),
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(STATUS_NOERROR, s->openStatus);
    }
    std::unique_ptr<Session> s;
};

TEST_F(CanTest, FunctionalRequestIsAnsweredByBothEcusWithTheScenarioBytes) {
    unsigned long ch = s->connectIso15765();
    ASSERT_NE(0u, ch);
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x01, 0x05})));
    auto msgs = s->readUntilQuiet(ch);
    ASSERT_EQ(2u, msgs.size());
    // An answer carries the service plus 40, then the PID and its value. 7B is 123, which for
    // coolant temperature means 123 - 40 = 83 degrees C; the other ECU reports 80.
    EXPECT_EQ("00 00 07 E8 41 05 7B", hex(dataOf(msgs[0])));
    EXPECT_EQ("00 00 07 E9 41 05 78", hex(dataOf(msgs[1])));
    for (const PASSTHRU_MSG& m : msgs) {
        EXPECT_EQ(unsigned(ISO15765), m.ProtocolID);
        // Zero means a complete received message: neither an echo of our own request nor a
        // first-frame indication.
        EXPECT_EQ(0u, m.RxStatus);
        // ExtraDataIndex equal to DataSize says that no extra bytes follow the payload.
        EXPECT_EQ(m.DataSize, m.ExtraDataIndex);
    }
    EXPECT_LT(msgs[0].Timestamp, msgs[1].Timestamp); // 8 ms and 14 ms answer times
}

TEST_F(CanTest, SupportedPidRequestOfSixRangesGetsOnlyTheSupportedRecords) {
    unsigned long ch = s->connectIso15765();
    // Service 01 with six PIDs makes seven bytes, exactly what a single frame can hold.
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x01, 0x00, 0x20, 0x40, 0x60, 0x80, 0xA0})));
    auto msgs = s->readUntilQuiet(ch);
    // The ECM's three records need a first frame (and are complete before
    // the TCM answers at 14 ms); the TCM's one record fits a single frame.
    ASSERT_EQ(3u, msgs.size());
    EXPECT_EQ(unsigned(START_OF_MESSAGE), msgs[0].RxStatus);
    // ECM: 01 03-07 0B-11 13 1C 1F / 21 2F 30 31 33 / 42 46; TCM: 01 05 0D 1C.
    EXPECT_EQ("00 00 07 E8 41 00 BE 3F A0 13 20 80 03 A0 01 40 44 00 00 00", hex(dataOf(msgs[1])));
    EXPECT_EQ("00 00 07 E9 41 00 88 08 00 10", hex(dataOf(msgs[2])));
}

TEST_F(CanTest, VinArrivesAsOneReassembledMessageAfterAFirstFrameIndication) {
    unsigned long ch = s->connectIso15765();
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x09, 0x02})));
    auto msgs = s->readUntilQuiet(ch);
    // Two first-frame indications and two complete messages, one of each from either ECU.
    ASSERT_EQ(4u, msgs.size());
    // Both ECUs send first frames before either message is complete.
    EXPECT_EQ(unsigned(START_OF_MESSAGE), msgs[0].RxStatus);
    // The indication holds the identifier alone; the payload comes with the complete message.
    EXPECT_EQ("00 00 07 E8", hex(dataOf(msgs[0])));
    std::string vin = "1KV0A1B29A1234567";
    // Identifier, 49 02 for the answer, 01 for the number of data items, then the 17 characters of
    // the VIN: 4 + 3 + 17 = 24 bytes.
    std::vector<uint8_t> want{0x00, 0x00, 0x07, 0xE8, 0x49, 0x02, 0x01};
    want.insert(want.end(), vin.begin(), vin.end());
    bool found = false;
    // The position of the ECM's complete message among the rest is not fixed, so it is searched
    // for. Entry 0 is the indication checked above.
    for (size_t i = 1; i < msgs.size(); ++i) {
        if (dataOf(msgs[i]) == want) {
            found = true;
            EXPECT_EQ(0u, msgs[i].RxStatus);
            EXPECT_EQ(24u, msgs[i].DataSize);
            EXPECT_GT(msgs[i].Timestamp, msgs[0].Timestamp);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(CanTest, WithoutFiltersNothingIsReceived) {
    // The false argument leaves the filters out. J2534 channels block everything until a filter
    // lets it through, so the write succeeds and the answers are dropped.
    unsigned long ch = s->connectIso15765(500000, false);
    ASSERT_NE(0u, ch);
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x01, 0x00})));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    // 300 ms is well beyond the 8 and 14 ms the ECUs take to answer, so an empty buffer is not
    // merely an early read.
    EXPECT_EQ(ERR_BUFFER_EMPTY, s->api.ReadMsgs(ch, &m, &n, 300));
    EXPECT_EQ(0u, n);
}

TEST_F(CanTest, WrongBaudRateConnectsButTheBusStaysSilent) {
    // The filters are set this time, and the rate differs from the vehicle's. Connect and write
    // still report success, so a program notices the mistake only by the missing answers.
    unsigned long ch = s->connectIso15765(250000);
    ASSERT_NE(0u, ch);
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x01, 0x00})));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    EXPECT_EQ(ERR_BUFFER_EMPTY, s->api.ReadMsgs(ch, &m, &n, 300));
    EXPECT_EQ(0u, n);
}

TEST_F(CanTest, ClearingCodesClearsThemInTheVehicle) {
    unsigned long ch = s->connectIso15765();
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x03})));
    auto before = s->readUntilQuiet(ch);
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ("00 00 07 E8 43 02 03 01 04 20", hex(dataOf(before[0])));
    // One stored code, 07 15, which is P0715.
    EXPECT_EQ("00 00 07 E9 43 01 07 15", hex(dataOf(before[1])));

    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x04})));
    // Both ECUs have to confirm before the codes are read again, otherwise a read could overtake a
    // clear.
    auto cleared = s->readUntilQuiet(ch);
    ASSERT_EQ(2u, cleared.size());
    EXPECT_EQ("00 00 07 E8 44", hex(dataOf(cleared[0])));

    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x03})));
    auto after = s->readUntilQuiet(ch);
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("00 00 07 E8 43 00", hex(dataOf(after[0])));
    EXPECT_EQ("00 00 07 E9 43 00", hex(dataOf(after[1])));
    ASSERT_EQ(STATUS_NOERROR, s->write(ch, request11({0x01, 0x01})));
    auto status = s->readUntilQuiet(ch);
    ASSERT_FALSE(status.empty());
    // Four identifier bytes and 41 01 come first, so index 6 is the first status byte: its top bit
    // is the MIL and the lower seven count the codes.
    EXPECT_EQ(0x00, status[0].Data[6]); // MIL off, no codes
}

TEST(Can29Bit, FunctionalRequestTo18DB33F1IsAnsweredFrom18DAF1xx) {
    Session s(scenarioPath("can29-250k.txt"), "Can29Bit");
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO15765, CAN_29BIT_ID, 250000, &ch));
    // A flow control filter ties one answering identifier to one sending identifier, so each ECU
    // needs its own.
    for (uint8_t ecu : {0x10, 0x18}) {
        PASSTHRU_MSG mask =
            makeMsg(ISO15765, ISO15765_FRAME_PAD | CAN_29BIT_ID, {0xFF, 0xFF, 0xFF, 0xFF});
        // In these identifiers the third byte is the target and the fourth the source: 18DAF110
        // goes from ECU 10 to the tester F1. The flow message below swaps the two to reach that
        // ECU.
        PASSTHRU_MSG pattern =
            makeMsg(ISO15765, ISO15765_FRAME_PAD | CAN_29BIT_ID, {0x18, 0xDA, 0xF1, ecu});
        PASSTHRU_MSG flow =
            makeMsg(ISO15765, ISO15765_FRAME_PAD | CAN_29BIT_ID, {0x18, 0xDA, ecu, 0xF1});
        unsigned long id = 0;
        ASSERT_EQ(STATUS_NOERROR,
                  s.api.StartMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &id));
    }
    // 18DB33F1 is the functional address, so a single request reaches both ECUs.
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD | CAN_29BIT_ID,
                                                  {0x18, 0xDB, 0x33, 0xF1, 0x01, 0x05})));
    auto msgs = s.readUntilQuiet(ch);
    ASSERT_EQ(2u, msgs.size());
    EXPECT_EQ("18 DA F1 10 41 05 7D", hex(dataOf(msgs[0])));
    EXPECT_EQ("18 DA F1 18 41 05 79", hex(dataOf(msgs[1])));
    EXPECT_EQ(unsigned(CAN_29BIT_ID), msgs[0].RxStatus);

    // The same car does not hear 11-bit requests.
    unsigned long ch11 = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, CAN, 0, 250000, &ch11));
    // The message goes to ch, which was opened with CAN_29BIT_ID, and it lacks that flag. The
    // mismatch is refused at the write, before anything is sent.
    EXPECT_EQ(ERR_INVALID_MSG,
              s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 1, 0})));
}

TEST(Can29Bit, RawCanProbeSeesSingleFrameAnswers) {
    Session s(scenarioPath("can29-250k.txt"), "Can29BitProbe");
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, CAN, CAN_29BIT_ID, 250000, &ch));
    // The last mask byte is 0, so the source address does not matter and one pass filter admits
    // answers from any ECU to the tester.
    PASSTHRU_MSG mask = makeMsg(CAN, CAN_29BIT_ID, {0xFF, 0xFF, 0xFF, 0x00});
    PASSTHRU_MSG pattern = makeMsg(CAN, CAN_29BIT_ID, {0x18, 0xDA, 0xF1, 0x00});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.StartMsgFilter(ch, PASS_FILTER, &mask, &pattern, nullptr, &id));
    ASSERT_EQ(STATUS_NOERROR,
              s.write(ch, makeMsg(CAN, CAN_29BIT_ID,
                                  {0x18, 0xDB, 0x33, 0xF1, 0x02, 0x01, 0x00, 0, 0, 0, 0, 0})));
    auto msgs = s.readUntilQuiet(ch);
    ASSERT_EQ(2u, msgs.size());
    EXPECT_EQ(12u, msgs[0].DataSize);
    EXPECT_EQ(0x10, msgs[0].Data[3]);
    // Index 4 holds the frame's length byte, so the answer's service byte comes at 5, one later
    // than on an ISO15765 channel.
    EXPECT_EQ(0x41, msgs[0].Data[5]);
    EXPECT_EQ(0x18, msgs[1].Data[3]);
}

} // namespace
