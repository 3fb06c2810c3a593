// The byte-level pieces: hex and trouble-code notation, the scenario
// parser's errors, ISO 15765-2 framing and reassembly.
#include "../core/Bytes.h"
#include "../core/IsoTp.h"
#include "../core/Scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace j2534sim;

// A code packs into 16 bits: two for the letter (P, C, B, U as 0 to 3), two for the first digit
// and four for each of the others. C1234 gives 01 01 and then 234, so 5234; U0100 gives 11 00, so
// C100.
TEST(Dtc, TextAndBytesRoundTrip) {
    struct Case {
        const char* text;
        uint16_t code;
    } cases[] = {{"P0301", 0x0301},
                 {"C1234", 0x5234},
                 {"B0A1F", 0x8A1F},
                 {"U0100", 0xC100},
                 {"P3FFF", 0x3FFF}};
    for (const Case& c : cases) {
        // None of the codes is 0, so value_or(0) turns a refused text into a plain mismatch.
        EXPECT_EQ(c.code, parseDtc(c.text).value_or(0)) << c.text;
        EXPECT_EQ(c.text, formatDtc(c.code));
    }
    // The first digit has two bits, so P4000 does not fit. The others have an unknown letter, a
    // digit too few, a digit too many and a character that is not hex.
    for (const char* bad : {"P4000", "X0301", "P030", "P03011", "P03G1"})
        EXPECT_FALSE(parseDtc(bad)) << bad;
}

TEST(Hex, BytesAndNumbers) {
    // Spaces between bytes are optional and letter case does not matter, but a lone digit as in "1
    // 0C" is refused, not read as 01.
    EXPECT_EQ((Bytes{0x01, 0x0C, 0xAB}), parseHexBytes("01 0c AB").value());
    EXPECT_EQ((Bytes{0x01, 0x0C}), parseHexBytes("010C").value());
    EXPECT_FALSE(parseHexBytes("1 0C"));
    EXPECT_FALSE(parseHexBytes("0G"));
    EXPECT_EQ(0x18DAF110u, parseHex("0x18DAF110").value());
    // Nine hex digits do not fit in 32 bits, and neither does the decimal below. Both must be
    // refused instead of wrapping round.
    EXPECT_FALSE(parseHex("123456789"));
    EXPECT_FALSE(parseDec("99999999999"));
}

TEST(ScenarioParser, ReportsTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"protocol can\necu 7E8\n  pid 0C zz\n", "line 3: bad hex bytes"},
        {"protocol can\nfrobnicate 1\n", "line 2: 'frobnicate' outside an ecu block or unknown"},
        {"protocol can\n", "line 1: the vehicle has no ECU"},
        {"protocol can\necu 700\n", "11-bit CAN ECUs answer on 7E8 to 7EF"},
        {"protocol iso9141\necu 7E8\n", "ECU address must be one byte"},
        {"ecu 7E8\n  vin SHORT\n", "line 2: a VIN has 17 characters"},
        {"ecu 7E8\n  dtc stored P9999\n", "line 2: 'P9999' is not a trouble code"},
        {"ecu 7E8\n  ipt 1 2 3\n", "line 2: ipt takes 16 or 20 counters"},
        {"ecu 7E8\nfault call ReadMsgs status 7\n",
         "line 2: 'ReadMsgs' is not a PassThru function"},
        {"ecu 7E8\nfault call PassThruReadMsgs status ERR_NOPE\n", "is not a J2534 status"},
        {"ecu 7E8\nfault drop after 2\n", "usage: fault drop after"},
        {"ecu 7E8\nfault drop request times 1\n", "line 2: usage: fault drop request"},
        {"ecu 7E8\nfault drop request 01 0G\n", "line 2: bad hex bytes"},
        {"ecu 7E8\nfault drop request 01 0C once\n", "line 2: bad hex bytes"},
        {"ecu 7E8\nfault drop request 01 0C times\n", "needs more arguments"},
        {"ecu 7E8\n  answer 01 00 ->\n", "usage: answer"},
        {"vehicle \"unterminated\n", "line 1: unterminated quoted text"},
    };
    for (const Case& c : cases) {
        ParseResult r = parseScenario(c.text);
        EXPECT_FALSE(r.scenario) << c.text;
        // The message is searched and not compared whole, so its remaining wording can change
        // without breaking the test.
        EXPECT_NE(std::string::npos, r.error.find(c.error)) << r.error;
    }
}

