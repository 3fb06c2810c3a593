/*
 * Exercises the protocol objects that CreateProtocol builds from a kind, an option and a baud
 * rate, using a fake J2534 device in place of a real one. The fake records driver calls as text,
 * returns the status codes a test sets and supplies the clock. Most tests are tables whose rows
 * each get a fresh fake, so calls from one row cannot leak into the next. The remaining tests
 * cover status texts, filter clearing on destruction and the codes returned when a driver call
 * fails.
 */
#include "FakeJ2534.h"
#include "Iso15765Protocol.h"

#include <gtest/gtest.h>

namespace {

using namespace qm8800;
using qm8800::testing::FakeJ2534;
using qm8800::testing::Hex;
using qm8800::testing::Message;
using Calls = std::vector<std::string>;

// Arguments for CreateProtocol. The option selects a variant within a kind: for kind 4, 0 is the
// 5-baud init and 1 the fast init; for kind 5, 0 is 11-bit and 2 is 29-bit CAN.
struct Entry {
    int kind, option;
    unsigned long baud;
};

// Mask FE ignores the lowest bit of the second byte, so the pattern 6A lets 6B through as well.
// Shared replaces the %d by text search, not by printf.
const std::string kSharedFilter =
    "StartMsgFilter type=1 proto=%d tx=0 mask=00 FE 00 pattern=00 6A 00";

std::string Shared(int proto) {
    std::string s = kSharedFilter;
    return s.replace(s.find("%d"), 2, std::to_string(proto));
}

// Pairs each 11-bit response ID with the request ID eight below it: i = 2 gives pattern 07 EA and
// flow 07 E2. With i from 0 to 7 this covers 7E8 to 7EF.
std::string CanFlow(int i) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "StartMsgFilter type=3 proto=6 tx=40 mask=FF FF FF FF pattern=00 00 07 %02X "
                  "flow=00 00 07 %02X",
                  0xE8 + i, 0xE0 + i);
    return buf;
}

TEST(ObdProtocol, EachProtocolInitialisesItsChannel) {
    const struct {
        Entry entry;
        Calls expected;
    } cases[] = {
        {{1, 0, 10400}, {Shared(1)}},
        {{2, 0, 41600},
         {"Ioctl SET_CONFIG 4=241", "Ioctl ADD_TO_FUNCT_MSG_LOOKUP_TABLE in=6B", Shared(2)}},
        {{3, 0, 10400}, {"Ioctl FIVE_BAUD_INIT in=33 out=2", Shared(3), "Ioctl SET_CONFIG 11=40"}},
        {{4, 0, 10400},
         {"Ioctl FIVE_BAUD_INIT in=33 out=2",
          "StartMsgFilter type=1 proto=4 tx=0 mask=80 pattern=80"}},
        {{4, 1, 10400},
         {"Ioctl FAST_INIT proto=4 in=C1 33 F1 81 out",
          "StartMsgFilter type=1 proto=4 tx=0 mask=80 pattern=80"}},
        {{5, 0, 500000},
         {CanFlow(0), CanFlow(1), CanFlow(2), CanFlow(3), CanFlow(4), CanFlow(5), CanFlow(6),
          CanFlow(7)}},
    };
    for (const auto& c : cases) {
        FakeJ2534 fake;
        // Declared after the fake, so it is destroyed first; its destructor can still call the
        // device to clear filters. That call comes after the comparison and is therefore not in
        // the expected lists.
        auto protocol = CreateProtocol(c.entry.kind, c.entry.option, c.entry.baud, fake);
        ASSERT_TRUE(protocol);
        EXPECT_EQ(protocol->InitializeChannel(), 0);
        // Compares the whole list, so an extra, missing or reordered call fails. For ISO 9141 the
        // 5-baud init must precede the filter, and the timing setting must follow it.
        EXPECT_EQ(fake.calls, c.expected)
            << "kind " << c.entry.kind << " option " << c.entry.option;
    }
}

