// K-line (ISO 9141-2, ISO 14230-4) and SAE J1850 channels, and connects to
// the wrong bus, through the DLL's exports.
#include "PassThruApi.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

const char* testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The pass filter of the OBD answers on J1850 and ISO 9141: second header byte 6A or 6B.
void passObdAnswers(Session& s, unsigned long ch, unsigned long protocol) {
    PASSTHRU_MSG mask = makeMsg(protocol, 0, {0x00, 0xFE, 0x00});
    PASSTHRU_MSG pattern = makeMsg(protocol, 0, {0x00, 0x6A, 0x00});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.StartMsgFilter(ch, PASS_FILTER, &mask, &pattern, nullptr, &id));
}

std::vector<std::string> hexAll(const std::vector<PASSTHRU_MSG>& msgs) {
    std::vector<std::string> out;
    for (const PASSTHRU_MSG& m : msgs)
        out.push_back(hex(dataOf(m)));
    return out;
}

TEST(Iso9141, FiveBaudInitGivesKeyBytesThenTheEcuAnswers) {
    Session s(scenarioPath("kline-iso9141.txt"), testName());
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO9141, 0, 10400, &ch));
    unsigned char address = 0x33, keys[2] = {};
    SBYTE_ARRAY in{1, &address}, out{2, keys};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, FIVE_BAUD_INIT, &in, &out));
    EXPECT_EQ(2u, out.NumOfBytes);
    EXPECT_EQ(0x08, keys[0]);
    EXPECT_EQ(0x08, keys[1]);
    passObdAnswers(s, ch, ISO9141);

    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x01, 0x0D})));
    EXPECT_EQ(std::vector<std::string>{"48 6B 10 41 0D 00"}, hexAll(s.readUntilQuiet(ch)));

    // Stored codes come three to a message, zero-filled.
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x03})));
    EXPECT_EQ((std::vector<std::string>{"48 6B 10 43 01 30 03 01 03 02",
                                        "48 6B 10 43 04 20 00 00 00 00"}),
              hexAll(s.readUntilQuiet(ch)));

    // VIN: a count of five messages, then five numbered 4-byte messages.
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x09, 0x01})));
    EXPECT_EQ(std::vector<std::string>{"48 6B 10 49 01 05"}, hexAll(s.readUntilQuiet(ch)));
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x09, 0x02})));
    auto vin = hexAll(s.readUntilQuiet(ch));
    ASSERT_EQ(5u, vin.size());
    EXPECT_EQ("48 6B 10 49 02 01 00 00 00 56", vin[0]); // 'V'
    EXPECT_EQ("48 6B 10 49 02 05 37 38 39 30", vin[4]); // "7890"
}

TEST(Iso9141, InitAtTheWrongBaudRateGetsNoKeyBytesAndTheBusStaysSilent) {
    Session s(scenarioPath("kline-iso9141.txt"), testName());
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO9141, ISO9141_K_LINE_ONLY, 9600, &ch));
    unsigned char address = 0x33, keys[2] = {};
    SBYTE_ARRAY in{1, &address}, out{2, keys};
    EXPECT_EQ(ERR_FAILED, s.api.Ioctl(ch, FIVE_BAUD_INIT, &in, &out));
    passObdAnswers(s, ch, ISO9141);
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO9141, 0, {0x68, 0x6A, 0xF1, 0x01, 0x00})));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    EXPECT_EQ(ERR_BUFFER_EMPTY, s.api.ReadMsgs(ch, &m, &n, 300));
    EXPECT_EQ(0u, n);
}

TEST(Iso14230, FastInitAnswersStartCommunicationAndNegativeAnswersCarryTheirCode) {
    Session s(scenarioPath("kline-iso14230.txt"), testName());
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO14230, 0, 10400, &ch));
    PASSTHRU_MSG start = makeMsg(ISO14230, 0, {0xC1, 0x33, 0xF1, 0x81});
    PASSTHRU_MSG answer = {};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, FAST_INIT, &start, &answer));
    EXPECT_EQ("83 F1 10 C1 E9 8F", hex(dataOf(answer)));
    EXPECT_EQ(unsigned(ISO14230), answer.ProtocolID);

    PASSTHRU_MSG mask = makeMsg(ISO14230, 0, {0x80});
    PASSTHRU_MSG pattern = makeMsg(ISO14230, 0, {0x80});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.StartMsgFilter(ch, PASS_FILTER, &mask, &pattern, nullptr, &id));
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO14230, 0, {0xC2, 0x33, 0xF1, 0x01, 0x0C})));
    EXPECT_EQ(std::vector<std::string>{"84 F1 10 41 0C 0D 48"}, hexAll(s.readUntilQuiet(ch)));
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO14230, 0, {0xC1, 0x33, 0xF1, 0x04})));
    EXPECT_EQ((std::vector<std::string>{"81 F1 10 44", "83 F1 18 7F 04 22"}),
              hexAll(s.readUntilQuiet(ch)));
}

