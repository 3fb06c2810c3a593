// The tester's requests and the readers of its replies and of the
// trouble-code table, over byte fixtures: short replies, the table's bounds,
// the formats' code texts and the status bits.
#include "pax1/DtcTable.h"
#include "pax1/Messages.h"

#include <gtest/gtest.h>

using namespace pax1;

namespace {

// Replies share the layout of requests, so request() builds them: the size is the payload plus
// identifier, length code and checksum.
Message reply(std::uint8_t id, std::initializer_list<std::uint8_t> payload) {
    return request(id, payload);
}

TEST(Pax1Messages, RequestsCarryTheirLengthCodeAndChecksum) {
    EXPECT_EQ(requests::kStartLive, (Message{0xE0, 0x57, 0x09, 0x00, 0xC0}));
    EXPECT_EQ(requests::kStopLive, (Message{0xE0, 0x57, 0x0A, 0x00, 0xBF}));
    EXPECT_EQ(requests::kCartridge, (Message{0xE2, 0x58, 0x40, 0x01, 0x01, 0x84}));
    EXPECT_EQ(requests::kFileId, (Message{0xE2, 0x59, 0x07, 0x44, 0x01, 0x00, 0x79}));
    EXPECT_EQ(requests::kSnapshotInfo, (Message{0xE0, 0x57, 0x0F, 0x00, 0xBA}));
    EXPECT_EQ(requests::kSampleInterval, (Message{0xE0, 0x57, 0x0D, 0x00, 0xBC}));
    EXPECT_EQ(requests::kAutoStart, (Message{0xE0, 0x57, 0x17, 0x00, 0xB2}));
    EXPECT_EQ(requests::kAutoPoll, (Message{0xE0, 0x57, 0x18, 0x00, 0xB1}));
    EXPECT_EQ(requests::kDtcHeader, (Message{0xE2, 0x58, 0x07, 0x2E, 0x03, 0x8E}));
    // -2 goes out as FF FE. E3 58 80 FF FE sums to 0x3B8, and 0x48 brings that to 0x400.
    EXPECT_EQ(sampleRequest(-2), (Message{0xE3, 0x58, 0x80, 0xFF, 0xFE, 0x48}));
}

TEST(Pax1Messages, RepliesShorterThanTheirFieldsAreRefused) {
    const Message bare = {0xE6, 0x55, 0xC5}; // no payload at all
    bool supported = true;
    std::uint8_t id = 0;
    DtcHeader header;
    SnapshotRange range;
    long interval = -1;
    EXPECT_EQ(cartridgeSupported(bare, supported), Fault::ResponseError);
    EXPECT_EQ(fileIdentifier(bare, id), Fault::ResponseError);
    // Each of these replies is one byte short of what its reader needs: here 5 bytes instead of 6,
    // then 9 instead of 10, then 6 instead of 7.
    EXPECT_EQ(dtcHeader(reply(0xE6, {0x02, 0x10}), header), Fault::ResponseError);
    EXPECT_EQ(snapshotRange(reply(0xE4, {0xA0, 0, 0, 0, 1, 0}), range), Fault::ResponseError);
    EXPECT_EQ(sampleInterval(reply(0xE5, {0, 10, 0}), interval), Fault::WrongMode);
    // A refused reply leaves the output as the caller set it.
    EXPECT_EQ(interval, -1);
    EXPECT_FALSE(liveRunning(Message{0xE0, 0x56, 0x09}));
    EXPECT_EQ(autoModeStage(Message{0xE0, 0x56, 0x18}), -1);
    // Two bytes have neither payload nor checksum. The size test in payloadOf must come first, as
    // size - 3 would wrap around for an unsigned size.
    EXPECT_TRUE(payloadOf(Message{0xE6, 0x55}).empty());
    EXPECT_EQ(replyText(Message{0xE6}), "");
}

TEST(Pax1Messages, FixedRepliesReadTheirFields) {
    bool supported = false;
    EXPECT_EQ(cartridgeSupported(reply(0xE6, {0x01}), supported), Fault::None);
    EXPECT_TRUE(supported);
    // The call succeeds although the cartridge is not supported: the Fault speaks of the reply,
    // the flag of its content.
    EXPECT_EQ(cartridgeSupported(reply(0xE6, {0xC1}), supported), Fault::None);
    EXPECT_FALSE(supported);
    DtcHeader header;
    EXPECT_EQ(dtcHeader(reply(0xE6, {0x16, 0x10, 0xC4}), header), Fault::None);
    EXPECT_EQ(header.format, 0x16);
    EXPECT_EQ(header.hi, 0x10);
    EXPECT_EQ(header.lo, 0xC4);
    // Both bounds of the format byte mean that no usable table is announced, even though the reply
    // itself is complete.
    for (std::uint8_t f : {std::uint8_t{0x00}, std::uint8_t{0xFF}})
        EXPECT_EQ(dtcHeader(reply(0xE6, {f, 0x10, 0xC4}), header), Fault::WrongMode);
    // Bit 0x04 of the second payload byte carries the answer; the first payload byte is not
    // examined.
    EXPECT_TRUE(liveRunning(reply(0xE0, {0x09, 0x04})));
    EXPECT_FALSE(liveRunning(reply(0xE0, {0x09, 0x00})));
}

TEST(Pax1Messages, SnapshotRangesAndTheirTrigger) {
    // Status 0xA0 has 0x80 and 0x20 set and 0x10 clear, the one combination of the three that is
    // accepted. 0x20 lacks 0x80, 0xB0 has 0x10 set and 0x80 lacks 0x20. The count must lie from 1
    // to 999, so 0..998 passes and 0..999 does not.
    struct Case {
        std::uint8_t status;
        std::int16_t first, last;
        Fault fault;
        long count, trigger;
    } cases[] = {
        {0xA0, -2, 2, Fault::None, 5, 2},      {0xA0, 3, 5, Fault::None, 3, 6},
        {0xA0, 0, 998, Fault::None, 999, 0},   {0xA0, 5, 4, Fault::BadCount, 0, 0},
        {0xA0, 5, 0, Fault::BadCount, -4, 0},  {0xA0, 0, 999, Fault::BadCount, 1000, 0},
        {0x20, 0, 1, Fault::NoSnapshot, 0, 0}, {0xB0, 0, 1, Fault::WrongMode, 0, 0},
        {0x80, 0, 1, Fault::WrongMode, 0, 0},
    };
    for (const Case& c : cases) {
        // The cast keeps the two's complement bits, -2 as 0xFFFE, so that they can be split into
        // bytes and must come back signed.
        const auto f = static_cast<std::uint16_t>(c.first);
        const auto l = static_cast<std::uint16_t>(c.last);
        SnapshotRange range;
        const Fault got = snapshotRange(
            reply(0xE4,
                  {c.status, 0, 0, static_cast<std::uint8_t>(f >> 8), static_cast<std::uint8_t>(f),
                   static_cast<std::uint8_t>(l >> 8), static_cast<std::uint8_t>(l)}),
            range);
        EXPECT_EQ(got, c.fault) << c.first << ".." << c.last;
        // The count is also checked for BadCount because it is stored before it is judged: 5..0
        // leaves -4. The other faults return before the range is written.
        if (got == Fault::None || got == Fault::BadCount) {
            EXPECT_EQ(range.count, c.count) << c.first << ".." << c.last;
        }
        if (got == Fault::None) {
            EXPECT_EQ(range.trigger, c.trigger) << c.first << ".." << c.last;
        }
    }
}

TEST(Pax1Messages, SampleIntervals) {
    // The interval is 100 * a / b, accepted from 5 to 20000. 200 over 1 is exactly 20000 and 201
    // over 1 is past it; a zero on either side is refused before the division.
    struct Case {
        std::uint16_t a, b;
        Fault fault;
        long ms;
    } cases[] = {{10, 1, Fault::None, 1000},     {1, 40, Fault::WrongMode, -1},
                 {0, 1, Fault::WrongMode, -1},   {1, 0, Fault::WrongMode, -1},
                 {201, 1, Fault::WrongMode, -1}, {200, 1, Fault::None, 20000},
                 {1, 20, Fault::None, 5}};
    for (const Case& c : cases) {
        long ms = -1;
        EXPECT_EQ(
            sampleInterval(
                reply(0xE5, {static_cast<std::uint8_t>(c.a >> 8), static_cast<std::uint8_t>(c.a),
                             static_cast<std::uint8_t>(c.b >> 8), static_cast<std::uint8_t>(c.b)}),
                ms),
            c.fault)
            << c.a << "/" << c.b;
        // The starting -1 must survive each refusal, so a rejected interval is never handed out.
        EXPECT_EQ(ms, c.ms) << c.a << "/" << c.b;
    }
}

TEST(Pax1Messages, MemoryReadsTakeSixtyBytesAndStepTheHighByte) {
    // 181 splits into 60 + 60 + 60 + 1, and the start at 0xC4 makes the first step land exactly on
    // a page boundary, the edge case of the carry.
    const std::vector<MemoryChunk> chunks = memoryChunks(0x10, 0xC4, 181);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].hi, 0x10);
    EXPECT_EQ(chunks[0].lo, 0xC4);
    EXPECT_EQ(chunks[0].count, 60);
    EXPECT_EQ(chunks[1].hi, 0x11) << "low byte 0xC4: the high byte steps";
    EXPECT_EQ(chunks[1].lo, 0x00);
    EXPECT_EQ(chunks[2].hi, 0x11) << "low byte 0x00: it does not";
    EXPECT_EQ(chunks[2].lo, 0x3C);
    EXPECT_EQ(chunks[3].lo, 0x78);
    EXPECT_EQ(chunks[3].count, 1);
    // Fewer than sixty-one bytes go in one read.
    EXPECT_EQ(memoryChunks(0x00, 0x00, 60).size(), 1u);
    EXPECT_EQ(memoryChunks(0x00, 0x00, 61).size(), 2u);
    EXPECT_TRUE(memoryChunks(0x00, 0x00, 0).empty());
    // Tables over 255 bytes are read whole.
    std::size_t bytes = 0;
    for (const MemoryChunk& c : memoryChunks(0x20, 0x00, 700))
        bytes += c.count;
    // 700 bytes make eleven reads of 60 and one of 40. The total is a size_t, while each chunk's
    // count fits in a byte.
    EXPECT_EQ(bytes, 700u);
}