TEST(ObdProtocol, StaticAnswersOfEachProtocol) {
    const struct {
        Entry entry;
        unsigned long protocol_id, connect_flags;
        int ecu_id_type;
        unsigned spacing, unit;
        bool fast_init, can;
        const wchar_t* name;
    } cases[] = {
        {{1, 0, 10400}, 1, 0, 1, 0, 100, false, false, L"J1850 VPW"},
        {{2, 0, 41600}, 2, 0, 1, 0, 100, false, false, L"J1850 PWM"},
        {{3, 0, 10400}, 3, 0, 1, 60, 51, false, false, L"ISO 9141"},
        {{4, 0, 10400}, 4, 0, 1, 60, 51, false, false, L"ISO 14230 5-Baud Init"},
        {{4, 1, 10400}, 4, 0, 1, 60, 51, true, false, L"ISO 14230 Fast Init"},
        {{5, 0, 500000}, 6, 0, 2, 30, 50, false, true, L"ISO 15765 (CAN) 11-Bit"},
        {{5, 2, 250000}, 6, 0x100, 3, 30, 50, false, true, L"ISO 15765 (CAN) 29-Bit"},
    };
    for (const auto& c : cases) {
        FakeJ2534 fake;
        auto p = CreateProtocol(c.entry.kind, c.entry.option, c.entry.baud, fake);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetProtocolKind(), c.entry.kind);
        EXPECT_EQ(p->GetJ2534ProtocolId(), c.protocol_id);
        EXPECT_EQ(p->GetConnectFlags(), c.connect_flags);
        EXPECT_EQ(p->GetEcuIdType(), c.ecu_id_type);
        EXPECT_EQ(p->GetRequestSpacing(), c.spacing);
        EXPECT_EQ(p->ResponseUnit(), c.unit);
        EXPECT_EQ(p->IsFastInit(), c.fast_init);
        EXPECT_EQ(p->IsCan(), c.can);
        EXPECT_EQ(p->GetName(), c.name);
        EXPECT_EQ(p->BaudRate(), c.entry.baud);
    }
    FakeJ2534 fake;
    // A kind without a protocol yields a null pointer, which the ASSERT_TRUE in the loop above
    // would stop before it is dereferenced.
    EXPECT_EQ(CreateProtocol(6, 0, 10400, fake), nullptr);
    EXPECT_EQ(CreateProtocol(1, 0, 10400, fake)->ProbeEcus(), 7);
}

TEST(ObdProtocol, FramesRequests) {
    const struct {
        Entry entry;
        // 0x40 is J2534's frame padding flag and 0x100 its 29-bit ID flag, so the 29-bit row
        // expects 0x140.
        unsigned long tx_flags;
        const char* data;
    } cases[] = {
        {{1, 0, 10400}, 0, "68 6A F1 01 00"},        {{2, 0, 41600}, 0, "61 6A F1 01 00"},
        {{3, 0, 10400}, 0, "68 6A F1 01 00"},        {{4, 0, 10400}, 0, "C2 33 F1 01 00"},
        {{5, 0, 500000}, 0x40, "00 00 07 DF 01 00"}, {{5, 2, 500000}, 0x140, "18 DB 33 F1 01 00"},
    };
    for (const auto& c : cases) {
        FakeJ2534 fake;
        auto p = CreateProtocol(c.entry.kind, c.entry.option, c.entry.baud, fake);
        J1979Request request;
        request.Init(p->GetJ2534ProtocolId());
        request.SetMode(0x01);
        request.AddByte(0x00);
        PASSTHRU_MSG message;
        // The junk fill shows that FormatMessage writes the checked fields itself; in a zeroed
        // message, a forgotten RxStatus or Timestamp would still pass.
        std::memset(&message, 0xCC, sizeof message);
        p->FormatMessage(request, &message);
        EXPECT_EQ(message.ProtocolID, p->GetJ2534ProtocolId());
        EXPECT_EQ(message.TxFlags, c.tx_flags);
        EXPECT_EQ(message.RxStatus, 0u);
        EXPECT_EQ(message.Timestamp, 0u);
        EXPECT_EQ(message.ExtraDataIndex, 0u);
        EXPECT_EQ(Hex(message.Data, message.DataSize), c.data) << p->GetName().size();
    }
    // The ISO 14230 format byte counts the request bytes.
    FakeJ2534 fake;
    auto kwp = CreateProtocol(4, 1, 10400, fake);
    J1979Request request;
    request.Init(ISO14230);
    request.SetMode(0x09);
    request.AddBytes(0x02, 0x00);
    PASSTHRU_MSG message{};
    kwp->FormatMessage(request, &message);
    // C0 plus the request length: 01 00 gave C2 in the table, and 09 02 00 gives C3.
    EXPECT_EQ(Hex(message.Data, message.DataSize), "C3 33 F1 09 02 00");
}

