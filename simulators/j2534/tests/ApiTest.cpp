// J2534 API behaviour of the DLL: status codes, filters, configuration,
// loopback, periodic messages, versions, the call log and the 02.02 form.
#include "PassThruApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace simtest;

namespace {

// Works only while a test is running, because current_test_info() returns null outside one. SetUp
// passes the result to the session, so each session carries the name of its own test.
const char* testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// GoogleTest builds a new fixture object for each TEST_F, so a test starts with its own session,
// and the unique_ptr ends that session with the fixture. Channels and filters a test leaves open
// need no cleanup in its body.
class Api : public ::testing::Test {
protected:
    void SetUp() override {
        // The session is made here and not in a constructor so that the ASSERT below can stop the
        // test: a fatal failure in SetUp skips the test body, which would otherwise use a device
        // that never opened.
        s = std::make_unique<Session>(scenarioPath("typical-can.txt"), testName());
        ASSERT_EQ(STATUS_NOERROR, s->openStatus);
    }
    std::unique_ptr<Session> s;
};

struct ConnectCase {
    unsigned long protocol, flags, baud;
    long status;
};

TEST_F(Api, ConnectStatusesPerProtocolFlagsAndBaudRate) {
    // The accepted rows come first, then rows that each break one thing: the rate, the flags or
    // the protocol. Rate and flags are judged per protocol: 500000 is fine for ISO15765 but
    // refused for J1850VPW, and CAN_29BIT_ID is fine for CAN but refused for ISO9141. SCI_A_ENGINE
    // is a known protocol the simulator lacks, so its status differs from that of the unknown
    // 0x77.
    const ConnectCase cases[] = {
        {ISO15765, 0, 500000, STATUS_NOERROR},
        {CAN, CAN_29BIT_ID, 250000, STATUS_NOERROR},
        {J1850VPW, 0, 10400, STATUS_NOERROR},
        {J1850PWM, 0, 41600, STATUS_NOERROR},
        {ISO9141, ISO9141_K_LINE_ONLY, 10400, STATUS_NOERROR},
        {ISO15765, 0, 12345, ERR_INVALID_BAUDRATE},
        {J1850VPW, 0, 500000, ERR_INVALID_BAUDRATE},
        {CAN, ISO9141_K_LINE_ONLY, 500000, ERR_INVALID_FLAGS},
        {ISO9141, CAN_29BIT_ID, 10400, ERR_INVALID_FLAGS},
        {SCI_A_ENGINE, 0, 7812, ERR_NOT_SUPPORTED},
        {0x77, 0, 10400, ERR_INVALID_PROTOCOL_ID},
    };
    for (const ConnectCase& c : cases) {
        unsigned long ch = 0;
        long st = s->api.Connect(s->device, c.protocol, c.flags, c.baud, &ch);
        // EXPECT keeps the loop going after a mismatch, and the streamed values tell which row
        // failed.
        EXPECT_EQ(c.status, st) << "protocol " << c.protocol << " flags " << c.flags << " baud "
                                << c.baud;
        // A channel that opened is closed again before the next row, so that a later row for the
        // same protocol is judged on its own values and not on a channel still in use.
        if (st == STATUS_NOERROR)
            EXPECT_EQ(STATUS_NOERROR, s->api.Disconnect(ch));
    }
}

TEST_F(Api, ChannelAndDeviceIdsAreChecked) {
    unsigned long ch = 0, other = 0;
    ASSERT_EQ(STATUS_NOERROR, s->api.Connect(s->device, ISO9141, 0, 10400, &ch));
    // ISO 9141 and ISO 14230 share the K line.
    EXPECT_EQ(ERR_CHANNEL_IN_USE, s->api.Connect(s->device, ISO14230, 0, 10400, &other));
    // Adding 7 to the open device's id gives an id that was not handed out in this session.
    EXPECT_EQ(ERR_INVALID_DEVICE_ID, s->api.Connect(s->device + 7, ISO15765, 0, 500000, &other));
    EXPECT_EQ(ERR_NULL_PARAMETER, s->api.Connect(s->device, ISO15765, 0, 500000, nullptr));
    // From here on ch is a stale id. The calls below must all notice that it is closed.
    ASSERT_EQ(STATUS_NOERROR, s->api.Disconnect(ch));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    EXPECT_EQ(ERR_INVALID_CHANNEL_ID, s->api.Disconnect(ch));
    EXPECT_EQ(ERR_INVALID_CHANNEL_ID, s->api.ReadMsgs(ch, &m, &n, 0));
    EXPECT_EQ(ERR_INVALID_CHANNEL_ID, s->api.WriteMsgs(ch, &m, &n, 0));
    EXPECT_EQ(ERR_INVALID_CHANNEL_ID, s->api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
    // GET_CONFIG without a list would be a null parameter on an open channel. The channel status
    // is expected here, so the channel id has to be checked before the pointers.
    EXPECT_EQ(ERR_INVALID_CHANNEL_ID, s->api.Ioctl(ch, GET_CONFIG, nullptr, nullptr));
    unsigned long again = 0;
    // The fixture's session already holds the device, so a second open is refused and the first
    // one stays usable.
    EXPECT_EQ(ERR_DEVICE_IN_USE, s->api.Open(nullptr, &again));
    EXPECT_EQ(ERR_INVALID_DEVICE_ID, s->api.Close(s->device + 1));
    // This call fails itself, yet the text read next still belongs to the failed Close above. A
    // failing GetLastError must therefore leave the stored error text alone.
    EXPECT_EQ(ERR_NULL_PARAMETER, s->api.GetLastError(nullptr));
    EXPECT_EQ("Invalid device id", s->lastError());
}

TEST_F(Api, BadFilterSetsAreRefused) {
    // The false argument asks for a channel without the helper's own filters, so the flow control
    // filter started below is the first on it and is not taken for a duplicate.
    unsigned long iso = s->connectIso15765(500000, false), can = 0;
    ASSERT_EQ(STATUS_NOERROR, s->api.Connect(s->device, CAN, 0, 500000, &can));
    // The first four data bytes are the CAN identifier, high byte first, so {0, 0, 7, 0xE8} is
    // 7E8. A mask of four FF bytes compares the whole identifier.
    PASSTHRU_MSG mask4 = makeMsg(ISO15765, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG pat = makeMsg(ISO15765, 0, {0, 0, 7, 0xE8});
    PASSTHRU_MSG flow = makeMsg(ISO15765, 0, {0, 0, 7, 0xE0});
    PASSTHRU_MSG mask3 = makeMsg(ISO15765, 0, {0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG canMask = makeMsg(CAN, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG wide = makeMsg(ISO15765, CAN_29BIT_ID, {0x18, 0xDA, 0xF1, 0x10});
    unsigned long id = 0;
    // A flow control filter needs its third message, the identifier to send flow control frames
    // with.
    EXPECT_EQ(ERR_NULL_PARAMETER,
              s->api.StartMsgFilter(iso, FLOW_CONTROL_FILTER, &mask4, &pat, nullptr, &id));
    EXPECT_EQ(ERR_NULL_PARAMETER,
              s->api.StartMsgFilter(iso, PASS_FILTER, nullptr, &pat, nullptr, &id));
    // The mask has three bytes and the pattern four; the lengths have to agree.
    EXPECT_EQ(ERR_INVALID_MSG,
              s->api.StartMsgFilter(iso, FLOW_CONTROL_FILTER, &mask3, &pat, &flow, &id));
    // Here the lengths agree, but the flow control message is flagged as 29-bit while mask and
    // pattern are 11-bit.
    EXPECT_EQ(ERR_INVALID_MSG,
              s->api.StartMsgFilter(iso, FLOW_CONTROL_FILTER, &mask4, &pat, &wide, &id));
    // The mask names CAN on an ISO15765 channel, so the protocol id is reported before any
    // question of content.
    EXPECT_EQ(ERR_MSG_PROTOCOL_ID,
              s->api.StartMsgFilter(iso, PASS_FILTER, &canMask, &pat, nullptr, &id));
    // Flow control belongs to ISO 15765 segmentation, so a raw CAN channel refuses this filter
    // type even with three well-formed messages.
    EXPECT_EQ(ERR_INVALID_MSG,
              s->api.StartMsgFilter(can, FLOW_CONTROL_FILTER, &canMask, &canMask, &canMask, &id));
    EXPECT_EQ(ERR_FAILED, s->api.StartMsgFilter(iso, 9, &mask4, &pat, nullptr, &id));
    ASSERT_EQ(STATUS_NOERROR,
              s->api.StartMsgFilter(iso, FLOW_CONTROL_FILTER, &mask4, &pat, &flow, &id));
    unsigned long dup = 0;
    // The same pattern and flow identifier are already taken. The result goes to dup so that id
    // still names the live filter for the two stops below.
    EXPECT_EQ(ERR_NOT_UNIQUE,
              s->api.StartMsgFilter(iso, FLOW_CONTROL_FILTER, &mask4, &pat, &flow, &dup));
    EXPECT_EQ(STATUS_NOERROR, s->api.StopMsgFilter(iso, id));
    EXPECT_EQ(ERR_INVALID_FILTER_ID, s->api.StopMsgFilter(iso, id));
    // Ten filters fit on the channel and the eleventh is refused. All ten are identical, which
    // shows that the uniqueness rule for flow control filters does not extend to pass filters.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(STATUS_NOERROR,
                  s->api.StartMsgFilter(can, PASS_FILTER, &canMask, &canMask, nullptr, &id));
    EXPECT_EQ(ERR_EXCEEDED_LIMIT,
              s->api.StartMsgFilter(can, PASS_FILTER, &canMask, &canMask, nullptr, &id));
    // Clearing must give the slots back, which the successful start after it proves.
    EXPECT_EQ(STATUS_NOERROR, s->api.Ioctl(can, CLEAR_MSG_FILTERS, nullptr, nullptr));
    EXPECT_EQ(STATUS_NOERROR,
              s->api.StartMsgFilter(can, PASS_FILTER, &canMask, &canMask, nullptr, &id));
}

TEST_F(Api, BlockFilterWinsOverAPassFilter) {
    unsigned long can = 0;
    ASSERT_EQ(STATUS_NOERROR, s->api.Connect(s->device, CAN, 0, 500000, &can));
    // The mask ignores the low four bits, so the pattern 7E0 covers 7E0 to 7EF. Both answers, 7E8
    // and 7E9, would pass: 7E9 & 7F0 = 7E0.
    PASSTHRU_MSG passMask = makeMsg(CAN, 0, {0xFF, 0xFF, 0xFF, 0xF0});
    PASSTHRU_MSG passPat = makeMsg(CAN, 0, {0, 0, 7, 0xE0});
    // A full mask narrows the block filter to 7E9 alone. It is started after the pass filter, and
    // it has to win although both match.
    PASSTHRU_MSG blockMask = makeMsg(CAN, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG blockPat = makeMsg(CAN, 0, {0, 0, 7, 0xE9});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR,
              s->api.StartMsgFilter(can, PASS_FILTER, &passMask, &passPat, nullptr, &id));
    ASSERT_EQ(STATUS_NOERROR,
              s->api.StartMsgFilter(can, BLOCK_FILTER, &blockMask, &blockPat, nullptr, &id));
    // Raw CAN leaves the framing to the caller: four identifier bytes, then the length byte 2,
    // service 01, PID 05 and zeros up to eight data bytes.
    ASSERT_EQ(STATUS_NOERROR,
              s->write(can, makeMsg(CAN, 0, {0, 0, 7, 0xDF, 2, 1, 5, 0, 0, 0, 0, 0})));
    auto msgs = s->readUntilQuiet(can);
    ASSERT_EQ(1u, msgs.size());
    // The length byte 03 and the 55 padding are still there, since a raw channel delivers the
    // frame as it was on the bus.
    EXPECT_EQ("00 00 07 E8 03 41 05 7B 55 55 55 55", hex(dataOf(msgs[0])));
}

TEST_F(Api, ConfigurationParametersAndBatteryVoltage) {
    unsigned long ch = s->connectIso15765();
    // The values start out different from the expected results (9 where 0 is expected, 0 where
    // 500000 is), so an entry the call failed to fill in would show.
    SCONFIG get[] = {{DATA_RATE, 0}, {LOOPBACK, 9}, {ISO15765_BS, 9}, {ISO15765_STMIN, 9}};
    SCONFIG_LIST getList{4, get};
    ASSERT_EQ(STATUS_NOERROR, s->api.Ioctl(ch, GET_CONFIG, &getList, nullptr));
    EXPECT_EQ(500000u, get[0].Value);
    EXPECT_EQ(0u, get[1].Value);
    EXPECT_EQ(0u, get[2].Value);
    EXPECT_EQ(0u, get[3].Value);
    // P1_MAX is a K line timing parameter. It is valid in J2534 but means nothing on an ISO15765
    // channel, hence "not supported".
    SCONFIG kline{P1_MAX, 0};
    SCONFIG_LIST klineList{1, &kline};
    EXPECT_EQ(ERR_NOT_SUPPORTED, s->api.Ioctl(ch, GET_CONFIG, &klineList, nullptr));
    // Loopback is a switch, so 7 is refused as a value although the parameter itself is known.
    SCONFIG bad{LOOPBACK, 7};
    SCONFIG_LIST badList{1, &bad};
    EXPECT_EQ(ERR_INVALID_IOCTL_VALUE, s->api.Ioctl(ch, SET_CONFIG, &badList, nullptr));
    EXPECT_EQ(ERR_NULL_PARAMETER, s->api.Ioctl(ch, SET_CONFIG, nullptr, nullptr));
    // An unknown ioctl id and a known one that does not suit the protocol, FAST_INIT on a CAN
    // channel, must give different statuses.
    EXPECT_EQ(ERR_INVALID_IOCTL_ID, s->api.Ioctl(ch, 0x6F, nullptr, nullptr));
    EXPECT_EQ(ERR_NOT_SUPPORTED, s->api.Ioctl(ch, FAST_INIT, nullptr, nullptr));
    unsigned long mv = 0;
    // Battery voltage belongs to the device, so the call takes the device id and not the channel
    // id. The result is in millivolts: 12600 is 12.6 V.
    EXPECT_EQ(STATUS_NOERROR, s->api.Ioctl(s->device, READ_VBATT, nullptr, &mv));
    EXPECT_EQ(12600u, mv);
    EXPECT_EQ(ERR_NULL_PARAMETER, s->api.Ioctl(s->device, READ_VBATT, nullptr, nullptr));
}

TEST_F(Api, LoopbackEchoPrecedesTheAnswersAndClearRxBufferEmptiesTheQueue) {
    unsigned long ch = s->connectIso15765();
    SCONFIG on{LOOPBACK, 1};
    SCONFIG_LIST list{1, &on};
    ASSERT_EQ(STATUS_NOERROR, s->api.Ioctl(ch, SET_CONFIG, &list, nullptr));
    ASSERT_EQ(STATUS_NOERROR,
              s->write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 1, 0x0D})));
    auto msgs = s->readUntilQuiet(ch);
    // One echo of the request plus an answer from each of the two ECUs.
    ASSERT_EQ(3u, msgs.size());
    EXPECT_EQ(unsigned(TX_MSG_TYPE), msgs[0].RxStatus);
    // The echo holds the message as it was written, without the padding bytes that
    // ISO15765_FRAME_PAD asks for on the bus.
    EXPECT_EQ("00 00 07 DF 01 0D", hex(dataOf(msgs[0])));
    ASSERT_EQ(STATUS_NOERROR,
              s->write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 1, 0x0D})));
    Sleep(100); // both ECUs have answered
    // The echo and both answers are queued by now. Clearing any earlier would let a late answer
    // arrive afterwards and break the check below.
    ASSERT_EQ(STATUS_NOERROR, s->api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
    PASSTHRU_MSG m = {};
    unsigned long n = 1;
    // A timeout of 0 returns at once with what is queued, so an empty buffer here means that the
    // clear removed everything.
    EXPECT_EQ(ERR_BUFFER_EMPTY, s->api.ReadMsgs(ch, &m, &n, 0));
}

