// Service classes fed with raw answers: what they store and how they judge
// an answer cycle.
#include "DtcServices.h"
#include "Mode01Services.h"
#include "Mode09Services.h"
#include "TestServices.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace qm8800;

// The bytes start with the service byte of the answer, which is the request mode plus 0x40: 0x43
// answers mode 03.
J1979Response Answer(std::uint32_t ecu, std::vector<std::uint8_t> bytes) {
    J1979Response r;
    r.Assign(ecu, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return r;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hold needs a name to last until SetUp returns; an unnamed temporary would be
        // released before AddEcu runs.
        auto hold = m_link->store.Hold();
        m_link->store.AddEcu(0x7E8);
    }
    // Dereferences the lookup without a check, so it relies on SetUp having added this ECU.
    EcuRecord& Ecu() { return *m_link->store.FindEcu(0x7E8); }
    // Init has to come before BuildRequest, because the protocol decides the form of the request:
    // the CAN code request starts with 01 01, and supported PIDs are asked six ranges at a time on
    // CAN but one at a time on ISO 9141.
    J1979Request Start(ServiceRequest& service, unsigned long protocol) {
        J1979Request request;
        request.Init(protocol);
        EXPECT_TRUE(service.BuildRequest(&request));
        return request;
    }
    std::shared_ptr<EngineLink> m_link = std::make_shared<EngineLink>();
};

TEST_F(ServicesTest, CanDtcAnswerTakesExactlyCountCodes) {
    DtcRequest dtcs(m_link, 0x03);
    J1979Request request = Start(dtcs, ISO15765);
    EXPECT_EQ(request.Length(), 2u); // 01 01 first
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x41, 0x01, 0x82, 0x07, 0x65, 0x00})),
              kResultNoResponse);
    bool more = false;
    // The mode 01 answer only leads on to the real code request. Its 0x82 carries a count of 2,
    // yet the number of codes kept below comes from the count byte of the 43 message.
    ASSERT_EQ(dtcs.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    EXPECT_EQ(request.Bytes()[0], 0x03);
    // Count 1, then padding that must not become codes.
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x43, 0x01, 0x01, 0x33, 0x04, 0x20, 0xAA, 0xAA})),
              kResultNoResponse);
    EXPECT_EQ(Ecu().stored_dtcs, (std::vector<std::uint16_t>{0x0133}));
    // A count its message cannot hold stores nothing.
    DtcRequest pending(m_link, 0x07);
    Start(pending, ISO15765);
    // Two codes need four bytes and only two follow. Even the complete code 0133 is not kept,
    // because the count is judged before anything is stored.
    pending.ParseResponse(Answer(0x7E8, {0x47, 0x02, 0x01, 0x33}));
    EXPECT_TRUE(Ecu().pending_dtcs.empty());
}

TEST_F(ServicesTest, KLineDtcMessagesCarryThreeCodesWithFill) {
    DtcRequest dtcs(m_link, 0x07);
    Start(dtcs, ISO9141);
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x33, 0x04, 0x20, 0x03, 0x01})),
              kResultOk);
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x71, 0x00, 0x00, 0x00, 0x00})),
              kResultOk);
    // There is no count byte here: three two-byte codes follow 47, and 00 00 is fill. The first
    // message gives three codes and the second adds only 0171, so codes accumulate over messages.
    EXPECT_EQ(Ecu().pending_dtcs, (std::vector<std::uint16_t>{0x0133, 0x0420, 0x0301, 0x0171}));
    // A message too short for its codes is dropped; the codes so far stay.
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x33})), kResultOk);
    EXPECT_EQ(Ecu().pending_dtcs.size(), 4u);
}