TEST(Pax1Messages, TextRepliesAreCleaned) {
    // In the second case the leading spaces and the '$' go, '#' becomes a space, '!' and 0x05
    // become two, and the space before the '@' is trimmed: "A B  C". Text after the '@' is
    // ignored.
    struct Case {
        std::vector<std::uint8_t> text;
        std::string expected;
    } cases[] = {
        {{'$', 'M', 'i', 's', 'f', 'i', 'r', 'e', '@', 'x'}, "Misfire"},
        {{' ', ' ', '$', 'A', '#', 'B', '!', 0x05, 'C', ' ', '@'}, "A B  C"},
        {{'N', 'o', ' ', 'e', 'n', 'd', 's'}, "No ends"}, // no '$', no '@'
        {{0x01, 'X', '@'}, "X"},
        {{' ', ' ', ' '}, ""},
        {{'$'}, ""},
    };
    for (const Case& c : cases) {
        Message m = {0xE6, static_cast<std::uint8_t>(0x54 + c.text.size() + 1)};
        m.insert(m.end(), c.text.begin(), c.text.end());
        // A wrong checksum is enough here, as replyText cuts the last byte off without verifying
        // it.
        m.push_back(0); // the checksum is not the text's
        EXPECT_EQ(replyText(m), c.expected);
    }
    // 0xED - 0x54 = 153 bytes are 152 of text and the checksum, the longest message. That is below
    // replyText's limit of 254, so nothing is cut.
    Message longText = {0xE6, 0xED};
    longText.insert(longText.end(), 152, 'a');
    longText.push_back(0);
    EXPECT_EQ(replyText(longText).size(), 152u);
}