TEST_F(Api, MessagesAreCheckedBeforeTheyAreSent) {
    // Without filters the channel has no flow control identifier, which the segmented message
    // below depends on.
    unsigned long ch = s->connectIso15765(500000, false);
    PASSTHRU_MSG tooShort = makeMsg(ISO15765, 0, {0, 0, 7});
    PASSTHRU_MSG wrongProtocol = makeMsg(CAN, 0, {0, 0, 7, 0xDF, 1, 0});
    // Eight payload bytes follow the identifier. A single frame holds seven, so this has to be
    // sent in segments and needs a flow control filter for 7E0.
    PASSTHRU_MSG segmented = makeMsg(ISO15765, 0, {0, 0, 7, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(ERR_INVALID_MSG, s->write(ch, tooShort));
    EXPECT_EQ(ERR_MSG_PROTOCOL_ID, s->write(ch, wrongProtocol));
    EXPECT_EQ(ERR_NO_FLOW_CONTROL, s->write(ch, segmented));
    PASSTHRU_MSG big = makeMsg(ISO15765, 0, {0, 0, 7, 0xDF});
    // Only the size field is raised past the maximum; the Data array is not filled that far. The
    // DLL must refuse the size before it copies anything by it.
    big.DataSize = J2534_MAX_DATA_SIZE + 1;
    EXPECT_EQ(ERR_INVALID_MSG, s->write(ch, big));
}

TEST_F(Api, PeriodicMessagesRepeatUntilStopped) {
    unsigned long ch = s->connectIso15765();
    // With loopback on, each periodic message sent also lands in the receive queue, where the test
    // can count it.
    SCONFIG on{LOOPBACK, 1};
    SCONFIG_LIST list{1, &on};
    ASSERT_EQ(STATUS_NOERROR, s->api.Ioctl(ch, SET_CONFIG, &list, nullptr));
    // The 80 in tester present tells ECUs to suppress the positive answer, so the queue holds
    // echoes alone.
    PASSTHRU_MSG present = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x3E, 0x80});
    unsigned long id = 0;
    // An interval of 2 ms is below what J2534 allows.
    EXPECT_EQ(ERR_INVALID_TIME_INTERVAL, s->api.StartPeriodicMsg(ch, &present, &id, 2));
    // One message every 50 ms of the device's clock while it runs: as many as
    // the time between the start and the stop holds, however long the sleep
    // took on a loaded machine.
    using Clock = std::chrono::steady_clock;
    // Four readings bracket the running time. From afterStart to beforeStop the message was
    // certainly running, which gives the lower bound; from beforeStart to afterStop covers all the
    // time it can have run, which gives the upper one.
    const auto beforeStart = Clock::now();
    ASSERT_EQ(STATUS_NOERROR, s->api.StartPeriodicMsg(ch, &present, &id, 50));
    const auto afterStart = Clock::now();
    Sleep(280);
    const auto beforeStop = Clock::now();
    ASSERT_EQ(STATUS_NOERROR, s->api.StopPeriodicMsg(ch, id));
    const auto afterStop = Clock::now();
    // The stop has freed the id, so using it again is an error.
    EXPECT_EQ(ERR_INVALID_MSG_ID, s->api.StopPeriodicMsg(ch, id));
    // Counts whole 50 ms periods and rounds down: 280 ms gives 5, 301 ms gives 6.
    auto periods = [](Clock::duration d) {
        return static_cast<unsigned long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 50);
    };
    PASSTHRU_MSG m[64] = {};
    // On input n is the room in the array, on return the number of messages read. 64 messages
    // stand for 3.2 s of sending, far more than the sleep should take.
    unsigned long n = 64;
    s->api.ReadMsgs(ch, m, &n, 0);
    EXPECT_GE(n, periods(beforeStop - afterStart));
    // The extra one allows for a message sent right at the start, before a full period has passed:
    // an outer time of 301 ms permits up to 7.
    EXPECT_LE(n, periods(afterStop - beforeStart) + 1);
    for (unsigned long i = 0; i < n; ++i)
        EXPECT_EQ(unsigned(TX_MSG_TYPE), m[i].RxStatus); // no ECU answers a tester present
    // Two echoes are needed to measure a gap. Timestamps are in microseconds, so 50 ms is 50000,
    // with 2 ms of tolerance either way.
    if (n >= 2)
        EXPECT_NEAR(50000.0, double(m[1].Timestamp - m[0].Timestamp), 2000.0);
}