TEST_F(ServicesTest, AnswersOfAnEarlierRequestAreNotTaken) {
    SupportedPidsRequest pids(m_link);
    J1979Request request = Start(pids, ISO15765);
    // The scan's 41 00 answer, late: it announces $20, which this request asked.
    EXPECT_EQ(pids.ParseResponse(Answer(0x7E8, {0x41, 0x00, 0xBE, 0x3F, 0xA8, 0x13})), kResultOk);
    EXPECT_TRUE(Ecu().supported_pids.empty());
    EXPECT_FALSE(Ecu().answered);
    // 80 in the first byte stands for the range number plus one, so the records give 01 and 21.
    // The refused answer returned kResultOk and this accepted one does not, so kResultOk must not
    // be read as "data stored".
    EXPECT_EQ(
        pids.ParseResponse(Answer(0x7E8, {0x41, 0x00, 0x80, 0, 0, 0x01, 0x20, 0x80, 0, 0, 0})),
        kResultNoResponse);
    EXPECT_EQ(Ecu().supported_pids, (ByteList{0x01, 0x21}));

    PidValuesRequest values(m_link, {0x0C, 0x0D});
    Start(values, ISO15765);
    // A late answer of PIDs not in this request marks nothing.
    EXPECT_EQ(values.ParseResponse(Answer(0x7E8, {0x41, 0x05, 0x7B})), kResultOk);
    EXPECT_FALSE(Ecu().answered);
}

TEST_F(ServicesTest, APartialValuesPassSucceeds) {
    {
        auto hold = m_link->store.Hold();
        Ecu().supported_pids = {0x05, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x5B};
    }
    // Seven PIDs need two CAN requests, since one carries six: 05 to 10 go first and 5B is left
    // for Continue.
    PidValuesRequest values(m_link, {0x05, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x5B});
    J1979Request request = Start(values, ISO15765);
    EXPECT_EQ(values.ParseResponse(Answer(0x7E8, {0x41, 0x05, 0x7B, 0x0C, 0x1A, 0xF8})),
              kResultNoResponse);
    bool more = false;
    ASSERT_EQ(values.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more); // 5B alone, listed but never answered
    // Nothing answered the 5B request, yet the pass is still a success because PID 05 and 0C
    // arrived earlier. The result is judged over the whole pass, not per request.
    ASSERT_EQ(values.Continue(&more, &request), kResultOk);
    EXPECT_FALSE(more);
    EXPECT_TRUE(Ecu().pid_valid[0x05]);
    EXPECT_FALSE(Ecu().pid_valid[0x5B]);
    // Nothing answered at all: the pass fails.
    PidValuesRequest silent(m_link, {0x05});
    request = Start(silent, ISO15765);
    EXPECT_EQ(silent.Continue(&more, &request), kResultNoResponse);
}

TEST_F(ServicesTest, BankLayoutChangesLaterPidLengths) {
    {
        auto hold = m_link->store.Hold();
        Ecu().supported_pids = {0x06, 0x1D};
    }
    PidValuesRequest values(m_link, {0x1D, 0x06});
    Start(values, ISO15765);
    // The order matters: $1D must be stored before $06 is measured. With the old length of one
    // byte, 0x7F would be taken for the next PID instead of the second value of $06.
    values.ParseResponse(Answer(0x7E8, {0x41, 0x1D, 0x30, 0x06, 0x80, 0x7F}));
    EXPECT_TRUE(Ecu().pid_valid[0x06]);
    EXPECT_EQ(Ecu().pid_values[0x06][0], 0x80);
    EXPECT_EQ(Ecu().pid_values[0x06][1], 0x7F); // two bytes after $1D said banks 1 and 3
}