TEST(Iso14230, WithoutInitTheEcusDoNotListen) {
    Session s(scenarioPath("kline-iso14230.txt"), testName());
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO14230, 0, 10400, &ch));
    PASSTHRU_MSG mask = makeMsg(ISO14230, 0, {0x80});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.StartMsgFilter(ch, PASS_FILTER, &mask, &mask, nullptr, &id));
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(ISO14230, 0, {0xC2, 0x33, 0xF1, 0x01, 0x00})));
    EXPECT_TRUE(s.readUntilQuiet(ch).empty());
}

TEST(J1850Vpw, AnswersWithTheEcuHeaderAndEchoesWhenLoopbackIsOn) {
    Session s(scenarioPath("j1850vpw.txt"), testName());
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, J1850VPW, 0, 10400, &ch));
    SCONFIG loop{LOOPBACK, 1};
    SCONFIG_LIST list{1, &loop};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, SET_CONFIG, &list, nullptr));
    passObdAnswers(s, ch, J1850VPW);
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(J1850VPW, 0, {0x68, 0x6A, 0xF1, 0x01, 0x0C})));
    auto msgs = s.readUntilQuiet(ch);
    ASSERT_EQ(2u, msgs.size());
    EXPECT_EQ(unsigned(TX_MSG_TYPE), msgs[0].RxStatus);
    EXPECT_EQ("68 6A F1 01 0C", hex(dataOf(msgs[0])));
    EXPECT_EQ(0u, msgs[1].RxStatus);
    EXPECT_EQ("48 6B 10 41 0C 0C 80", hex(dataOf(msgs[1])));
}

TEST(WrongBus, ACanCarIsSilentOnJ1850AndKline) {
    Session s(scenarioPath("typical-can.txt"), testName());
    unsigned long vpw = 0, kline = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, J1850VPW, 0, 10400, &vpw));
    passObdAnswers(s, vpw, J1850VPW);
    ASSERT_EQ(STATUS_NOERROR, s.write(vpw, makeMsg(J1850VPW, 0, {0x68, 0x6A, 0xF1, 0x01, 0x00})));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    EXPECT_EQ(ERR_BUFFER_EMPTY, s.api.ReadMsgs(vpw, &m, &n, 300));
    EXPECT_EQ(0u, n);
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO14230, 0, 10400, &kline));
    PASSTHRU_MSG start = makeMsg(ISO14230, 0, {0xC1, 0x33, 0xF1, 0x81}), answer = {};
    EXPECT_EQ(ERR_FAILED, s.api.Ioctl(kline, FAST_INIT, &start, &answer));
}

TEST(J1850Pwm, NodeAddressAndFunctionalLookupTableThenAnswers) {
    std::string path = writeScenario("pwm.txt", "protocol j1850pwm\necu 10\n  pid 05 7A\n");
    Session s(path, testName());
    ASSERT_EQ(STATUS_NOERROR, s.openStatus) << s.lastError();
    unsigned long ch = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, J1850PWM, 0, 41600, &ch));
    SCONFIG node{NODE_ADDRESS, 0xF1};
    SCONFIG_LIST list{1, &node};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, SET_CONFIG, &list, nullptr));
    unsigned char functional = 0x6B;
    SBYTE_ARRAY table{1, &functional};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, ADD_TO_FUNCT_MSG_LOOKUP_TABLE, &table, nullptr));
    passObdAnswers(s, ch, J1850PWM);
    ASSERT_EQ(STATUS_NOERROR, s.write(ch, makeMsg(J1850PWM, 0, {0x61, 0x6A, 0xF1, 0x01, 0x05})));
    EXPECT_EQ(std::vector<std::string>{"41 6B 10 41 05 7A"}, hexAll(s.readUntilQuiet(ch)));
    // The lookup table exists on PWM channels only.
    unsigned long vpw = 0;
    ASSERT_EQ(ERR_CHANNEL_IN_USE, s.api.Connect(s.device, J1850VPW, 0, 10400, &vpw));
    unsigned long can = 0;
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, CAN, 0, 500000, &can));
    EXPECT_EQ(ERR_NOT_SUPPORTED, s.api.Ioctl(can, ADD_TO_FUNCT_MSG_LOOKUP_TABLE, &table, nullptr));
}

TEST(Iso9141, WithoutAnLLineOnlyKLineOnlyConnectsSucceed) {
    Session s(scenarioPath("kline-no-l-line.txt"), testName());
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    EXPECT_EQ(ERR_NOT_SUPPORTED, s.api.Connect(s.device, ISO9141, 0, 10400, &ch));
    EXPECT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO9141, ISO9141_K_LINE_ONLY, 10400, &ch));
}

} // namespace
