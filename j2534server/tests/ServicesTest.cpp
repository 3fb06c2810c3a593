// Service classes fed with raw answers: what they store and how they judge
// an answer cycle.
#include "DtcServices.h"
#include "Mode01Services.h"
#include "Mode09Services.h"

#include <gtest/gtest.h>

namespace {

using namespace qm8800;

J1979Response Answer(std::uint32_t ecu, std::vector<std::uint8_t> bytes) {
    J1979Response r;
    r.Assign(ecu, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return r;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto hold = link_->store.Hold();
        link_->store.AddEcu(0x7E8);
    }
    EcuRecord& Ecu() { return *link_->store.FindEcu(0x7E8); }
    J1979Request Start(ServiceRequest& service, unsigned long protocol) {
        J1979Request request;
        request.Init(protocol);
        EXPECT_TRUE(service.BuildRequest(&request));
        return request;
    }
    std::shared_ptr<EngineLink> link_ = std::make_shared<EngineLink>();
};

TEST_F(ServicesTest, CanDtcAnswerTakesExactlyCountCodes) {
    DtcRequest dtcs(link_, 0x03);
    J1979Request request = Start(dtcs, ISO15765);
    EXPECT_EQ(request.Length(), 2u); // 01 01 first
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x41, 0x01, 0x82, 0x07, 0x65, 0x00})),
              kResultNoResponse);
    bool more = false;
    ASSERT_EQ(dtcs.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    EXPECT_EQ(request.Bytes()[0], 0x03);
    // Count 1, then padding that must not become codes.
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x43, 0x01, 0x01, 0x33, 0x04, 0x20, 0xAA, 0xAA})),
              kResultNoResponse);
    EXPECT_EQ(Ecu().stored_dtcs, (std::vector<std::uint16_t>{0x0133}));
    // A count its message cannot hold stores nothing.
    DtcRequest pending(link_, 0x07);
    Start(pending, ISO15765);
    pending.ParseResponse(Answer(0x7E8, {0x47, 0x02, 0x01, 0x33}));
    EXPECT_TRUE(Ecu().pending_dtcs.empty());
}

TEST_F(ServicesTest, KLineDtcMessagesCarryThreeCodesWithFill) {
    DtcRequest dtcs(link_, 0x07);
    Start(dtcs, ISO9141);
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x33, 0x04, 0x20, 0x03, 0x01})),
              kResultOk);
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x71, 0x00, 0x00, 0x00, 0x00})),
              kResultOk);
    EXPECT_EQ(Ecu().pending_dtcs, (std::vector<std::uint16_t>{0x0133, 0x0420, 0x0301, 0x0171}));
    EXPECT_EQ(dtcs.ParseResponse(Answer(0x7E8, {0x47, 0x01, 0x33})), kResultBadMessageCount);
}

TEST_F(ServicesTest, BankLayoutChangesLaterPidLengths) {
    {
        auto hold = link_->store.Hold();
        Ecu().supported_pids = {0x06, 0x1D};
    }
    PidValuesRequest values(link_, {0x1D, 0x06});
    Start(values, ISO15765);
    values.ParseResponse(Answer(0x7E8, {0x41, 0x1D, 0x30, 0x06, 0x80, 0x7F}));
    EXPECT_TRUE(Ecu().pid_valid[0x06]);
    EXPECT_EQ(Ecu().pid_values[0x06][0], 0x80);
    EXPECT_EQ(Ecu().pid_values[0x06][1], 0x7F); // two bytes after $1D said banks 1 and 3
}

TEST_F(ServicesTest, SupportedPidsSkipRangeNumbersAndAskForMore) {
    SupportedPidsRequest pids(link_);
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
    EXPECT_TRUE(Ecu().supported_pids_valid);
}

TEST_F(ServicesTest, KLineVinInFiveMessagesWithFillBytes) {
    InfoValuesRequest info(link_, {kInfoVin});
    J1979Request request = Start(info, ISO9141);
    EXPECT_EQ(request.Bytes()[1], 0x01); // message count first
    EXPECT_EQ(info.ParseResponse(Answer(0x7E8, {0x49, 0x01, 0x05})), kResultNoResponse);
    bool more = false;
    ASSERT_EQ(info.Continue(&more, &request), kResultOk);
    ASSERT_TRUE(more);
    EXPECT_EQ(request.Bytes()[1], 0x02);
    const char* vin = "1KV0A1B29A1234567";
    info.ParseResponse(Answer(0x7E8, {0x49, 0x02, 0x01, 0, 0, 0, std::uint8_t(vin[0])}));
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
    InfoValuesRequest info(link_, {kInfoIpt});
    Start(info, ISO15765);
    std::vector<std::uint8_t> twenty = {0x49, 0x08, 20};
    twenty.resize(43, 0x11);
    info.ParseResponse(Answer(0x7E8, twenty));
    EXPECT_TRUE(link_->supports_20_element_ipt);
    std::vector<std::uint8_t> sixteen = {0x49, 0x08, 16};
    sixteen.resize(35, 0x22);
    info.ParseResponse(Answer(0x7E8, sixteen));
    EXPECT_FALSE(link_->supports_20_element_ipt);
    EXPECT_EQ(Ecu().ipt[31], 0x22);
    EXPECT_EQ(Ecu().ipt[32], 0x00);
    // Too short to hold the counters: dropped, nothing read past its end.
    EXPECT_EQ(info.ParseResponse(Answer(0x7E8, {0x49, 0x08, 16, 0x01, 0x02})),
              kResultBadMessageCount);
}

} // namespace