TEST(Pax1DtcTable, FormatsGiveTheirRecordSizes) {
    // 0x0E is 0000 1110, two code bytes and three system bytes; 0x82 has two code bytes and a
    // three-byte descriptor key. Both come to 5 by different routes.
    struct Case {
        std::uint8_t format;
        std::size_t size;
    } cases[] = {{0x00, 0},
                 {0x02, 2},
                 {0x16, 3},
                 {0x0E, 5},
                 {0x82, 5},
                 {0xBF, 3 + 3 + 3 + 2},
                 {0xFF, 3 + 3 + 3 + 4}};
    for (const Case& c : cases)
        EXPECT_EQ(DtcFormat(c.format).recordSize(), c.size) << int(c.format);
    // One count byte and 200 records of two bytes.
    EXPECT_EQ(DtcFormat(0x02).tableLength(200), 401u) << "more than one byte holds";
}

TEST(Pax1DtcTable, CodeTextsByFormat) {
    // The hex bit 0x10 and the type bit 0x20 combine freely: 0x32 has both, 0x22 only the type. In
    // the decimal case 31 00 the type nibble is masked off first, so the number is 0x0100 = 256.
    struct Case {
        std::uint8_t format;
        std::vector<std::uint8_t> record;
        std::string code;
        unsigned type;
    } cases[] = {
        {0x02, {0x01, 0x2C}, "300", 0},  // decimal
        {0x12, {0x03, 0x00}, "0300", 0}, // hexadecimal digits
        {0x32, {0x3F, 0x42}, "42", 3},   // type nibble 3, low nibble F left out
        {0x32, {0x31, 0x42}, "142", 3},  // type nibble 3, low nibble kept
        {0x22, {0x31, 0x00}, "256", 3},  // decimal with the type nibble
        {0x03, {0x01, 0x00, 0x01}, "65537", 0},
    };
    for (const Case& c : cases) {
        const DtcFormat f(c.format);
        // The block starts with its count byte, here 1, which dtcRecords compares with the count
        // it is given.
        std::vector<std::uint8_t> block = {1};
        block.insert(block.end(), c.record.begin(), c.record.end());
        std::vector<DtcRecord> records;
        ASSERT_EQ(dtcRecords(f, 1, block, records), Fault::None) << int(c.format);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_TRUE(records[0].hasCode);
        EXPECT_EQ(records[0].code, c.code) << int(c.format);
        // Only typed formats store a type nibble, so the others are not asked for one.
        if (f.typed) {
            EXPECT_EQ(records[0].typeNibble, c.type) << int(c.format);
        }
    }
}

