// How each protocol screens received messages: echoes, other services,
// negative responses, malformed messages and the response-period extensions.
#include "FakeJ2534.h"
#include "Iso15765Protocol.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qm8800;
using qm8800::testing::FakeJ2534;
using qm8800::testing::Hex;
using qm8800::testing::Message;
using Bytes = std::vector<unsigned char>;

// One received message and the verdict expected for it. The result and got are separate because a
// message can be handled without error and still carry no answer, as an echo does.
struct Screen {
    const char* what;
    unsigned long protocol;
    Bytes bytes;
    unsigned long rx_status;
    EnumResult result;
    bool got;
};

void Check(ObdProtocol& p, const Screen& c) {
    J1979Response response;
    // Starts as true, so an expected false must have been written by ProcessMessage and cannot be
    // left over.
    bool got = true;
    EXPECT_EQ(p.ProcessMessage(Message(c.protocol, c.bytes, c.rx_status), &response, &got),
              c.result)
        << c.what;
    EXPECT_EQ(got, c.got) << c.what;
}

TEST(ProtocolScreening, KLineAndJ1850) {
    // The protocol is 0 here because the loop fills in the right one. The request is for service
    // 0x01, so an answer must carry 0x41, the service plus 0x40, after the three header bytes;
    // 0x43 belongs to another service. An echo and a start-of-message indication give kResultOk
    // without an answer, while unusable messages give kResultIgnore.
    const Screen common[] = {
        {"echo of our request", 0, {0x68, 0x6A, 0xF1, 0x01, 0x00}, 0x01, kResultOk, false},
        {"start of message", 0, {0x48, 0x6B}, 0x02, kResultOk, false},
        {"too short", 0, {0x48, 0x6B, 0x10}, 0, kResultIgnore, false},
        {"another service", 0, {0x48, 0x6B, 0x10, 0x43, 0x01, 0x33}, 0, kResultIgnore, false},
        {"positive", 0, {0x48, 0x6B, 0x10, 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}, 0, kResultOk, true},
    };
    for (int kind : {1, 2, 3, 4}) {
        FakeJ2534 fake;
        auto p = CreateProtocol(kind, 0, 10400, fake);
        p->StartResponsePeriod(0x01);
        // Takes a copy, so that setting the protocol does not alter the shared table for the next
        // kind.
        for (Screen c : common) {
            c.protocol = p->GetJ2534ProtocolId();
            Check(*p, c);
        }
        // The bytes would make a good answer; just the protocol number differs, which shows that
        // it is checked as well.
        Check(*p, {"wrong protocol", 6, {0x48, 0x6B, 0x10, 0x41, 0x00}, 0, kResultIgnore, false});
        // J1850 and ISO 9141 never report negative responses.
        if (kind != 4)
            Check(*p, {"negative response",
                       p->GetJ2534ProtocolId(),
                       {0x48, 0x6B, 0x10, 0x7F, 0x01, 0x12},
                       0,
                       kResultIgnore,
                       false});
    }
}

TEST(ProtocolScreening, PositiveResponseCarriesEcuAndData) {
    FakeJ2534 fake;
    auto p = CreateProtocol(3, 0, 10400, fake);
    p->StartResponsePeriod(0x01);
    J1979Response response;
    bool got = false;
    ASSERT_EQ(p->ProcessMessage(Message(ISO9141, {0x48, 0x6B, 0x10, 0x41, 0x0C, 0x1A, 0xF8}),
                                &response, &got),
              kResultOk);
    EXPECT_TRUE(got);
    // The third header byte, 0x10, names the sender. The data handed on starts at the service
    // byte, so the header is gone and four bytes remain.
    EXPECT_EQ(response.ecu_id, 0x10u);
    EXPECT_EQ(Hex(response.data.data(), response.length), "41 0C 1A F8");
}