TEST(ScenarioParser, ReadsEcusFaultsAndDeviceSettings) {
    // The options belong to different parts of the parser. They are put in one text to show that
    // they do not disturb each other and that after and times end the list of request bytes.
    ParseResult r = parseScenario(
        "protocol iso14230\nbaud 10400\ninit fast\nkey_bytes E9 8F\nempty_read timeout\n"
        "fault call PassThruIoctl exception E0000001 after 3 times 2\n"
        "fault drop request 01 0C 0D after 1 times 2\nfault drop request 03\n"
        "ecu 10 \"ECM\"\n  pid 0C sweep 0BB8 1F40 4000\n  dtc stored P0301 U0100\n"
        "  answer 09 02 -> 49 02 01 | 49 02 02\n  fault datasize * 3\n"
        "ecu 10\n  mil on\n");
    ASSERT_TRUE(r.scenario) << r.error;
    const Scenario& s = *r.scenario;
    EXPECT_EQ(VehicleBus::Iso14230, s.bus);
    EXPECT_TRUE(s.fastInit);
    EXPECT_FALSE(s.fiveBaudInit);
    EXPECT_TRUE(s.emptyReadTimesOut);
    ASSERT_EQ(1u, s.callFaults.size());
    EXPECT_EQ(CallFaultKind::Exception, s.callFaults[0].kind);
    EXPECT_EQ(0xE0000001u, s.callFaults[0].exceptionCode);
    EXPECT_EQ(3u, s.callFaults[0].after);
    EXPECT_EQ(2u, s.callFaults[0].times);
    ASSERT_EQ(2u, s.requestDrops.size());
    // The words after 0D are read as settings, not as hex: three bytes, then skip one and drop
    // two.
    EXPECT_EQ((Bytes{0x01, 0x0C, 0x0D}), s.requestDrops[0].request);
    EXPECT_EQ(1u, s.requestDrops[0].after);
    EXPECT_EQ(2u, s.requestDrops[0].times);
    EXPECT_EQ((Bytes{0x03}), s.requestDrops[1].request);
    EXPECT_EQ(0u, s.requestDrops[1].after);
    EXPECT_EQ(0u, s.requestDrops[1].times); // every one
    ASSERT_EQ(1u, s.ecus.size());           // the second block adds to the same ECU
    const EcuDefinition& e = s.ecus[0];
    EXPECT_TRUE(e.mil);
    // P0301 is stored as 0301 and U0100 as C100, in the order written.
    EXPECT_EQ((std::vector<uint16_t>{0x0301, 0xC100}), e.storedDtcs);
    ASSERT_EQ(1u, e.scripted.size());
    // The bar separates two responses to the same request.
    EXPECT_EQ(2u, e.scripted[0].responses.size());
    // The fault line gives * in place of a PID, and such an entry is kept under key 0.
    EXPECT_EQ(3u, *e.receiveFaults.at(0).dataSize);
    // The sweep runs from low to high in half the period and back.
    const PidValue& rpm = e.pids.at(0x0C);
    // at() takes microseconds while the scenario gives the period in milliseconds: 4000 is
    // 4000000. The value is 0BB8 at the start, 1F40 at the middle and 0BB8 again after a full
    // period.
    EXPECT_EQ((Bytes{0x0B, 0xB8}), rpm.at(0));
    EXPECT_EQ((Bytes{0x1F, 0x40}), rpm.at(2000000));
    EXPECT_EQ((Bytes{0x0B, 0xB8}), rpm.at(4000000));
}

TEST(ScenarioParser, IncludesAreExpandedAndNestingIsBounded) {
    std::string error;
    // Stands in for the file system, so the test needs no files. nullopt means that a file does
    // not exist.
    auto loader = [](const std::string& name) -> std::optional<std::string> {
        if (name == "base.txt")
            return std::string("protocol can\necu 7E8\n");
        if (name == "self.txt")
            return std::string("include self.txt\n");
        return std::nullopt;
    };
    // The ecu 7E8 block after the include adds to the one from base.txt, so the setting is found
    // on the first ECU.
    auto text = expandIncludes("include base.txt\necu 7E8\n  mil on\n", loader, error);
    ASSERT_TRUE(text);
    ParseResult r = parseScenario(*text);
    ASSERT_TRUE(r.scenario) << r.error;
    EXPECT_TRUE(r.scenario->ecus[0].mil);
    // A file that includes itself would never end, so expansion must give up at a fixed depth.
    EXPECT_FALSE(expandIncludes("include self.txt\n", loader, error));
    EXPECT_NE(std::string::npos, error.find("nested"));
    EXPECT_FALSE(expandIncludes("include missing.txt\n", loader, error));
}

TEST(ScenarioParser, IncludesAreBoundedInNumberAndSize) {
    // A file of 40 includes, included twice: the 65th file is the 23rd
    // include of the second copy, and the error names both lines.
    auto wide = [](const std::string& name) -> std::optional<std::string> {
        if (name == "leaf.txt")
            return std::string("# nothing\n");
        // Any name other than leaf.txt yields 40 include lines, so a single w.txt brings in 41
        // files.
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "include leaf.txt\n";
        return text;
    };
    std::string error;
    EXPECT_FALSE(expandIncludes("protocol can\ninclude w.txt\ninclude w.txt\n", wide, error));
    // The first copy takes 41 files and the second w.txt is the 42nd, so its 23rd leaf is number
    // 65. Nested errors name the including file's line inside the outer one.
    EXPECT_EQ("line 3: in 'w.txt', line 23: more than 64 included files at 'leaf.txt'", error);

    // A file of half the bound, included three times, grows past it.
    const std::string big(kMaxExpandedSize / 2, '#');
    auto large = [&big](const std::string&) -> std::optional<std::string> { return big; };
    EXPECT_FALSE(expandIncludes("include a.txt\ninclude a.txt\ninclude a.txt\n", large, error));
    // The second include already fails: two halves plus the characters expansion adds are over the
    // bound.
    EXPECT_EQ(0u, error.find("line 2: the scenario grows beyond")) << error;
    // Within the bounds all is read.
    auto text = expandIncludes("include a.txt\n", large, error);
    ASSERT_TRUE(text);
    // Expanding the one include line leaves the file's text and two characters more.
    EXPECT_EQ(big.size() + 2, text->size());
}