TEST_F(Api, VersionsAndProgrammingVoltage) {
    char fw[84], dll[84], api[84];
    ASSERT_EQ(STATUS_NOERROR, s->api.ReadVersion(s->device, fw, dll, api));
    EXPECT_STREQ("2.1.4", fw);
    EXPECT_STREQ("1.0.0", dll);
    EXPECT_STREQ("04.04", api);
    EXPECT_EQ(ERR_INVALID_DEVICE_ID, s->api.ReadVersion(99, fw, dll, api));
    EXPECT_EQ(STATUS_NOERROR, s->api.SetProgrammingVoltage(s->device, 12, 18000));
    // The refused pin and the refused 30 V must leave the output as the first call set it. The
    // read below still finds 18000 mV.
    EXPECT_EQ(ERR_PIN_INVALID, s->api.SetProgrammingVoltage(s->device, 4, 18000));
    EXPECT_EQ(ERR_EXCEEDED_LIMIT, s->api.SetProgrammingVoltage(s->device, 12, 30000));
    unsigned long mv = 0;
    EXPECT_EQ(STATUS_NOERROR, s->api.Ioctl(s->device, READ_PROG_VOLTAGE, nullptr, &mv));
    EXPECT_EQ(18000u, mv);
}

TEST(CallLog, RecordsEveryCallInOrderWithArgumentsResultsAndTimes) {
    // Declared outside the block so that the log can be examined after the session has ended.
    std::vector<std::string> lines;
    {
        Session s(scenarioPath("typical-can.txt"), "CallLogSequence");
        ASSERT_EQ(STATUS_NOERROR, s.openStatus);
        unsigned long ch = 0;
        // The channel gets no filters, so the ECUs' answers are dropped and the later read has to
        // wait out its whole timeout.
        ASSERT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO15765, 0, 500000, &ch));
        s.api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr);
        s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 1, 0}));
        PASSTHRU_MSG m = {};
        unsigned long n = 1;
        s.api.ReadMsgs(ch, &m, &n, 60);
        s.api.Disconnect(ch);
        // Taken while the session is still open, so the list of expected calls ends with the
        // disconnect.
        lines = s.logLines();
    }
    EXPECT_EQ(
        (std::vector<std::string>{"PassThruOpen", "PassThruConnect", "PassThruIoctl",
                                  "PassThruWriteMsgs", "PassThruReadMsgs", "PassThruDisconnect"}),
        functionsOf(lines));
    // The checks below index lines directly, so a wrong count has to stop the test here.
    ASSERT_EQ(6u, lines.size());
    EXPECT_NE(std::string::npos,
              lines[1].find("PassThruConnect(DeviceID=1, ProtocolID=6, Flags=0x00000000, "
                            "BaudRate=500000) = 0 STATUS_NOERROR; ChannelID="));
    EXPECT_NE(std::string::npos, lines[2].find("IoctlID=CLEAR_RX_BUFFER"));
    EXPECT_NE(std::string::npos, lines[3].find("[00 00 07 DF 01 00]"));
    EXPECT_NE(std::string::npos, lines[4].find("Timeout=60) = 16 ERR_BUFFER_EMPTY; NumMsgs=0"));
    // Start and end times: ordered, and the read waited its 60 ms.
    unsigned long long start = 0, end = 0, prevEnd = 0;
    for (const std::string& l : lines) {
        // A line begins with two numbers, the start and end of the call. Both must parse, or the
        // comparisons would use values of the line before.
        ASSERT_EQ(2, std::sscanf(l.c_str(), "%llu %llu", &start, &end)) << l;
        // Calls were made one after another, so one may not start before the previous one ended.
        // prevEnd begins at 0, which lets the first line pass.
        EXPECT_LE(prevEnd, start);
        EXPECT_LE(start, end);
        prevEnd = end;
    }
    // The loop left the times of the last line, the disconnect, in start and end. Those of the
    // read are parsed again.
    std::sscanf(lines[4].c_str(), "%llu %llu", &start, &end);
    // In microseconds: 60 ms less 1 ms of tolerance for the timer.
    EXPECT_GE(end - start, 59000u);
}

