// The application messages as byte fixtures: requests built, replies decoded,
// and every reply cut short or announcing more than it carries refused.
#include "msg/FennickMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fennick::msg;

namespace {

// High byte first and only the low 16 bits: 1009 would be written as 03 F1. Larger values need
// put32.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
// Two put16 calls, high half first; 120 samples become 00 00 00 78.
void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>(v >> 16));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
// Marker byte 05, 16-bit length, then the bare characters, so a text takes three bytes more than
// its length. The offset sum in CountsAndLengthsPastThePayloadAreRefused depends on that.
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<unsigned>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// One trouble code in either layout. The wide one puts failure type, symptom and status between
// the description and the freeze frame byte, eight bytes more with "sym". The tests pair wide with
// generation 6 and narrow with 5; a mixed pair would misplace the fields that follow.
void putCode(Bytes& b, const std::string& code, const std::string& text, bool wide) {
    putText(b, code);
    putText(b, text);
    if (wide) {
        b.push_back(2);    // failure type
        putText(b, "sym"); // symptom
        b.push_back(0x81); // status
    }
    b.push_back(1); // freeze frame
}

// The first code stands apart from the count: more gives the further ones, so more = 2 yields
// three codes, P0101, P0200 and P0201. The caller picks the first description to try long and
// empty texts.
Bytes datasetHeader(const std::string& firstText, unsigned more, bool wide) {
    Bytes b;
    put16(b, 7);   // id
    put16(b, 1);   // system type
    put16(b, 2);   // dataset type
    put32(b, 120); // samples
    put32(b, 60);  // trigger
    put32(b, 250); // interval
    b.insert(b.end(), {12, 24});
    put16(b, 2026);
    b.insert(b.end(), {10, 30, 15});
    putText(b, "ECU-1");
    putCode(b, "P0101", firstText, wide);
    put16(b, more);
    for (unsigned i = 0; i < more; ++i)
        putCode(b, "P020" + std::to_string(i), "next", wide);
    // These two texts close the header, nine bytes each. A decoder that lost its place among the
    // codes would get them wrong, which is why tests look at them.
    putText(b, "Mode A");
    putText(b, "Engine");
    return b;
}

} // namespace