// Called directly, since dtcHeader refuses format 0x00. Each record takes no bytes, so the block
// is the count byte alone and the loop still yields one empty record per count.
TEST(Pax1DtcTable, FormatZeroGivesEmptyRecords) {
    std::vector<DtcRecord> records;
    ASSERT_EQ(dtcRecords(DtcFormat(0x00), 3, std::vector<std::uint8_t>{3}, records), Fault::None);
    ASSERT_EQ(records.size(), 3u);
    for (const DtcRecord& r : records) {
        EXPECT_FALSE(r.hasCode);
        EXPECT_FALSE(r.hasStatus);
        // With neither a group byte nor a system code the letter is 0, which dtcGroup maps to
        // None.
        EXPECT_EQ(dtcGroupLetter(r, ""), 0);
    }
}

TEST(Pax1DtcTable, RecordsWithStatusSymptomAndKeys) {
    // 0xFF: code (3 bytes), group, system key, descriptor key, status, symptom a and b.
    const std::vector<std::uint8_t> block = {1, 0x00, 0x03, 0x00, 'P',  1,    2,
                                             3, 4,    5,    6,    0xC2, 0x0A, 0x0B};
    std::vector<DtcRecord> records;
    ASSERT_EQ(dtcRecords(DtcFormat(0xFF), 1, block, records), Fault::None);
    const DtcRecord& r = records.at(0);
    EXPECT_EQ(r.groupByte, 'P');
    EXPECT_TRUE(r.systemKeyed);
    EXPECT_EQ(r.systemKey, (TextKey{1, 2, 3}));
    EXPECT_EQ(r.descriptorKey, (TextKey{4, 5, 6}));
    EXPECT_EQ(r.status, 0xC2);
    EXPECT_EQ(r.symptomA, 0x0A);
    EXPECT_EQ(r.symptomB, 0x0B);
    // With a group byte present the system code is not looked at, whatever its length.
    EXPECT_EQ(dtcGroupLetter(r, "whatever"), 'P') << "the group byte names the group";
}