TEST(ProtocolScreening, Iso14230NegativeResponses) {
    const struct {
        unsigned char code;
        EnumResult result;
    } cases[] = {{0x10, kResultWriteFailed},
                 {0x21, kResultWriteFailed},
                 {0x11, kResultNotSupported},
                 {0x12, kResultNotSupported},
                 {0x22, kResultConditionsNotCorrect},
                 {0x31, kResultIgnore},
                 {0x78, kResultIgnore}}; // response pending outside mode $09
    // Each code gets a new protocol object, so that an extension or state from one response cannot
    // affect the next.
    for (const auto& c : cases) {
        FakeJ2534 fake;
        auto p = CreateProtocol(4, 1, 10400, fake);
        p->StartResponsePeriod(0x04);
        J1979Response response;
        bool got = true;
        EXPECT_EQ(p->ProcessMessage(Message(ISO14230, {0x83, 0xF1, 0x11, 0x7F, 0x04, c.code}),
                                    &response, &got),
                  c.result)
            << int(c.code);
        EXPECT_FALSE(got);
        // The sender is filled in only for responses that count; for ignored ones the response is
        // not looked at.
        if (c.result != kResultIgnore)
            EXPECT_EQ(response.ecu_id, 0x11u);
        // The same extension of 3000 ms is expected after each code, also after the ignored ones.
        EXPECT_EQ(p->CurrentExtension(), 3000u);
    }
}

TEST(ProtocolScreening, Iso14230ResponsePendingInModeNine) {
    FakeJ2534 fake;
    auto p = CreateProtocol(4, 1, 10400, fake);
    p->StartResponsePeriod(0x09);
    EXPECT_EQ(p->RemainingResponseTime(), 255u);
    J1979Response response;
    bool got = true;
    // The clock moves 200 ms into a window of 255. The expected 30255 is 30000 plus a full 255, so
    // the wait starts anew at the pending message; counted from the request, just 30055 would
    // remain.
    fake.now += 200;
    EXPECT_EQ(
        p->ProcessMessage(Message(ISO14230, {0x83, 0xF1, 0x11, 0x7F, 0x09, 0x78}), &response, &got),
        kResultOk);
    EXPECT_FALSE(got);
    // 30 s after the last message.
    EXPECT_EQ(p->RemainingResponseTime(), 30255u);
}

// These messages start with a four-byte CAN ID instead of a three-byte header. An ECU may refuse
// with 7F, the requested service and a code; a refusal that names service 0x03 does not belong to
// this request and is ignored. Code 0x31 counts as a failed write here, though ISO 14230 ignores
// it.
TEST(ProtocolScreening, Iso15765) {
    FakeJ2534 fake;
    auto p = CreateProtocol(5, 0, 500000, fake);
    p->StartResponsePeriod(0x01);
    const Screen cases[] = {
        {"wrong protocol", 5, {0, 0, 7, 0xE8, 0x41, 0x00}, 0, kResultIgnore, false},
        {"echo", 6, {0, 0, 7, 0xDF, 0x01, 0x00}, 0x01, kResultOk, false},
        {"too short", 6, {0, 0, 7}, 0, kResultIgnore, false},
        {"too long", 6, Bytes(4100, 0), 0, kResultIgnore, false},
        {"another service", 6, {0, 0, 7, 0xE8, 0x43, 0x00}, 0, kResultIgnore, false},
        {"busy", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x21}, 0, kResultWriteFailed, false},
        {"not supported", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x11}, 0, kResultNotSupported, false},
        {"invalid format", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x12}, 0, kResultNotSupported, false},
        {"conditions", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x22}, 0, kResultConditionsNotCorrect, false},
        {"other code", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x31}, 0, kResultWriteFailed, false},
        {"pending outside 4/9", 6, {0, 0, 7, 0xE8, 0x7F, 0x01, 0x78}, 0, kResultIgnore, false},
        {"other mode rejected", 6, {0, 0, 7, 0xE8, 0x7F, 0x03, 0x11}, 0, kResultIgnore, false},
        {"positive", 6, {0, 0, 7, 0xE8, 0x41, 0x00, 0xBE}, 0, kResultOk, true},
    };
    for (const auto& c : cases)
        Check(*p, c);
    J1979Response response;
    bool got = false;
    p->ProcessMessage(Message(ISO15765, {0x18, 0xDA, 0xF1, 0x10, 0x41, 0x0D, 0x20}), &response,
                      &got);
    // All four ID bytes form the ECU number, highest byte first, so 18 DA F1 10 gives 0x18DAF110
    // and not just the address 0x10.
    EXPECT_EQ(response.ecu_id, 0x18DAF110u);
    EXPECT_EQ(Hex(response.data.data(), response.length), "41 0D 20");
    // The longest message the protocol carries is taken whole.
    p->StartResponsePeriod(0x09);
    // Four ID bytes and 4095 data bytes make 4099, the largest size accepted; the table above
    // refuses 4100. The service byte 0x49 fits the new request for 0x09.
    Bytes longest(4099, 0x5A);
    longest[0] = longest[1] = 0;
    longest[2] = 0x07;
    longest[3] = 0xE8;
    longest[4] = 0x49;
    // Reset because the previous call may have left it true, which would hide a missing answer
    // here.
    got = false;
    EXPECT_EQ(p->ProcessMessage(Message(ISO15765, longest), &response, &got), kResultOk);
    EXPECT_TRUE(got);
    EXPECT_EQ(response.length, 4095u);
    // The last data byte is looked at, so a copy that stops early would be noticed.
    EXPECT_EQ(response.data[4094], 0x5A);
}