TEST(FennickRequests, AreBuiltByteForByte) {
    struct Case {
        const char* name;
        // Each request opens with its code as a word, 1009 being 03 F1. A dataset id of 0xFFFF and
        // a flag of -1 are left out of the bytes, whereas a flag of 0 is written. In a sample
        // request the dataset is followed by a 32-bit index, a count and that many ids.
        Bytes built;
        Bytes expected;
    } cases[] = {
        {"dataset ids", exchangeRequest(1009, 0xFFFF, -1), {0x03, 0xF1}},
        {"parameter ids with flag", exchangeRequest(1010, 7, 0), {0x03, 0xF2, 0x00, 0x07, 0x00}},
        {"code 1000 carries 06", exchangeRequest(1000, 0xFFFF, -1), {0x03, 0xE8, 0x06}},
        {"baud 57600", setBaudRateRequest(57600), {0x03, 0xE9, 0x08}},
        {"definition", parameterDefinitionRequest(7, 0x1234), {0x03, 0xF3, 0x00, 0x07, 0x12, 0x34}},
        {"parameter building", sampleRequest(7, 3, {}), {0x03, 0xF4, 0, 7, 0, 0, 0, 3, 0, 0}},
        {"live poll",
         sampleRequest(0, 0, {5, 6}),
         {0x03, 0xF4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 5, 0, 6}},
        {"probe", defaultTesterProbe(), {0xEA, 0x5B, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0xB8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(FennickRequests, BaudRateCodesFollowTheTable) {
    // The last two pairs are rates outside the table: 14400 and 0 both get 5, the code of 9600.
    const std::pair<long, int> cases[] = {{300, 0},   {600, 1},    {1200, 2},  {2400, 3},
                                          {4800, 4},  {9600, 5},   {19200, 6}, {38400, 7},
                                          {57600, 8}, {115200, 9}, {14400, 5}, {0, 5}};
    for (auto [rate, code] : cases)
        EXPECT_EQ(baudRateCode(rate), code) << rate;
}

TEST(FennickRequests, HostIdentificationIs52BytesOfFixedTexts) {
    const Bytes b = hostIdentification("Host Version 6.0", "KVHST", "Kelvarin service");
    // Nine bytes up to the first text, 16 characters, a three-byte text head, 5 characters,
    // another head and 16 characters: 9 + 16 + 3 + 5 + 3 + 16 = 52. The offsets 25, 28, 33 and 36
    // below follow from the same sum.
    ASSERT_EQ(b.size(), 52u);
    // The last three of these bytes, 05 00 16 in decimal, are the head of the first text.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 9), (Bytes{0x07, 0xD0, 0, 0, 6, 5, 5, 0, 16}));
    EXPECT_EQ(std::string(b.begin() + 9, b.begin() + 25), "Host Version 6.0");
    EXPECT_EQ(std::string(b.begin() + 28, b.begin() + 33), "KVHST");
    EXPECT_EQ(std::string(b.begin() + 36, b.end()), "Kelvarin service");
}

TEST(FennickReplies, SplitIntoCodeStatusAndPayload) {
    Reply r;
    // A status of 7 is still Ok: splitting does not judge the status, so the caller has to look at
    // it.
    ASSERT_EQ(splitReply(Bytes{0x03, 0xF1, 0x00, 0x07, 0xAA}, r), Decode::Ok);
    EXPECT_EQ(r.code, 1009);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.payload, Bytes{0xAA});
    ASSERT_EQ(splitReply(Bytes{0x03, 0xF1, 0x00, 0x00}, r), Decode::Ok);
    EXPECT_FALSE(r.hasPayload);
    // A bare code is a full reply and reads as status 0, while the three-byte form below is
    // refused.
    ASSERT_EQ(splitReply(Bytes{0x03, 0xF1}, r), Decode::Ok);
    EXPECT_EQ(r.status, 0);
    // Half a status word, or not even a code.
    EXPECT_EQ(splitReply(Bytes{0x03, 0xF1, 0x00}, r), Decode::Truncated);
    EXPECT_EQ(splitReply(Bytes{0x03}, r), Decode::Truncated);
}

TEST(FennickReplies, DefaultTesterReplyNeedsFourBytesAndAZeroSum) {
    // 10 + 20 + 30 + A0 is 0x100, whose low byte is zero.
    EXPECT_TRUE(isDefaultTesterReply(Bytes{0x10, 0x20, 0x30, 0xA0}));
    // The probe passes too: its nine bytes add up to 0x200. Four bytes are thus a minimum, not an
    // exact length.
    EXPECT_TRUE(isDefaultTesterReply(defaultTesterProbe()));
    EXPECT_FALSE(isDefaultTesterReply(Bytes{0x10, 0x20, 0x30, 0xA1}));
    // The sum is zero here, so it is the length that refuses it.
    EXPECT_FALSE(isDefaultTesterReply(Bytes{0x00, 0x00, 0x00}));
    EXPECT_FALSE(isDefaultTesterReply(Bytes{}));
}

// An unknown type does not fail the decode; the id stays usable and the caller must expect -1.
TEST(FennickReplies, CurrentDatasetTypeOutsideTheEnumIsMinusOne) {
    CurrentDataset c;
    ASSERT_EQ(decodeCurrentDataset(Bytes{0, 3, 0, 9}, c), Decode::Ok);
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.type, -1);
    ASSERT_EQ(decodeCurrentDataset(Bytes{0, 3, 0, 4}, c), Decode::Ok);
    EXPECT_EQ(c.type, 4);
}

// The description is cut to 255, but the decoder has to step over all 300 characters. Symptom,
// status, the later codes and the closing texts read right only if it does.
TEST(FennickReplies, TroubleCodeTextKeeps255AndTheNextFieldReadsRight) {
    DatasetHeader h;
    ASSERT_EQ(decodeDatasetHeader(datasetHeader(std::string(300, 'x'), 2, true), 6, h), Decode::Ok);
    ASSERT_EQ(h.troubleCodes.size(), 3u);
    EXPECT_EQ(h.troubleCodes[0].description, std::string(255, 'x'));
    EXPECT_EQ(h.troubleCodes[0].symptom, "sym");
    EXPECT_EQ(h.troubleCodes[0].status, 0x81);
    EXPECT_EQ(h.troubleCodes[0].freezeFrameFlag, 1);
    EXPECT_EQ(h.troubleCodes[2].code, "P0201");
    EXPECT_EQ(h.collectionMode, "Mode A");
    EXPECT_EQ(h.systemName, "Engine");
    EXPECT_EQ(h.ecuId, "ECU-1");
    EXPECT_EQ(h.sampleInterval, 250u);
    EXPECT_EQ(h.year, 2026);
}

// An empty description still makes an entry, so the first code is not dropped and the second stays
// at index 1.
TEST(FennickReplies, NarrowTroubleCodesWithAnEmptyFirstOne) {
    DatasetHeader h;
    ASSERT_EQ(decodeDatasetHeader(datasetHeader("", 1, false), 5, h), Decode::Ok);
    ASSERT_EQ(h.troubleCodes.size(), 2u);
    EXPECT_EQ(h.troubleCodes[0].description, "");
    EXPECT_EQ(h.troubleCodes[1].description, "next");
    EXPECT_EQ(h.systemName, "Engine");
}

namespace {

// Builds a definition for dataset 7, parameter 9. The kind shapes the tail: 2 ends after the
// label, 0 adds two numbers, and the others add two numbers and a value format byte. wide picks
// 32-bit numbers over 16-bit ones and has to match the generation given to the decoder.
Bytes definition(std::uint8_t kind, std::uint8_t format, bool wide, unsigned long lo,
                 unsigned long hi, std::uint8_t valueFormat) {
    Bytes b;
    put16(b, 7);
    put16(b, 9);
    b.push_back(kind);
    b.push_back(format);
    put16(b, 0);
    putText(b, "RPM");
    if (kind != 2) {
        if (wide) {
            put32(b, lo);
            put32(b, hi);
        } else {
            put16(b, static_cast<unsigned>(lo));
            put16(b, static_cast<unsigned>(hi));
        }
        // Kind 0 carries no value format, so the byte is left out and not sent as zero.
        if (kind != 0)
            b.push_back(valueFormat);
    }
    return b;
}

} // namespace

TEST(FennickReplies, ParameterDefinitionsByKindAndProtocolGeneration) {
    ParameterDefinition d;
    // A double-precision kind only exists from generation 6 on.
    EXPECT_EQ(decodeParameterDefinition(definition(3, 0, false, 1, 2, 0), 7, 9, 5, d),
              Decode::WrongResponse);
    ASSERT_EQ(
        decodeParameterDefinition(definition(3, 0, true, 0xFFFFFFF6, 100000, 0x02), 7, 9, 6, d),
        Decode::Ok);
    // Kind 3 gives 5, kind 1 gives 4 and kind 0 gives 11, which equal VT_R8, VT_R4 and VT_BOOL.
    EXPECT_EQ(d.parameterType, 5);
    // 0xFFFFFFF6 is -10 as a signed number, and format 2 moves the point two places: -0.1. The
    // upper limit goes the same way, from 100000 to 1000.
    EXPECT_DOUBLE_EQ(d.minDisplay, -0.1);
    EXPECT_DOUBLE_EQ(d.maxDisplay, 1000.0);
    EXPECT_EQ(d.validity, 1);
    EXPECT_EQ(d.label, "RPM");
    // 16-bit limits read unsigned; format 255 leaves them raw and invalid.
    ASSERT_EQ(decodeParameterDefinition(definition(1, 0, false, 0xFFF6, 10, 255), 7, 9, 5, d),
              Decode::Ok);
    EXPECT_EQ(d.parameterType, 4);
    EXPECT_DOUBLE_EQ(d.minDisplay, 65526.0);
    EXPECT_EQ(d.validity, 0);
    ASSERT_EQ(decodeParameterDefinition(definition(0, 0, true, 3, 4, 0), 7, 9, 6, d), Decode::Ok);
    EXPECT_EQ(d.parameterType, 11);
    // For kind 0 the two numbers are not limits but the units of the true and false states.
    EXPECT_EQ(d.trueUnit, 3);
    EXPECT_EQ(d.falseUnit, 4);
    // Another dataset's or parameter's definition.
    EXPECT_EQ(decodeParameterDefinition(definition(2, 0, true, 0, 0, 0), 8, 9, 6, d),
              Decode::WrongResponse);
    EXPECT_EQ(decodeParameterDefinition(definition(2, 0, true, 0, 0, 0), 7, 10, 6, d),
              Decode::WrongResponse);
}

namespace {

// One sample with a single value: dataset, index, time 5000, the raw word, its unit and the format
// byte. Only the low 16 bits of raw are sent.
Bytes sample(std::uint16_t dataset, std::uint32_t index, unsigned raw, std::uint8_t format) {
    Bytes b;
    put16(b, dataset);
    put32(b, index);
    put32(b, 5000);
    put16(b, raw);
    putText(b, "rpm");
    b.push_back(format);
    return b;
}

} // namespace

TEST(FennickReplies, NumericSampleValuesByFormatAndUse) {
    struct Case {
        SampleUse use;
        std::uint8_t format;
        // The raw word is 0xFFF6, -10 signed or 65526 unsigned. Format 0x01 divides the signed
        // reading by ten, 0x81 the unsigned one. Format 255 scales nothing and marks the value
        // invalid; building then reads unsigned and the live poll signed. 6552.6 is written as a
        // float because the expected result has single precision.
        double value;
        long validity;
    } cases[] = {
        {SampleUse::Live, 0x01, -1.0, 1},
        {SampleUse::Live, 0x81, double(6552.6f), 1},
        {SampleUse::Build, 255, 65526.0, 0},
        {SampleUse::Live, 255, -10.0, 0},
    };
    for (const Case& c : cases) {
        Sample s;
        // The live poll accepts dataset 0 alone, so the fixture and the expected id change
        // together.
        const std::uint16_t ds = c.use == SampleUse::Live ? 0 : 7;
        ASSERT_EQ(decodeSample(sample(ds, 3, 0xFFF6, c.format), ds, 3, c.use, {4}, s), Decode::Ok);
        ASSERT_EQ(s.values.size(), 1u);
        EXPECT_DOUBLE_EQ(s.values[0].number, c.value) << int(c.format);
        EXPECT_EQ(s.values[0].validity, c.validity) << int(c.format);
        EXPECT_EQ(s.values[0].unit, "rpm");
        EXPECT_EQ(s.time, 5000u);
    }
    Sample s;
    // The build checks the index, the live poll requires dataset 0.
    EXPECT_EQ(decodeSample(sample(7, 4, 1, 0), 7, 3, SampleUse::Build, {4}, s),
              Decode::WrongResponse);
    EXPECT_EQ(decodeSample(sample(7, 4, 1, 0), 7, 3, SampleUse::Live, {4}, s),
              Decode::WrongResponse);
    // Index 4 passes although 0 was asked for: the live poll does not compare it.
    EXPECT_EQ(decodeSample(sample(0, 4, 1, 0), 0, 0, SampleUse::Live, {4}, s), Decode::Ok);
}

TEST(FennickReplies, ListsAndTheirIdChecks) {
    std::vector<UnitEntry> units;
    Bytes u;
    put16(u, 7);
    // Sent once ahead of the count, yet expected in each entry, as the check on the second unit
    // shows.
    u.push_back(3);
    put16(u, 2);
    put16(u, 1);
    putText(u, std::string(200, 'u'));
    put16(u, 2);
    putText(u, "kPa");
    ASSERT_EQ(decodeUnitList(u, 7, units), Decode::Ok);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].text.size(), 127u);
    // Reads right only if all 200 characters of the first text were skipped, not just the 127
    // kept.
    EXPECT_EQ(units[1].text, "kPa");
    EXPECT_EQ(units[1].group, 3);
    EXPECT_EQ(decodeUnitList(u, 8, units), Decode::WrongResponse);

    std::vector<TypeEntry> types;
    Bytes t;
    put16(t, 1);
    put16(t, 4);
    putText(t, "Engine");
    putText(t, std::string(40, 'a'));
    ASSERT_EQ(decodeSystemTypes(t, types), Decode::Ok);
    EXPECT_EQ(types[0].abbreviation.size(), 31u);

    std::vector<std::int16_t> ids;
    // Dataset 7, one byte, a count of 2, then the ids. They are signed, so FF FF comes out as -1.
    ASSERT_EQ(decodeParameterIds(Bytes{0, 7, 0, 0, 2, 0xFF, 0xFF, 0, 5}, 7, ids), Decode::Ok);
    EXPECT_EQ(ids, (std::vector<std::int16_t>{-1, 5}));
}

