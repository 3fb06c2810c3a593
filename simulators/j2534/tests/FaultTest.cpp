// Each scripted fault, on the typical CAN car, appears as specified.
#include "PassThruApi.h"
#include "SehGuard.h"

#include <gtest/gtest.h>

#include <functional>

using namespace simtest;

namespace {

// Puts the functional id 7DF in front, so both ECUs of the typical car are asked at once. That is
// why most cases below expect two answers.
PASSTHRU_MSG request(std::vector<uint8_t> service) {
    std::vector<uint8_t> d{0x00, 0x00, 0x07, 0xDF};
    d.insert(d.end(), service.begin(), service.end());
    return makeMsg(ISO15765, ISO15765_FRAME_PAD, d);
}

// Answers to one request, start-of-message indications left out.
std::vector<std::string> ask(Session& s, unsigned long ch, std::vector<uint8_t> service,
                             unsigned long quietMs = 300) {
    // EXPECT_ and not ASSERT_, because this function returns a value. A failed write is reported
    // and the answers are still collected.
    EXPECT_EQ(STATUS_NOERROR, s.write(ch, request(service)));
    std::vector<std::string> out;
    // Collecting ends after quietMs without a message, so a case with a longer gap between answers
    // has to pass a larger value.
    for (const PASSTHRU_MSG& m : s.readUntilQuiet(ch, quietMs))
        if (!(m.RxStatus & START_OF_MESSAGE))
            out.push_back(hex(dataOf(m)));
    return out;
}

// Sets the count to 1 itself and leaves the number the call reported in n, so a caller can check
// both the status and the count.
long readOne(Session& s, unsigned long ch, PASSTHRU_MSG& m, unsigned long& n,
             unsigned long ms = 300) {
    n = 1;
    return s.api.ReadMsgs(ch, &m, &n, ms);
}

using Strings = std::vector<std::string>;

struct FaultCase {
    const char* name;
    // Appended after the include of the typical car, so a line such as "ecu 7E8" changes that ECU
    // and keeps the values it already has.
    const char* scenario; // lines added to the typical car
    // Returns nothing, so ASSERT_ may be used inside. It then leaves this check only.
    std::function<void(Session&, unsigned long channel)> check;
};

const FaultCase kCases[] = {
    {"SilentEcuAfterTwoRequests", "ecu 7E9\nfault silent_after 2\n",
     [](Session& s, unsigned long ch) {
         // 7E8 and 7E9 both answer the first two requests. From the third on only 7E8 does,
         // because the fault belongs to 7E9.
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
         EXPECT_EQ(Strings{"00 00 07 E8 41 05 7B"}, ask(s, ch, {0x01, 0x05}));
     }},
    {"BusSilent", "fault bus_silent\n",
     [](Session& s, unsigned long ch) {
         // ask() also expects the write to succeed: a silent bus shows as missing answers, not as
         // an error.
         EXPECT_TRUE(ask(s, ch, {0x01, 0x00}).empty());
     }},
    {"VehicleOffKeepsTheBatteryVoltage", "fault vehicle_off\n",
     [](Session& s, unsigned long ch) {
         EXPECT_TRUE(ask(s, ch, {0x01, 0x00}).empty());
         unsigned long mv = 0;
         // The voltage belongs to the device, so the call takes the device handle and not the
         // channel. The value is in millivolts.
         EXPECT_EQ(STATUS_NOERROR, s.api.Ioctl(s.device, READ_VBATT, nullptr, &mv));
         EXPECT_EQ(12600u, mv);
     }},
    {"LateAnswerPastTheResponseWindow", "ecu 7E8\ndelay_ms 400\n",
     [](Session& s, unsigned long ch) {
         ASSERT_EQ(STATUS_NOERROR, s.write(ch, request({0x01, 0x05})));
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         // 7E9 answers without the added delay and comes first. The waits are chosen around the
         // 400 ms: the first two reads last 350 ms at most, so the second must end empty, and the
         // third then has ample time.
         ASSERT_EQ(STATUS_NOERROR, readOne(s, ch, m, n, 250));
         EXPECT_EQ("00 00 07 E9 41 05 78", hex(dataOf(m)));
         EXPECT_EQ(ERR_BUFFER_EMPTY, readOne(s, ch, m, n, 100));
         ASSERT_EQ(STATUS_NOERROR, readOne(s, ch, m, n, 500));
         EXPECT_EQ("00 00 07 E8 41 05 7B", hex(dataOf(m)));
     }},
    {"TruncatedVin", "ecu 7E8\nfault truncate 09 10\n",
     [](Session& s, unsigned long ch) {
         Strings a = ask(s, ch, {0x09, 0x02});
         ASSERT_FALSE(a.empty());
         // The cut counts payload bytes without the CAN id: 49 02 01 and seven VIN characters make
         // 10.
         EXPECT_EQ("00 00 07 E8 49 02 01 31 4B 56 30 41 31 42", a[0]);
     }},
    {"MalformedScriptedAnswer", "ecu 7E8\nanswer 01 00 -> 41 00 BE\n",
     [](Session& s, unsigned long ch) {
         Strings a = ask(s, ch, {0x01, 0x00});
         ASSERT_EQ(2u, a.size());
         // The scripted bytes go out as they stand, with one bitmap byte instead of four. The
         // other ECU's normal answer makes up the second message.
         EXPECT_EQ("00 00 07 E8 41 00 BE", a[0]);
     }},
    {"ReadFailsOnceWithScriptedText",
     "fault call PassThruReadMsgs status ERR_DEVICE_NOT_CONNECTED after 1 times 1 text \"Cable "
     "unplugged\"\n",
     [](Session& s, unsigned long ch) {
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         // "after 1 times 1" lets the first call through, hits the second and leaves the third
         // alone. Nothing was requested, so an unaffected read reports an empty buffer.
         EXPECT_EQ(ERR_BUFFER_EMPTY, readOne(s, ch, m, n, 10));
         EXPECT_EQ(ERR_DEVICE_NOT_CONNECTED, readOne(s, ch, m, n, 10));
         EXPECT_EQ("Cable unplugged", s.lastError());
         EXPECT_EQ(ERR_BUFFER_EMPTY, readOne(s, ch, m, n, 10));
     }},
    {"IoctlAndWriteStatusErrors",
     "fault call PassThruIoctl status ERR_FAILED\nfault call PassThruWriteMsgs status "
     "ERR_BUFFER_FULL\n",
     [](Session& s, unsigned long ch) {
         EXPECT_EQ(ERR_FAILED, s.api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
         EXPECT_EQ(ERR_BUFFER_FULL, s.write(ch, request({0x01, 0x00})));
     }},
    {"AccessViolationInsideWrite", "fault call PassThruWriteMsgs access_violation\n",
     [](Session& s, unsigned long ch) {
         // Built outside the guarded call, so the lambda owns nothing that would need destroying
         // when the exception cuts through it.
         PASSTHRU_MSG m = request({0x01, 0x00});
         DWORD code = callGuarded([&] {
             unsigned long n = 1;
             s.api.WriteMsgs(ch, &m, &n, 500);
         });
         // callGuarded() returns the code of the exception, or 0 when none was raised.
         EXPECT_EQ(DWORD(EXCEPTION_ACCESS_VIOLATION), code);
         // The device is still usable afterwards.
         EXPECT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
     }},
    {"RaisedExceptionInsideReadOnTheSecondCall",
     "fault call PassThruReadMsgs exception E0534A01 after 1 times 1\n",
     [](Session& s, unsigned long ch) {
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         // The first read passes, the second raises and the third passes again. Each call needs
         // its own guard, since an exception ends the lambda it occurs in.
         EXPECT_EQ(0u, callGuarded([&] { readOne(s, ch, m, n, 10); }));
         EXPECT_EQ(0xE0534A01u, callGuarded([&] { readOne(s, ch, m, n, 10); }));
         EXPECT_EQ(0u, callGuarded([&] { readOne(s, ch, m, n, 10); }));
     }},
    {"CxxExceptionOfAnotherCompilerInsideRead",
     "fault call PassThruReadMsgs exception E06D7363 times 1\n",
     [](Session& s, unsigned long ch) {
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         EXPECT_EQ(0xE06D7363u, callGuarded([&] { readOne(s, ch, m, n, 10); }));
         // The fault is used up after one call, and the device goes on in its normal state.
         EXPECT_EQ(ERR_BUFFER_EMPTY, readOne(s, ch, m, n, 10));
     }},
    // Our own C++ exceptions never leave an entry point: the call fails
    // with the reason, and the next call works.
    {"OutOfMemoryInsideWriteReadAndIoctl",
     "fault call PassThruWriteMsgs out_of_memory times 1\n"
     "fault call PassThruReadMsgs out_of_memory times 1\n"
     "fault call PassThruIoctl out_of_memory times 1\n",
     [](Session& s, unsigned long ch) {
         // Each of the three faults counts the calls of its own function, so every function fails
         // once, whatever the others do. The text has to be read before the next call fails and
         // replaces it.
         EXPECT_EQ(ERR_FAILED, s.write(ch, request({0x01, 0x05})));
         EXPECT_EQ("PassThruWriteMsgs: out of memory", s.lastError());
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         EXPECT_EQ(ERR_FAILED, readOne(s, ch, m, n, 10));
         EXPECT_EQ("PassThruReadMsgs: out of memory", s.lastError());
         EXPECT_EQ(ERR_FAILED, s.api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
         EXPECT_EQ(STATUS_NOERROR, s.api.Ioctl(ch, CLEAR_RX_BUFFER, nullptr, nullptr));
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
         // The log has to name the reason too, not just the status, so that the failure can be
         // traced afterwards.
         bool logged = false;
         for (const std::string& line : s.logLines())
             logged = logged || line.find("PassThruWriteMsgs() = 7 ERR_FAILED; exception: "
                                          "PassThruWriteMsgs: out of memory") != std::string::npos;
         EXPECT_TRUE(logged);
     }},
    {"DropThenRecover", "fault drop after 2 for 2\n",
     [](Session& s, unsigned long ch) {
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
         // Requests 3 and 4 are lost and the fifth is answered again.
         EXPECT_TRUE(ask(s, ch, {0x01, 0x05}).empty());
         EXPECT_TRUE(ask(s, ch, {0x01, 0x05}).empty());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
     }},
    // Only requests of exactly that content count: other requests between
    // them change nothing.
    {"DropOneRequestByItsContent", "fault drop request 01 0C 0D after 1 times 1\n",
     [](Session& s, unsigned long ch) {
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x0C, 0x0D}).size());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x0D}).size());
         // The same PIDs in another order are a different request and do not count.
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x0D, 0x0C}).size());
         // The second request with exactly this content: the first used up "after 1", and this one
         // is dropped.
         EXPECT_TRUE(ask(s, ch, {0x01, 0x0C, 0x0D}).empty());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x0C, 0x0D}).size());
         EXPECT_EQ(2u, ask(s, ch, {0x01, 0x05}).size());
     }},
    {"UnexpectedMessageCount", "fault read_count 2 after 1 times 1\n",
     [](Session& s, unsigned long ch) {
         ASSERT_EQ(STATUS_NOERROR, s.write(ch, request({0x01, 0x05})));
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         EXPECT_EQ(STATUS_NOERROR, readOne(s, ch, m, n));
         EXPECT_EQ(1u, n);
         // The status of this read is left open, as only the reported count matters here.
         readOne(s, ch, m, n);
         EXPECT_EQ(2u, n); // asked for one
     }},
    {"DataSizeBelowFour", "ecu 7E8\nfault datasize 01 3\n",
     [](Session& s, unsigned long ch) {
         ASSERT_EQ(STATUS_NOERROR, s.write(ch, request({0x01, 0x05})));
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         ASSERT_EQ(STATUS_NOERROR, readOne(s, ch, m, n));
         // The size is smaller than the four id bytes that start every message on this protocol.
         // 7E8 answers first, so one read is enough to see the fault.
         EXPECT_EQ(3u, m.DataSize);
     }},
    {"DataSizeAboveTheMaximum", "ecu 7E8\nfault datasize * 5000\n",
     [](Session& s, unsigned long ch) {
         ASSERT_EQ(STATUS_NOERROR, s.write(ch, request({0x01, 0x05})));
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         ASSERT_EQ(STATUS_NOERROR, readOne(s, ch, m, n));
         // Only the reported size is compared and no data is read by it, because 5000 is more than
         // the Data array of a message holds.
         EXPECT_EQ(5000u, m.DataSize);
     }},
    {"WrongProtocolIdInAnAnswer", "ecu 7E9\nfault protocol_id * 5\n",
     [](Session& s, unsigned long ch) {
         ASSERT_EQ(STATUS_NOERROR, s.write(ch, request({0x01, 0x05})));
         auto msgs = s.readUntilQuiet(ch);
         // Both messages were received on the ISO 15765 channel. Only the one from 7E9 carries the
         // changed protocol id, 5, which is CAN.
         ASSERT_EQ(2u, msgs.size());
         EXPECT_EQ(unsigned(ISO15765), msgs[0].ProtocolID);
         EXPECT_EQ(unsigned(CAN), msgs[1].ProtocolID);
     }},
    {"ScriptedLastErrorText", "last_error \"Scripted device text\"\n",
     [](Session& s, unsigned long ch) {
         PASSTHRU_MSG m = {};
         unsigned long n = 0;
         // The call fails for a real reason, an empty buffer. The status stays true and only the
         // text is replaced by the scripted one.
         EXPECT_EQ(ERR_BUFFER_EMPTY, readOne(s, ch, m, n, 0));
         EXPECT_EQ("Scripted device text", s.lastError());
     }},
    {"ResponsePendingThenTheAnswer", "ecu 7E8\npending 09 1200\n",
     [](Session& s, unsigned long ch) {
         // The final answer comes 1200 ms after the pending one, so the quiet time has to be
         // longer than that gap or collecting would stop too early.
         Strings a = ask(s, ch, {0x09, 0x02}, 1500);
         ASSERT_EQ(3u, a.size());
         EXPECT_EQ("00 00 07 E8 7F 09 78", a[0]);
         // Position 0 means that the message starts with these bytes. The other ECU's answer
         // arrives while the first one is still pending.
         EXPECT_EQ(0u, a[1].find("00 00 07 E9 49 02 01"));
         EXPECT_EQ(0u, a[2].find("00 00 07 E8 49 02 01"));
     }},
    {"NegativeAnswers", "ecu 7E8\nnrc 01 12\nnrc 04 22\nnrc 08 31\necu 7E9\nnrc 01 11\n",
     [](Session& s, unsigned long ch) {
         EXPECT_EQ((Strings{"00 00 07 E8 7F 01 12", "00 00 07 E9 7F 01 11"}),
                   ask(s, ch, {0x01, 0x00}));
         EXPECT_EQ((Strings{"00 00 07 E8 7F 04 22", "00 00 07 E9 44"}), ask(s, ch, {0x04}));
         // One message only: 7E9 has no negative answer set for service 08 and stays silent.
         EXPECT_EQ((Strings{"00 00 07 E8 7F 08 31"}), ask(s, ch, {0x08, 0x01}));
         // A refused clear leaves the ECM's codes in place.
         EXPECT_EQ((Strings{"00 00 07 E8 43 02 03 01 04 20", "00 00 07 E9 43 00"}),
                   ask(s, ch, {0x03}));
     }},
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, AppearsAsScripted) {
    const FaultCase& c = GetParam();
    // The include comes first, so the lines of the case act on ECUs that already exist.
    std::string text = "include " + scenarioPath("typical-can.txt") + "\n" + c.scenario;
    // The name of the case is part of the scenario file and of the session name, which keeps the
    // cases apart.
    Session s(writeScenario(std::string("fault-") + c.name + ".txt", text),
              std::string("Fault") + c.name);
    ASSERT_EQ(STATUS_NOERROR, s.openStatus) << s.lastError();
    // Open and connect have to work before the check runs, so faults in those calls are tested
    // separately below.
    unsigned long ch = s.connectIso15765();
    ASSERT_NE(0u, ch);
    c.check(s, ch);
}