TEST(Api0202, ConnectAndReadVersionTakeNoDeviceId) {
    // The last argument asks for the 02.02 form of the interface, whose connect and read-version
    // calls have other signatures.
    Session s(scenarioPath("typical-can.txt"), "Api0202", true);
    ASSERT_TRUE(s.api.Connect0202 != nullptr);
    // A program that finds no PassThruOpen and PassThruClose exports can tell that it deals with
    // the older interface, so these names must be absent and not just fail when called.
    EXPECT_EQ(nullptr, GetProcAddress(s.api.module, "PassThruOpen"));
    EXPECT_EQ(nullptr, GetProcAddress(s.api.module, "PassThruClose"));
    char fw[84], dll[84], api[84];
    ASSERT_EQ(STATUS_NOERROR, s.api.ReadVersion0202(fw, dll, api));
    EXPECT_STREQ("02.02", api);
    unsigned long ch = 0;
    // This form passes neither a device id nor a rate. The rate read back further down shows that
    // ISO15765 starts at 500000.
    ASSERT_EQ(STATUS_NOERROR, s.api.Connect0202(ISO15765, 0, &ch));
    PASSTHRU_MSG mask = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0xFF, 0xFF, 0xFF, 0xFF});
    PASSTHRU_MSG pattern = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE8});
    PASSTHRU_MSG flow = makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xE0});
    unsigned long id = 0;
    ASSERT_EQ(STATUS_NOERROR,
              s.api.StartMsgFilter(ch, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &id));
    ASSERT_EQ(STATUS_NOERROR,
              s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 1, 5})));
    auto msgs = s.readUntilQuiet(ch);
    // The filter set by hand covers 7E8 alone, so the second ECU's answer on 7E9 does not get
    // through.
    ASSERT_EQ(1u, msgs.size());
    EXPECT_EQ("00 00 07 E8 41 05 7B", hex(dataOf(msgs[0])));
    SCONFIG rate{DATA_RATE, 0};
    SCONFIG_LIST list{1, &rate};
    ASSERT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, GET_CONFIG, &list, nullptr));
    EXPECT_EQ(500000u, rate.Value);
    // ReadVersion being the first entry shows that no open was logged ahead of it.
    EXPECT_EQ("PassThruReadVersion", functionsOf(s.logLines()).front());
}