// Every reply cut anywhere short of its end is refused, never read past.
TEST(FennickReplies, EveryCutReplyIsRefused) {
    const Bytes header = datasetHeader("text", 2, true);
    Bytes vehicle;
    put16(vehicle, 7);
    for (int i = 0; i < 9; ++i)
        putText(vehicle, "v" + std::to_string(i));
    // The ids and the generation match what the loop below passes, so the cut alone decides the
    // answer and WrongResponse cannot take its place.
    const Bytes def = definition(1, 0, true, 1, 2, 0);
    const Bytes live = sample(0, 0, 1, 0);
    Bytes dsIds;
    put16(dsIds, 2);
    put16(dsIds, 1);
    put16(dsIds, 2);
    for (std::size_t cut = 0; cut < header.size(); ++cut) {
        DatasetHeader h;
        EXPECT_EQ(decodeDatasetHeader(ByteSpan(header).first(cut), 6, h), Decode::Truncated) << cut;
        // Holds even for cuts behind the first code: codes already read are not handed out with a
        // failed decode.
        EXPECT_TRUE(h.troubleCodes.empty());
    }
    for (std::size_t cut = 0; cut < vehicle.size(); ++cut) {
        VehicleInfo v;
        EXPECT_EQ(decodeVehicleInfo(ByteSpan(vehicle).first(cut), v), Decode::Truncated) << cut;
    }
    for (std::size_t cut = 0; cut < def.size(); ++cut) {
        ParameterDefinition d;
        EXPECT_EQ(decodeParameterDefinition(ByteSpan(def).first(cut), 7, 9, 6, d),
                  Decode::Truncated)
            << cut;
    }
    for (std::size_t cut = 0; cut < live.size(); ++cut) {
        Sample s;
        EXPECT_EQ(decodeSample(ByteSpan(live).first(cut), 0, 0, SampleUse::Live, {4}, s),
                  Decode::Truncated)
            << cut;
        EXPECT_TRUE(s.values.empty());
    }
    for (std::size_t cut = 0; cut < dsIds.size(); ++cut) {
        std::vector<std::uint16_t> ids;
        EXPECT_EQ(decodeDatasetIds(ByteSpan(dsIds).first(cut), ids), Decode::Truncated) << cut;
    }
}

TEST(FennickReplies, CountsAndLengthsPastThePayloadAreRefused) {
    std::vector<std::uint16_t> ids;
    // Announces 65535 ids and carries one.
    EXPECT_EQ(decodeDatasetIds(Bytes{0xFF, 0xFF, 0, 1}, ids), Decode::Truncated);
    std::vector<TypeEntry> types;
    // Here the count is right, but the text claims 65535 characters and has one.
    EXPECT_EQ(decodeDatasetTypes(Bytes{0, 1, 0, 4, 5, 0xFF, 0xFF, 'a'}, types), Decode::Truncated);
    DatasetHeader h;
    Bytes header = datasetHeader("x", 0, false);
    // The count of further codes says 0xFFFF.
    const std::size_t countAt = header.size() - (3 + 6) - (3 + 6) - 2;
    header[countAt] = 0xFF;
    header[countAt + 1] = 0xFF;
    EXPECT_EQ(decodeDatasetHeader(header, 5, h), Decode::Truncated);
    EXPECT_TRUE(h.troubleCodes.empty());
}