// GoogleTest takes the name from the table, so each name has to be unique and consist of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Scripted, Fault, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& i) { return i.param.name; });

TEST(FaultOpen, OpenFailsWithTheScriptedStatusAndText) {
    std::string text =
        "include " + scenarioPath("typical-can.txt") +
        "\nfault call PassThruOpen status ERR_DEVICE_NOT_CONNECTED times 1 text \"No interface\"\n";
    // The session opens the device while it is constructed, so the scripted fault hits that call
    // and its result is kept in openStatus.
    Session s(writeScenario("fault-open.txt", text), "FaultOpen");
    EXPECT_EQ(ERR_DEVICE_NOT_CONNECTED, s.openStatus);
    EXPECT_EQ("No interface", s.lastError());
    EXPECT_EQ(STATUS_NOERROR, s.api.Open(nullptr, &s.device)); // the next open works
    // The second open bypassed the session, so its stored status is brought in line with the
    // device by hand.
    s.openStatus = STATUS_NOERROR;
}

TEST(FaultOpen, AccessViolationInsideConnectAndReadVersion) {
    std::string text = "include " + scenarioPath("typical-can.txt") +
                       "\nfault call PassThruConnect access_violation times 1\n"
                       "fault call PassThruReadVersion exception C0000094\n";
    Session s(writeScenario("fault-connect.txt", text), "FaultConnect");
    ASSERT_EQ(STATUS_NOERROR, s.openStatus);
    unsigned long ch = 0;
    // Only the first connect raises. The same call succeeds further down, after the version call
    // has raised as well.
    EXPECT_EQ(DWORD(EXCEPTION_ACCESS_VIOLATION),
              callGuarded([&] { s.api.Connect(s.device, ISO15765, 0, 500000, &ch); }));
    char fw[84], dll[84], api[84];
    EXPECT_EQ(0xC0000094u, callGuarded([&] { s.api.ReadVersion(s.device, fw, dll, api); }));
    EXPECT_EQ(STATUS_NOERROR, s.api.Connect(s.device, ISO15765, 0, 500000, &ch));
    auto log = s.logLines();
    // Open, two connects and the version call give at least four lines. The raising connect is the
    // second, which shows that a call is logged even when it does not return normally.
    ASSERT_GE(log.size(), 4u);
    EXPECT_NE(std::string::npos, log[1].find("PassThruConnect("));
    EXPECT_NE(std::string::npos, log[1].find("= RAISE 0xC0000005"));
}