TEST(ClearedCodes, StayClearedAfterTheDllIsReloadedWhenTheScenarioSaysSo) {
    std::string path =
        writeScenario("keep-cleared.txt",
                      "include " + scenarioPath("typical-can.txt") + "\nkeep_cleared_codes on\n");
    // A null value deletes the variable. The process environment outlives an unloaded DLL, so it
    // is emptied before the first session and again at the end to keep this test and others apart.
    SetEnvironmentVariableW(L"KV_J2534_CLEARED", nullptr);
    // Opens and closes its own channel and returns the first answer to service 03 as hex. With no
    // answer it returns an empty string, which fails the comparison instead of reading past the
    // end of msgs.
    auto storedCodes = [&](Session& s) {
        unsigned long ch = s.connectIso15765();
        s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x03}));
        auto msgs = s.readUntilQuiet(ch);
        std::string first = msgs.empty() ? "" : hex(dataOf(msgs[0]));
        s.api.Disconnect(ch);
        return first;
    };
    {
        Session s(path, "KeepCleared1");
        // 43 is the answer to service 03, 02 the number of codes, then 03 01 and 04 20 are P0301
        // and P0420.
        EXPECT_EQ("00 00 07 E8 43 02 03 01 04 20", storedCodes(s));
        unsigned long ch = s.connectIso15765();
        s.write(ch, makeMsg(ISO15765, ISO15765_FRAME_PAD, {0, 0, 7, 0xDF, 0x04}));
        // Waits until the ECUs have handled the clear request. Ending the session right after the
        // write could lose it.
        s.readUntilQuiet(ch);
    }
    {
        // The first session has been destroyed at the end of its block, so this one starts anew,
        // with the codes expected to be gone still.
        Session s(path, "KeepCleared2");
        EXPECT_EQ("00 00 07 E8 43 00", storedCodes(s));
    }
    SetEnvironmentVariableW(L"KV_J2534_CLEARED", nullptr);
}