TEST_F(ServicesTest, SupportedPidsSkipRangeNumbersAndAskForMore) {
    SupportedPidsRequest pids(m_link);
    J1979Request request = Start(pids, ISO9141);
    // $00 bitmap: PIDs 01, 05 and the next-range bit.
    EXPECT_EQ(pids.ParseResponse(Answer(0x7E8, {0x41, 0x00, 0x88, 0x00, 0x00, 0x01})),
              kResultNoResponse);
    bool more = false;
    ASSERT_EQ(pids.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    EXPECT_EQ(request.Bytes()[1], 0x20);
    EXPECT_EQ(Ecu().supported_pids, (ByteList{0x01, 0x05}));
    EXPECT_EQ(pids.ParseResponse(Answer(0x7E8, {0x41, 0x20, 0x80, 0x00, 0x00, 0x00})),
              kResultNoResponse);
    ASSERT_EQ(pids.Continue(&more, &request), kResultOk);
    EXPECT_FALSE(more);
    EXPECT_EQ(Ecu().supported_pids, (ByteList{0x01, 0x05, 0x21}));
    // The second bitmap has its last bit clear, which ends the walk. The flag is checked only now,
    // when the list is complete.
    EXPECT_TRUE(Ecu().supported_pids_valid);
}

TEST_F(ServicesTest, KLineVinInFiveMessagesWithFillBytes) {
    InfoValuesRequest info(m_link, {kInfoVin});
    J1979Request request = Start(info, ISO9141);
    EXPECT_EQ(request.Bytes()[1], 0x01); // message count first
    EXPECT_EQ(info.ParseResponse(Answer(0x7E8, {0x49, 0x01, 0x05})), kResultNoResponse);
    bool more = false;
    ASSERT_EQ(info.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    EXPECT_EQ(request.Bytes()[1], 0x02);
    const char* vin = "1KV0A1B29A1234567";
    // A VIN has 17 characters and five messages of four bytes hold 20, so the first message starts
    // with three zero fill bytes and carries a single character.
    info.ParseResponse(Answer(0x7E8, {0x49, 0x02, 0x01, 0, 0, 0, std::uint8_t(vin[0])}));
    // Round m is message m + 2 and takes characters 1 + 4m to 4 + 4m; the last round covers 13 to
    // 16.
    for (int m = 0; m < 4; ++m) {
        std::vector<std::uint8_t> bytes = {0x49, 0x02, std::uint8_t(m + 2)};
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(vin[1 + 4 * m + i]));
        info.ParseResponse(Answer(0x7E8, bytes));
    }
    std::wstring text;
    ASSERT_TRUE(Ecu().GetVinText(&text));
    EXPECT_EQ(text, L"1KV0A1B29A1234567");
}

TEST_F(ServicesTest, CanIptFormsAndTruncatedAnswers) {
    InfoValuesRequest info(m_link, {kInfoIpt});
    Start(info, ISO15765);
    // Each counter takes two bytes after the three leading ones: 3 + 2 * 20 = 43 bytes here, and 3
    // + 2 * 16 = 35 for the shorter form.
    std::vector<std::uint8_t> twenty = {0x49, 0x08, 20};
    twenty.resize(43, 0x11);
    info.ParseResponse(Answer(0x7E8, twenty));
    EXPECT_TRUE(m_link->supports_20_element_ipt);
    std::vector<std::uint8_t> sixteen = {0x49, 0x08, 16};
    sixteen.resize(35, 0x22);
    info.ParseResponse(Answer(0x7E8, sixteen));
    // The flag follows the latest answer, so the 16-counter form takes back what the 20-counter
    // form set.
    EXPECT_FALSE(m_link->supports_20_element_ipt);
    EXPECT_EQ(Ecu().ipt[31], 0x22);
    // Sixteen counters end at byte 31. The longer answer had put 0x11 in byte 32, so storing the
    // shorter one must also clear the tail.
    EXPECT_EQ(Ecu().ipt[32], 0x00);
    // Too short to hold the counters: dropped, nothing read past its end; the
    // ECU has answered and the other ECUs' answers still count.
    EXPECT_EQ(info.ParseResponse(Answer(0x7E8, {0x49, 0x08, 16, 0x01, 0x02})), kResultNoResponse);
}

// The three walks over supported-id ranges on CAN: six ranges asked at once,
// then the rest; records outside the asked ranges and too many records.
struct RangeWalkCase {
    const char* name;
    std::function<std::unique_ptr<ServiceRequest>(std::shared_ptr<EngineLink>)> make;
    std::uint8_t answer;
    // Pointers to members let one test body check whichever list and flag the service fills, as in
    // Ecu().*c.ids.
    ByteList EcuRecord::*ids;
    bool EcuRecord::*valid;
};

class RangeWalkTest : public ServicesTest, public ::testing::WithParamInterface<RangeWalkCase> {};

TEST_P(RangeWalkTest, CanAsksSixRangesThenTheLastTwo) {
    const RangeWalkCase& c = GetParam();
    auto service = c.make(m_link);
    J1979Request request = Start(*service, ISO15765);
    // Skips byte 0, the mode; the rest of the request is the range numbers.
    EXPECT_EQ(ByteList(request.Bytes() + 1, request.Bytes() + request.Length()),
              (ByteList{0x00, 0x20, 0x40, 0x60, 0x80, 0xA0}));
    // Ids 01 and A1, and the next-range bit after A0.
    EXPECT_EQ(service->ParseResponse(
                  Answer(0x7E8, {c.answer, 0x00, 0x80, 0, 0, 0x01, 0xA0, 0x80, 0, 0, 0x01})),
              kResultNoResponse);
    bool more = false;
    // Ranges 20 to 80 were asked but got no record, and that does not stop the walk: the last bit
    // of the A0 record is what leads to C0.
    ASSERT_EQ(service->Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    // E0 is asked together with C0 although no ECU has announced it yet.
    EXPECT_EQ(ByteList(request.Bytes() + 1, request.Bytes() + request.Length()),
              (ByteList{0xC0, 0xE0}));
    // A record below the asked ranges ends the message: nothing of it is kept.
    EXPECT_EQ(service->ParseResponse(Answer(0x7E8, {c.answer, 0xA0, 0xFF, 0xFF, 0xFF, 0xFF})),
              kResultOk);
    // Seven records where two ranges were asked.
    std::vector<std::uint8_t> seven = {c.answer};
    for (int r = 0; r < 7; ++r)
        seven.insert(seven.end(), {0xC0, 0, 0, 0, 0});
    // Too many records give a result of their own, but the request stays usable: the valid C0
    // answer that follows is still accepted.
    EXPECT_EQ(service->ParseResponse(Answer(0x7E8, seven)), kResultBadMessageCount);
    EXPECT_EQ(service->ParseResponse(Answer(0x7E8, {c.answer, 0xC0, 0x80, 0, 0, 0})),
              kResultNoResponse);
    ASSERT_EQ(service->Continue(&more, &request), kResultOk);
    EXPECT_FALSE(more);
    // Ids from both requests end up in one list, in ascending order: 01 and A1 from the first, C1
    // from the second.
    EXPECT_EQ(Ecu().*c.ids, (ByteList{0x01, 0xA1, 0xC1}));
    EXPECT_TRUE(Ecu().*c.valid);
}

// Adding a service with the same range walk takes one more entry here. The name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, RangeWalkTest,
    ::testing::Values(
        RangeWalkCase{"SupportedPids",
                      [](auto link) { return std::make_unique<SupportedPidsRequest>(link); }, 0x41,
                      &EcuRecord::supported_pids, &EcuRecord::supported_pids_valid},
        RangeWalkCase{"MonitorTids",
                      [](auto link) { return std::make_unique<MonitorTidsRequest>(link); }, 0x46,
                      &EcuRecord::monitor_tids, &EcuRecord::monitor_tids_valid},
        RangeWalkCase{"InfoTypes",
                      [](auto link) { return std::make_unique<InfoTypesRequest>(link); }, 0x49,
                      &EcuRecord::info_types, &EcuRecord::info_types_valid}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