TEST(ObdProtocol, ResponsePeriodPerMode) {
    const struct {
        Entry entry;
        std::uint8_t mode;
        // The period depends on both protocol and mode. On CAN, mode 09 gets 250, mode 07 gets 250
        // + 500 and mode 08 gets 250 + 3000; the K-line rows build on 255 in the same way.
        std::uint64_t remaining;
    } cases[] = {
        {{1, 0, 10400}, 0x01, 500},  {{3, 0, 10400}, 0x03, 255 + 500}, {{4, 1, 10400}, 0x04, 3255},
        {{5, 0, 500000}, 0x07, 750}, {{5, 0, 500000}, 0x08, 3250},     {{5, 0, 500000}, 0x09, 250},
    };
    for (const auto& c : cases) {
        FakeJ2534 fake;
        auto p = CreateProtocol(c.entry.kind, c.entry.option, c.entry.baud, fake);
        p->StartResponsePeriod(c.mode);
        EXPECT_EQ(p->RemainingResponseTime(), c.remaining);
        // One step past the end must give 0. The result is unsigned, so a plain subtraction would
        // wrap to a huge remaining time.
        fake.now += c.remaining + 1;
        EXPECT_EQ(p->RemainingResponseTime(), 0u);
    }
}

TEST(ObdProtocol, StatusTexts) {
    EXPECT_EQ(ObdProtocol::FormatJ2534Status(0), L"");
    EXPECT_EQ(ObdProtocol::FormatJ2534Status(1), L"J2534: Function not supported");
    EXPECT_EQ(ObdProtocol::FormatJ2534Status(16), L"J2534: Protocol message buffer empty");
    EXPECT_EQ(ObdProtocol::FormatJ2534Status(21),
              L"J2534: Protocol type does not match the protocol associated with channel ID");
    // A code without a text of its own is shown in hex: 99 is $63.
    EXPECT_EQ(ObdProtocol::FormatJ2534Status(99), L"J2534: Device error code $63");
}

TEST(ObdProtocol, FiltersAreClearedOnlyOnAnOpenChannel) {
    FakeJ2534 fake;
    fake.channel_open = false;
    // reset() runs the destructor at once. InitializeChannel was never called, so clearing depends
    // on the channel being open, not on filters having been set.
    CreateProtocol(5, 0, 500000, fake).reset();
    EXPECT_TRUE(fake.calls.empty());
    fake.channel_open = true;
    CreateProtocol(5, 0, 500000, fake).reset();
    EXPECT_EQ(fake.calls, (Calls{"Ioctl CLEAR_MSG_FILTERS"}));
}

TEST(ObdProtocol, FilterExceptionBecomesStatusSeven) {
    FakeJ2534 fake;
    fake.filter_status = J2534Calls::kException;
    auto p = CreateProtocol(1, 0, 10400, fake);
    EXPECT_EQ(p->InitializeChannel(), 7);
    EXPECT_EQ(fake.LogTexts().back(), L"Exception in call to J2534 DLL: PassThruStartMsgFilter");
    FakeJ2534 failing;
    // An ordinary driver status is passed through unchanged. The 5-baud init is the first call for
    // ISO 9141, so a single recorded call proves that neither the filter nor the timing was
    // attempted.
    failing.ioctl_status = 8;
    auto iso9141 = CreateProtocol(3, 0, 10400, failing);
    EXPECT_EQ(iso9141->InitializeChannel(), 8);
    EXPECT_EQ(failing.calls.size(), 1u); // stops at the first failure
}

} // namespace