TEST(ProtocolScreening, Iso15765FirstFrameExtendsUntilTheMessageArrived) {
    FakeJ2534 fake;
    auto p = CreateProtocol(5, 0, 500000, fake);
    p->StartResponsePeriod(0x09);
    J1979Response response;
    bool got = true;
    // A message with an ID but no data and RxStatus 0x02 announces that a longer transfer has
    // begun. It is no answer yet, but it must lengthen the wait.
    EXPECT_EQ(p->ProcessMessage(Message(ISO15765, {0, 0, 7, 0xE8}, 0x02), &response, &got),
              kResultOk);
    EXPECT_FALSE(got);
    // The longest ISO 15765-2 message (586 frames a millisecond apart) and P2*.
    EXPECT_EQ(p->CurrentExtension(), 5586u);
    Bytes vin = {0, 0, 7, 0xE8, 0x49, 0x02, 0x01};
    // Three bytes of service, type and count are followed by 17 characters, so the data is 20
    // bytes long after the ID.
    vin.resize(4 + 20, '1');
    EXPECT_EQ(p->ProcessMessage(Message(ISO15765, vin), &response, &got), kResultOk);
    EXPECT_TRUE(got);
    EXPECT_EQ(p->CurrentExtension(), 0u); // back to the pending extension: none
}