TEST(ConfigProgram, SetStoresTheScenarioPathInTheRegistry) {
    const wchar_t key[] = L"Software\\Kelvarin\\J2534 Simulator";
    wchar_t before[1024] = {};
    // RegGetValueW takes the buffer size in bytes here and overwrites it with the size of the
    // data, so it has to be set again before the next read.
    DWORD size = sizeof before;
    bool had = RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Scenario", RRF_RT_REG_SZ, nullptr, before,
                            &size) == ERROR_SUCCESS;
    // Another spelling of the same file, so that a simulator started meanwhile still finds it.
    std::wstring same = winPath(std::string(KV_SCENARIO_DIR) + "/./typical-can.txt");
    // Both paths are quoted because they may contain spaces. CreateProcessW may write to its
    // command line, so it gets the string's own mutable buffer through data().
    std::wstring cmd = L"\"" + winPath(KV_SIM_CFG) + L"\" /set \"" + same + L"\"";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    WaitForSingleObject(pi.hProcess, 30000);
    // Starting from 99 keeps a failed GetExitCodeProcess from looking like success. If the wait
    // ran out, the code would be that of a running process, which is not 0 either.
    DWORD exitCode = 99;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, exitCode);
    wchar_t after[1024] = {};
    size = sizeof after;
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Scenario", RRF_RT_REG_SZ,
                                          nullptr, after, &size));
    EXPECT_EQ(same, std::wstring(after));
    // Puts back the path found at the start, directly and not through the program under test.
    if (had) {
        HKEY k = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &k));
        RegSetValueExW(k, L"Scenario", 0, REG_SZ, reinterpret_cast<const BYTE*>(before),
                       DWORD((wcslen(before) + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }
}

TEST(Registration, TheDeviceIsAnnouncedUnderPassThruSupport0404) {
    // The test reads this key and does not write it, so the simulator has to be registered on the
    // machine before the test runs.
    const wchar_t key[] = L"Software\\PassThruSupport.04.04\\Kelvarin Vehicle Simulator";
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, key, L"FunctionLibrary",
                                          RRF_RT_REG_SZ, nullptr, text, &size));
    EXPECT_EQ(winPath(KV_SIM_DLL), std::wstring(text));
    // The read before has replaced size with the length of the DLL path. Without the reset, a
    // longer string would not fit.
    size = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, key, L"Vendor", RRF_RT_REG_SZ,
                                          nullptr, text, &size));
    EXPECT_EQ(std::wstring(L"Kelvarin"), text);
    // A J2534 program looks for one DWORD per protocol, set to 1 where the device supports it.
    for (const wchar_t* p :
         {L"CAN", L"ISO15765", L"ISO9141", L"ISO14230", L"J1850VPW", L"J1850PWM"}) {
        DWORD v = 0;
        size = sizeof v;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegGetValueW(HKEY_LOCAL_MACHINE, key, p, RRF_RT_REG_DWORD, nullptr, &v, &size));
        EXPECT_EQ(1u, v);
    }
}

} // namespace
