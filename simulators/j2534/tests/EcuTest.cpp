// SAE J1979 answers of one ECU: the shapes per service on ISO 15765 and on
// the older buses, supported maps, negative and pending answers, clearing.
#include "../core/Ecu.h"

#include <gtest/gtest.h>

using namespace j2534sim;

namespace {

// Returns a copy, so each test may change its definition without touching the others. The text has
// to parse, because the result is used without a check. The tid6 lines feed service 06 on the
// older buses and the mid lines feed it on CAN.
EcuDefinition sampleEcu() {
    std::string text = "ecu 7E8\n"
                       "  pid 05 7B\n  pid 0C 1A F8\n  pid 21 00 2A\n  pid 31 03 E8\n"
                       "  mil on\n  dtc stored P0301 P0302 P0303 P0420\n  dtc pending P0171\n"
                       "  freeze 0 dtc P0301\n  freeze 0 pid 0C 0F A0\n"
                       "  o2 01 01 45\n  tid6 01 81 0190 0064\n  tid6 01 01 0190 0320\n"
                       "  mid 01 80 0B 0190 0000 03E8\n  mid 01 81 0B 0010 0000 0020\n"
                       "  control 01 00\n  vin 1KV0A1B29A1234567\n  calid CALA\n  calid CALB\n"
                       "  cvn 1A2B3C4D\n"
                       "  ipt 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"
                       "  ecu_name \"ECM-EngineControl\"\n";
    return parseScenario(text).scenario->ecus.at(0);
}

// Passes the request at time 0 and keeps only the payloads as hex text, dropping their times. An
// empty result means that the ECU stays silent, which differs from a negative answer.
std::vector<std::string> answers(Ecu& e, Bytes request) {
    std::vector<std::string> out;
    for (const EcuReply& r : e.handle(request, 0))
        out.push_back(toHex(r.payload));
    return out;
}

using Strings = std::vector<std::string>;

TEST(Bitmap, BitsRangesAndTheNextRangeBit) {
    // The ids count from the top bit down: 01 gives 80 and 05 gives 08, together 88, and 0C gives
    // 10 in the second byte. The last bit of the fourth byte stands for id 20. That id is not in
    // the set, but the bit is set because 21 lies in the next range.
    std::set<uint8_t> ids{0x01, 0x05, 0x0C, 0x20 + 0x01, 0x42};
    EXPECT_EQ((Bytes{0x88, 0x10, 0x00, 0x01}), bitmapOf(ids, 0x00));
    EXPECT_EQ((Bytes{0x80, 0x00, 0x00, 0x01}), bitmapOf(ids, 0x20));
    // 42 is the second id of its range, hence 40. No range follows, so the last bit stays clear.
    EXPECT_EQ((Bytes{0x40, 0x00, 0x00, 0x00}), bitmapOf(ids, 0x40));
    EXPECT_TRUE(rangeSupported(ids, 0x40));
    EXPECT_FALSE(rangeSupported(ids, 0x60));
}

TEST(EcuCan, ServiceShapes) {
    // The second argument selects the CAN shapes, while false gives those of the older buses.
    Ecu e(sampleEcu(), true);
    // Supported PIDs are answered in one message in the order asked. 0D is not defined and is left
    // out without failing the rest.
    EXPECT_EQ(Strings{"41 0C 1A F8 05 7B"}, answers(e, {0x01, 0x0C, 0x05, 0x0D}));
    // 84 is 80 for the lamp plus the 4 stored codes. The pending code is not counted.
    EXPECT_EQ(Strings{"41 01 84 07 65 00"}, answers(e, {0x01, 0x01})); // MIL and four codes
    // The request consists of pairs of PID and frame number. PID 02 returns the code that stored
    // the frame, 03 01 for P0301.
    EXPECT_EQ(Strings{"42 02 00 03 01 0C 00 0F A0"}, answers(e, {0x02, 0x02, 0x00, 0x0C, 0x00}));
    // On CAN a count comes before the codes, two bytes each.
    EXPECT_EQ(Strings{"43 04 03 01 03 02 03 03 04 20"}, answers(e, {0x03}));
    EXPECT_EQ(Strings{"47 01 01 71"}, answers(e, {0x07}));
    EXPECT_TRUE(answers(e, {0x05, 0x01, 0x01}).empty()); // no $05 on CAN
    // Range 20 holds no monitor, so only range 00 is answered.
    EXPECT_EQ(Strings{"46 00 80 00 00 00"}, answers(e, {0x06, 0x00, 0x20}));
    // Both tests share one message, and each 9-byte block repeats the monitor id 01.
    EXPECT_EQ(Strings{"46 01 80 0B 01 90 00 00 03 E8 01 81 0B 00 10 00 00 00 20"},
              answers(e, {0x06, 0x01}));
    EXPECT_EQ(Strings{"48 01 00"}, answers(e, {0x08, 0x01}));
    Strings vin = answers(e, {0x09, 0x02});
    ASSERT_EQ(1u, vin.size());
    // The hex text takes two digits a byte with a space between bytes, so n bytes give 3n - 1
    // characters.
    EXPECT_EQ(20u * 3 - 1, vin[0].size()); // 20 bytes
    EXPECT_EQ("49 06 01 1A 2B 3C 4D", answers(e, {0x09, 0x06}).at(0));
    // 3 leading bytes and 20 counters of 2 bytes.
    EXPECT_EQ(43u * 3 - 1, answers(e, {0x09, 0x08}).at(0).size()); // 20 counters
    // The reverse sum, from characters to bytes: each of the two calibration ids is padded to 16.
    EXPECT_EQ(3u + 2 * 16, (answers(e, {0x09, 0x04}).at(0).size() + 1) / 3);
    // 3 leading bytes and the 17-character name padded to 20.
    EXPECT_EQ(23u * 3 - 1, answers(e, {0x09, 0x0A}).at(0).size());
    // 55 sets every second bit. The odd items, which tell how many messages an answer takes, are
    // not offered on CAN.
    EXPECT_EQ(Strings{"49 00 55 40 00 00"}, answers(e, {0x09, 0x00})); // 02 04 06 08 0A
}

TEST(EcuCan, SixteenCounterIptIs35Bytes) {
    EcuDefinition d = sampleEcu();
    d.iptCounters.resize(16);
    Ecu e(d, true);
    // 3 leading bytes and 16 counters of 2 bytes.
    EXPECT_EQ(35u * 3 - 1, answers(e, {0x09, 0x08}).at(0).size());
}

TEST(EcuLegacy, ServiceShapesOfTheOlderBuses) {
    Ecu e(sampleEcu(), false);
    // There is no count here: each message has room for three codes, and the fourth code gets a
    // second message filled with zeros.
    EXPECT_EQ((Strings{"43 03 01 03 02 03 03", "43 04 20 00 00 00 00"}), answers(e, {0x03}));
    EXPECT_EQ(Strings{"47 01 71 00 00 00 00"}, answers(e, {0x07}));
    EXPECT_TRUE(answers(e, {0x01, 0x0C, 0x05}).empty()); // one PID a request
    EXPECT_EQ(Strings{"45 00 01 80 00 00 00"}, answers(e, {0x05, 0x00, 0x01}));
    EXPECT_EQ(Strings{"45 01 01 45 00 00"}, answers(e, {0x05, 0x01, 0x01}));
    EXPECT_EQ(Strings{"46 00 00 80 00 00 00"}, answers(e, {0x06, 0x00}));
    // One message per test result instead of one for the whole monitor.
    EXPECT_EQ((Strings{"46 01 81 01 90 00 64", "46 01 01 01 90 03 20"}), answers(e, {0x06, 0x01}));
    // Service 08 requests carry five data bytes after the test id on these buses.
    EXPECT_EQ(Strings{"48 00 00 80 00 00 00"}, answers(e, {0x08, 0x00, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Strings{"48 01 00 00 00 00 00"}, answers(e, {0x08, 0x01, 0, 0, 0, 0, 0}));
    // FF stands for items 01 to 08, so the odd message-count items are offered here. The ECU name,
    // item 0A, is not.
    EXPECT_EQ(Strings{"49 00 01 FF 00 00 00"}, answers(e, {0x09, 0x00}));
    EXPECT_EQ(Strings{"49 01 05"}, answers(e, {0x09, 0x01}));
    Strings vin = answers(e, {0x09, 0x02});
    ASSERT_EQ(5u, vin.size());
    // Four characters a message make 20 places for 17 characters, so three zeros come first and
    // the first message ends with the leading 1. The byte after 49 02 is the message number, which
    // counts from 1.
    EXPECT_EQ("49 02 01 00 00 00 31", vin[0]);
    EXPECT_EQ("49 02 05 34 35 36 37", vin[4]);
    EXPECT_EQ(Strings{"49 03 08"}, answers(e, {0x09, 0x03})); // two CALIDs, four messages each
    Strings cal = answers(e, {0x09, 0x04});
    ASSERT_EQ(8u, cal.size());
    EXPECT_EQ("49 04 01 43 41 4C 41", cal[0]);
    // The numbering runs on across both ids: the first takes messages 1 to 4, so the second starts
    // at 5.
    EXPECT_EQ("49 04 05 43 41 4C 42", cal[4]);
    EXPECT_EQ(Strings{"49 07 08"}, answers(e, {0x09, 0x07}));
    Strings ipt = answers(e, {0x09, 0x08});
    // Eight messages with two counters each carry 16 counters, although the sample defines 20.
    ASSERT_EQ(8u, ipt.size());
    EXPECT_EQ("49 08 01 00 01 00 02", ipt[0]);
}

TEST(EcuAnswers, NegativePendingAndScripted) {
    // The parser is passed by: the rules go straight into the definition, as pairs of service and
    // code, service and total time in milliseconds, and request and answer.
    EcuDefinition d = sampleEcu();
    d.negatives.push_back({0x04, 0x22});
    d.pendings.push_back({0x09, 4500});
    d.scripted.push_back({{0x01, 0x0D}, {}});
    Ecu e(d, true);
    EXPECT_EQ(Strings{"7F 04 22"}, answers(e, {0x04}));
    EXPECT_EQ(Strings{"43 04 03 01 03 02 03 03 04 20"}, answers(e, {0x03})); // not cleared
    std::vector<EcuReply> pending = e.handle({0x09, 0x06}, 0);
    ASSERT_EQ(4u, pending.size()); // 78 at 0, 2000 and 4000 ms, then the answer
    EXPECT_EQ("7F 09 78", toHex(pending[0].payload));
    // All times include the ECU's normal delay. The answer itself comes at 4500 ms after that
    // delay, not at the next 2000 ms step.
    EXPECT_EQ(d.delayMs + 2000, pending[1].atMs);
    EXPECT_EQ(d.delayMs + 4500, pending[3].atMs);
    EXPECT_EQ("49 06 01 1A 2B 3C 4D", toHex(pending[3].payload));
    EXPECT_TRUE(answers(e, {0x01, 0x0D}).empty());
}

TEST(EcuAnswers, AHugePendingTimeIsCutToTheBound) {
    // A definition that never met the parser: the loop must neither wrap
    // nor fill the memory with "pending" answers.
    EcuDefinition d = sampleEcu();
    d.pendings.push_back({0x09, 0xFFFFFFFF});
    Ecu e(d, true);
    std::vector<EcuReply> pending = e.handle({0x09, 0x06}, 0);
    // Pending answers go out at 0, 2000 and so on while the time is below the bound, and the real
    // answer comes at the bound. A bound of 10000 ms would give 5 pending answers and 1 final one.
    // The sum holds while the bound is a multiple of 2000.
    ASSERT_EQ(PendingAnswer::kMaxTotalMs / 2000 + 1, pending.size());
    EXPECT_EQ(d.delayMs + PendingAnswer::kMaxTotalMs, pending.back().atMs);
    EXPECT_EQ("49 06 01 1A 2B 3C 4D", toHex(pending.back().payload));
}

TEST(EcuAnswers, ClearingResetsCodesMilFreezeFrameAndReadiness) {
    EcuDefinition d = sampleEcu();
    // Sets the readiness bytes explicitly, so the expected bytes after clearing can be derived
    // from known ones.
    d.pids[0x01].fixed = {0x00, 0x07, 0x65, 0x00};
    Ecu e(d, true);
    EXPECT_EQ(Strings{"44"}, answers(e, {0x04}));
    EXPECT_TRUE(e.codesCleared());
    EXPECT_EQ(Strings{"43 00"}, answers(e, {0x03}));
    EXPECT_EQ(Strings{"47 00"}, answers(e, {0x07}));
    // The bits of supported monitors stay and are copied to their incomplete bits: 07 becomes 77,
    // and the last byte takes over 65 from the one before it. The first byte is 0 because lamp and
    // code count are gone.
    EXPECT_EQ(Strings{"41 01 00 77 65 65"}, answers(e, {0x01, 0x01})); // monitors incomplete
    // Both PIDs had values, 00 2A and 03 E8, and clearing sets them to zero. They are still
    // supported and answered.
    EXPECT_EQ(Strings{"41 21 00 00 31 00 00"}, answers(e, {0x01, 0x21, 0x31}));
    // Without a freeze frame the PID for its code still answers, with 00 00, while the data PID
    // below gets no answer.
    EXPECT_EQ(Strings{"42 02 00 00 00"}, answers(e, {0x02, 0x02, 0x00}));
    EXPECT_TRUE(answers(e, {0x02, 0x0C, 0x00}).empty());
}

TEST(EcuAnswers, SilentAfterNRequests) {
    EcuDefinition d = sampleEcu();
    d.silentAfter = 1;
    Ecu e(d, true);
    // The count lives in the Ecu object, so both requests have to go to the same one.
    EXPECT_EQ(1u, answers(e, {0x01, 0x05}).size());
    EXPECT_TRUE(answers(e, {0x01, 0x05}).empty());
}

} // namespace