TEST(ProtocolScreening, Iso15765ImpossibleLengthEndsThatEcusWaitAtOnce) {
    FakeJ2534 fake;
    auto p = CreateProtocol(5, 0, 500000, fake);
    p->StartResponsePeriod(0x06);
    J1979Response response;
    bool got = true;
    // Both ECUs begin a transfer, so the extension depends on two open answers. Ending one must
    // not cut the other's wait short.
    for (std::uint8_t ecu : {0xE8, 0xE9})
        ASSERT_EQ(p->ProcessMessage(Message(ISO15765, {0, 0, 7, ecu}, 0x02), &response, &got),
                  kResultOk);
    // 7E8's message claims more bytes than ISO 15765 can carry: its answer is
    // over, malformed; 7E9's transfer still holds the longer wait.
    PASSTHRU_MSG huge = Message(ISO15765, {0, 0, 7, 0xE8, 0x46, 0x00});
    // Only the length field is raised; Message copied six bytes. The length therefore has to be
    // checked before any data is copied.
    huge.DataSize = 5000;
    EXPECT_EQ(p->ProcessMessage(huge, &response, &got), kResultIgnore);
    EXPECT_FALSE(got);
    EXPECT_EQ(p->CurrentExtension(), 5586u);
    Bytes mids = {0, 0, 7, 0xE9, 0x46, 0x00, 0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(p->ProcessMessage(Message(ISO15765, mids), &response, &got), kResultOk);
    EXPECT_TRUE(got);
    // With 7E9's answer complete no transfer is open, so the extension ends.
    EXPECT_EQ(p->CurrentExtension(), 0u);
    const std::vector<std::wstring> log = fake.LogTexts();
    // Each line may stand anywhere in the log. A failure prints the length of the missing text,
    // which tells the two apart: 37 for the first and 36 for the second.
    for (const wchar_t* line :
         {L"Invalid response message length: 5000", L"Malformed answer of ECU $7E8 dropped"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << std::wstring(line).size();
}

TEST(ProtocolScreening, Iso15765PendingEcuThenAnswer) {
    FakeJ2534 fake;
    auto p = CreateProtocol(5, 0, 500000, fake);
    p->StartResponsePeriod(0x04);
    J1979Response response;
    bool got = true;
    EXPECT_EQ(
        p->ProcessMessage(Message(ISO15765, {0, 0, 7, 0xE8, 0x7F, 0x04, 0x78}), &response, &got),
        kResultOk);
    EXPECT_FALSE(got);
    // The pending response adds 30000 ms to the base of 250. The clock does not move in this test,
    // so once the real answer has come, exactly the 250 remain.
    EXPECT_EQ(p->CurrentExtension(), 30000u);
    EXPECT_EQ(p->RemainingResponseTime(), 30250u);
    EXPECT_EQ(p->ProcessMessage(Message(ISO15765, {0, 0, 7, 0xE8, 0x44}), &response, &got),
              kResultOk);
    EXPECT_TRUE(got);
    EXPECT_EQ(p->CurrentExtension(), 0u);
    EXPECT_EQ(p->RemainingResponseTime(), 250u);
}

TEST(ProtocolScreening, Probe29BitFindsEcusAndSetsTheirFilters) {
    FakeJ2534 fake;
    // Uses the class itself instead of CreateProtocol, because the probe and its address list are
    // called directly.
    Iso15765Protocol p(fake, 500000, Iso15765Protocol::kOption29Bit);
    fake.AddRead(
        Message(CAN, {0x18, 0xDA, 0xF1, 0x10, 0x06, 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13, 0x00}));
    fake.AddRead(Message(CAN, {0x18, 0xDA, 0xF1, 0x1E, 0x06})); // no service id byte
    // Comes after the unusable frame to show that the probe skips that one and reads on.
    fake.AddRead(Message(CAN, {0x18, 0xDA, 0xF1, 0x18, 0x06, 0x41, 0x00, 0x80, 0, 0, 1, 0}));
    fake.AddEmptyRead(ERR_BUFFER_EMPTY);
    EXPECT_EQ(p.ProbeEcus(), 0);
    EXPECT_EQ(p.ProbedAddresses(), (std::vector<std::uint8_t>{0x10, 0x18}));
    // The order matters: the filter must be in place and old messages gone before the request is
    // sent, or answers could be lost or mixed with stale ones. The mask leaves the last ID byte
    // open, so any ECU address gets through. Four reads are three frames and the empty one that
    // ends the loop. Clearing the filters last leaves room for the final ones.
    const std::vector<std::string> probe = {
        "Ioctl CLEAR_MSG_FILTERS",
        "StartMsgFilter type=1 proto=5 tx=100 mask=FF FF FF 00 pattern=18 DA F1 00",
        "Ioctl CLEAR_RX_BUFFER",
        "WriteMsgs proto=5 tx=100 data=18 DB 33 F1 02 01 00 00 00 00 00 00 count=1 timeout=500",
        "ReadMsgs timeout=500",
        "ReadMsgs timeout=500",
        "ReadMsgs timeout=500",
        "ReadMsgs timeout=500",
        "Ioctl CLEAR_MSG_FILTERS"};
    EXPECT_EQ(fake.calls, probe);
    EXPECT_EQ(fake.LogTexts().back(), L"29-bit ECUs reporting: 10 18");
    // Forgets the probe's calls, so that the next comparison covers InitializeChannel alone.
    fake.calls.clear();
    EXPECT_EQ(p.InitializeChannel(), 0);
    // Each address found gets its own flow-control filter. The flow ID swaps the last two bytes of
    // the pattern: answers come from 10 to F1, flow control goes from F1 to 10.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{
                  "StartMsgFilter type=3 proto=6 tx=140 mask=FF FF FF FF pattern=18 DA F1 10 "
                  "flow=18 DA 10 F1",
                  "StartMsgFilter type=3 proto=6 tx=140 mask=FF FF FF FF pattern=18 DA F1 18 "
                  "flow=18 DA 18 F1"}));
}

TEST(ProtocolScreening, Probe29BitWithoutAnswersLeavesNoFilters) {
    FakeJ2534 fake;
    Iso15765Protocol p(fake, 250000, Iso15765Protocol::kOption29Bit);
    fake.AddEmptyRead(ERR_BUFFER_EMPTY);
    // Silence is reported as a time-out, and the probe's filter is removed all the same.
    EXPECT_EQ(p.ProbeEcus(), ERR_TIMEOUT);
    EXPECT_EQ(fake.calls.back(), "Ioctl CLEAR_MSG_FILTERS");
    FakeJ2534 raising;
    Iso15765Protocol q(raising, 250000, Iso15765Protocol::kOption29Bit);
    // Makes the write itself fail. The filter was set before it, so this early exit has to clear
    // the filters too.
    raising.write_status = J2534Calls::kException;
    EXPECT_EQ(q.ProbeEcus(), 7);
    EXPECT_EQ(raising.calls.back(), "Ioctl CLEAR_MSG_FILTERS");
}

} // namespace