TEST(Pax1DtcTable, BlocksThatDoNotMatchTheTableAreRefused) {
    std::vector<DtcRecord> records;
    const DtcFormat f(0x02);
    // Two records of two bytes need 5 bytes and 4 are given; one record needs 3 and 4 are given.
    // The length must match exactly, so surplus bytes are not ignored.
    EXPECT_EQ(dtcRecords(f, 2, std::vector<std::uint8_t>{2, 1, 2, 3}, records),
              Fault::ResponseError)
        << "shorter than the table";
    EXPECT_EQ(dtcRecords(f, 1, std::vector<std::uint8_t>{1, 1, 2, 3}, records),
              Fault::ResponseError)
        << "longer than the table";
    EXPECT_EQ(dtcRecords(f, 1, std::vector<std::uint8_t>{2, 1, 2}, records), Fault::Dtc)
        << "a first byte other than the count";
    // dtcRecords clears the list before its first check, so these refusals cannot leave records of
    // an earlier table behind.
    EXPECT_TRUE(records.empty());
    // The top bit makes the count invalid whatever the rest says, so 0x7F, 127 records, is the
    // largest count accepted.
    EXPECT_EQ(dtcCount(0x81), Fault::Dtc);
    EXPECT_EQ(dtcCount(0), Fault::NoCodes);
    EXPECT_EQ(dtcCount(0x7F), Fault::None);
}

TEST(Pax1DtcTable, StatusBitsInTheirOrder) {
    struct Case {
        std::uint8_t status;
        std::vector<DtcStatus> entries;
    } cases[] = {
        {0x00, {}},
        {0xDA,
         {DtcStatus::MilRequest, DtcStatus::FailedThisIgnition, DtcStatus::LastTestFailed,
          DtcStatus::TestFailedScc, DtcStatus::History}},
        {0x0A, {DtcStatus::LastTestFailed, DtcStatus::TestFailedScc}},
        {0x25, {}}, // bits 0, 2 and 5 name nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtcStatuses(c.status), c.entries) << int(c.status);
    EXPECT_TRUE(keepsCodeEntry(0xFF));
    EXPECT_FALSE(keepsCodeEntry(0x00));
}

TEST(Pax1DtcTable, GroupLetters) {
    EXPECT_EQ(dtcGroup('P'), DtcGroup::Powertrain);
    EXPECT_EQ(dtcGroup('C'), DtcGroup::Chassis);
    EXPECT_EQ(dtcGroup('B'), DtcGroup::Body);
    EXPECT_EQ(dtcGroup('U'), DtcGroup::Network);
    // Letters are compared exactly; a lower-case one names no group.
    EXPECT_EQ(dtcGroup('p'), DtcGroup::None);
    // A fresh record has no group byte, so the letter comes from the system code, and only when
    // that is exactly one character long.
    DtcRecord r;
    EXPECT_EQ(dtcGroupLetter(r, "C"), 'C');
    EXPECT_EQ(dtcGroupLetter(r, "CB"), 0) << "two characters name no group";
}

} // namespace