TEST(ScenarioParser, PendingTimeIsBounded) {
    // 4294967295 still fits in 32 bits, so it parses as a number and the refusal has to come from
    // the limit on the time itself.
    ParseResult r = parseScenario("protocol can\necu 7E8\n  pending 09 4294967295\n");
    EXPECT_FALSE(r.scenario);
    EXPECT_EQ(0u, r.error.find("line 3: pending time at most")) << r.error;
    EXPECT_TRUE(parseScenario("protocol can\necu 7E8\n  pending 09 600000\n").scenario);
}

TEST(IsoTp, FramesAndReassembly) {
    Bytes payload{0x49, 0x02, 0x01};
    for (char c : std::string("1KV0A1B29A1234567"))
        payload.push_back(uint8_t(c));
    CanFrame ff = isotp::first(0x7E8, false, payload);
    EXPECT_EQ(isotp::FrameType::First, isotp::typeOf(ff));
    // The high nibble 1 marks a first frame. The length has 12 bits, the upper four in this byte
    // and the rest in the next; 3 + 17 = 20 fits in the second byte.
    EXPECT_EQ(0x10, ff.data[0]);
    EXPECT_EQ(20, ff.data[1]);
    isotp::Receiver rx;
    ASSERT_TRUE(rx.start(ff));
    // The first frame has already carried six payload bytes, and numbering of the consecutive
    // frames starts at 1.
    size_t offset = 6;
    uint8_t seq = 1;
    while (!rx.complete()) {
        // A consecutive frame holds up to seven bytes. The 14 left after the first frame need two,
        // numbered 1 and 2.
        size_t n = std::min<size_t>(payload.size() - offset, 7);
        ASSERT_TRUE(
            rx.add(isotp::consecutive(0x7E8, false, seq, payload.data() + offset, n, true, 0x55)));
        offset += n;
        // The number has four bits and goes from 15 back to 0.
        seq = uint8_t((seq + 1) & 0x0F);
    }
    EXPECT_EQ(payload, rx.take());
    // A sequence error ends the reassembly.
    ASSERT_TRUE(rx.start(ff));
    // The receiver expects number 1 after a first frame, so 2 means that a frame was lost.
    EXPECT_FALSE(rx.add(isotp::consecutive(0x7E8, false, 2, payload.data() + 6, 7, true, 0)));
    EXPECT_FALSE(rx.active());
    // Single frames: the length nibble must fit the frame.
    CanFrame sf = isotp::single(0x7E8, false, payload.data(), 3, false, 0);
    // Without padding the frame is as long as its content: the length byte and three payload
    // bytes.
    EXPECT_EQ(4, sf.dlc);
    EXPECT_EQ((Bytes{0x49, 0x02, 0x01}), isotp::singlePayload(sf).value());
    // Three bytes now have to hold the length byte and a payload of three, which cannot be. The
    // payload is refused rather than read past the frame's end.
    sf.dlc = 3;
    EXPECT_FALSE(isotp::singlePayload(sf));
    // Values F1 to F9 mean steps of 100 microseconds, while up to 7F the value is in milliseconds,
    // so 20 gives 20000.
    EXPECT_EQ(100u, isotp::stminUs(0xF1));
    EXPECT_EQ(20000u, isotp::stminUs(20));
}

TEST(ShippedScenarios, EveryFileParsesWithItsIncludes) {
    namespace fs = std::filesystem;
    // Gives nullopt for a file that cannot be opened, which the include loader below passes on as
    // a missing file.
    auto read = [](const fs::path& p) -> std::optional<std::string> {
        std::ifstream in(p, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    size_t count = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(KV_SCENARIO_DIR)) {
        if (e.path().extension() != ".txt")
            continue;
        ++count;
        std::string error;
        auto text = expandIncludes(
            read(e.path()).value_or(""),
            [&](const std::string& name) { return read(e.path().parent_path() / name); }, error);
        // The text is dereferenced on the next line, so a failed expansion must end the test here,
        // whereas a parse error lets the loop go on to the other files.
        ASSERT_TRUE(text) << e.path() << ": " << error;
        ParseResult r = parseScenario(*text);
        EXPECT_TRUE(r.scenario) << e.path() << ": " << r.error;
    }
    // An empty directory would otherwise pass without having parsed anything.
    EXPECT_GE(count, 5u);
}