TEST(FaultOpen, AScenarioOverTheBoundsFailsTheOpenWithItsLine) {
    {
        // The value is the largest that fits into 32 bits unsigned. The inner block ends this
        // session before the next one opens.
        Session s(writeScenario("huge-pending.txt", "protocol iso15765\necu 7E8\n  pid 05 7B\n"
                                                    "  pending 09 4294967295\n"),
                  "HugePending");
        EXPECT_EQ(ERR_FAILED, s.openStatus);
        EXPECT_NE(std::string::npos, s.lastError().find("line 4: pending time")) << s.lastError();
    }
    std::string many = "# includes the typical car far too often\n";
    for (int i = 0; i < 100; ++i)
        many += "include " + scenarioPath("typical-can.txt") + "\n";
    Session s(writeScenario("many-includes.txt", many), "ManyIncludes");
    EXPECT_EQ(ERR_FAILED, s.openStatus);
    // typical-can.txt includes nothing: the 65th include is on line 66.
    EXPECT_NE(std::string::npos, s.lastError().find("line 66: more than 64 included files"))
        << s.lastError();
}

TEST(FaultOpen, ABrokenScenarioFailsTheOpenWithItsLine) {
    // "zz" is not a hex number. The error has to name the third line, where it stands, so that the
    // user can find it.
    Session s(writeScenario("broken.txt", "protocol iso15765\necu 7E8\n  pid zz 01\n"), "Broken");
    EXPECT_EQ(ERR_FAILED, s.openStatus);
    EXPECT_NE(std::string::npos, s.lastError().find("line 3")) << s.lastError();
}

} // namespace
