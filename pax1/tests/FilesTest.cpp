// The tester's files as tables over the fixture folders, and the frame
// decoding by their definitions.
#include "Pax1TestSupport.h"
#include "pax1/ParameterTable.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace pax1;
using pax1test::Fixture;
using pax1test::WithChecksum;

namespace {

struct Reads {
    std::vector<std::string> paths;
};

// The returned reader keeps the raw pointer, so the log must outlive the table that holds the
// reader. In the tests the log is therefore declared first.
FileReader Reader(Reads* log) {
    return [log](const std::string& path) {
        // Logged before the file is opened, so an attempt on a missing file counts as well.
        log->paths.push_back(path);
        FileBytes file;
        // Binary mode keeps the line ends as they are in the file, so the parser sees the same
        // bytes the disk holds.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            file.status = FileBytes::Missing;
            return file;
        }
        std::ostringstream text;
        text << in.rdbuf();
        file.status = FileBytes::Found;
        file.bytes = text.str();
        return file;
    };
}

// Converts in place, which the ANSI form of this call permits, and by length rather than by
// terminator. The result depends on the machine's code pages; the expected texts below are for OEM
// 437 and ANSI 1252.
void Oem(std::string& text) {
    if (!text.empty())
        ::OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
}

// The good fixture's frame: N = 12 (bytes 2 to 13, the checksum last).
FrameBytes GoodFrame(std::uint8_t changed) {
    // 0x60 - 0x54 = 12 bytes follow the length code. The changed byte is at index 8 and so belongs
    // to parameter number 6, the K type that compares a frame with the one before.
    return WithChecksum({0xE0, 0x60, 100, 0xFF, 0x38, 0x0E, 0x11, 3, changed, 0x04, 7, 0xFF, 9});
}

} // namespace

TEST(Pax1Files, FileNamesAreLowerCaseHexAndPathsJoinWithABackslash) {
    EXPECT_EQ(hexFileName(0x1A, ".par"), "1a.par");
    EXPECT_EQ(hexFileName(0, ".enm"), "0.enm");
    EXPECT_EQ(filePath("C:\\Data", "1a.par").value(), "C:\\Data\\1a.par");
    EXPECT_EQ(filePath("C:\\Data\\", "1a.par").value(), "C:\\Data\\1a.par");
    // The path comes back as an optional; a path that is too long gives an empty one instead of a
    // shortened name.
    EXPECT_FALSE(filePath("C:\\" + std::string(300, 'a'), "1a.par")) << "past the path limit";
    struct Case {
        const char* folder;
        bool local;
    } cases[] = {{"C:\\Pax1", true},        {"d:/pax1", true},   {"\\\\server\\share", false},
                 {"//server/share", false}, {"relative", false}, {"", false},
                 {"C:relative", false}};
    // A local folder needs a drive letter, a colon and a slash of either kind. "C:relative" fails
    // because it depends on the drive's current directory.
    for (const Case& c : cases)
        EXPECT_EQ(isLocalFolder(c.folder), c.local) << c.folder;
}

TEST(Pax1Files, TextsAreCleanedThenConvertedFromTheOemCodePage) {
    struct Case {
        const char* item;
        bool slashes;
        const char* text;
    } cases[] = {{"Engine_Speed", true, "Engine Speed"},
                 {"A-B", true, "A/B"},
                 {"A-B", false, "A-B"},
                 {"caf\x82", false, "caf\xE9"}, // OEM 437 to ANSI 1252
                 {"90$", false, "90\xB0"},
                 {"", false, ""}};
    // The slashes flag governs only the '-': the same "A-B" gives "A/B" with it and stays "A-B"
    // without it.
    for (const Case& c : cases)
        EXPECT_EQ(cleanText(c.item, c.slashes, Oem), c.text) << c.item;
}

TEST(Pax1Files, TheGoodFolderReadsCleanedDefinitionsOnceAndLinksEnumerations) {
    Reads log;
    ParameterTable table(Reader(&log), Oem);
    ASSERT_EQ(table.loadDefinitions(Fixture("good"), 0x1A), LoadError::None);
    // The log proves both which files were opened and in which order: definitions first,
    // enumerations second. The fatal assertion guards the indexing below.
    ASSERT_EQ(log.paths.size(), 2u);
    EXPECT_EQ(log.paths[0], Fixture("good") + "\\1a.par");
    EXPECT_EQ(log.paths[1], Fixture("good") + "\\1a.enm");
    const auto& d = table.definitions();
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0].record.type, 'B') << "kept in upper case";
    EXPECT_EQ(d[0].record.name, "Engine Speed");
    EXPECT_EQ(d[0].record.secondName, "Second Name");
    EXPECT_EQ(formatDecimalDigit(d[0].record.format), 1) << "%5.1f";
    EXPECT_EQ(d[1].record.name, "Coolant/Temp") << "a name's '-' becomes '/'";
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\xB0C" would be read as one escape, C included.
    EXPECT_EQ(d[1].record.units, "\xB0"
                                 "C")
        << "'$' is the degree sign after the conversion";
    EXPECT_EQ(d[2].record.units, "A-B") << "units keep their '-'";
    // Parameter 5's entries are not contiguous: all three are found.
    EXPECT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.entries()[3].value, -1);
    EXPECT_NE(findEnumeration(table.entries(), 5, 3.0), nullptr);
    ASSERT_NE(findEnumeration(table.entries(), 5, -1.0), nullptr);
    EXPECT_EQ(findEnumeration(table.entries(), 5, -1.0)->text, "Reverse");

    // The same identifier again reads nothing; another one reads afresh.
    EXPECT_EQ(table.loadDefinitions(Fixture("good"), 0x1A), LoadError::None);
    // Still two paths: the second load was answered from the table in memory.
    EXPECT_EQ(log.paths.size(), 2u);
    EXPECT_EQ(table.definitionReads(), 1u);
    EXPECT_EQ(table.loadDefinitions(Fixture("good"), 0x1B), LoadError::NoParFile);
    // The failed load for 0x1B also drops the definitions of 0x1A, so a caller cannot go on
    // decoding with the previous vehicle's file.
    EXPECT_FALSE(table.loaded());
}

TEST(Pax1Files, BrokenFoldersGiveTheirFileErrorsAndLeaveNothingLoaded) {
    struct Case {
        const char* folder;
        unsigned key; // for the keyed tables; ~0u for the definitions
        LoadError expected;
    } cases[] = {
        {"nopar", ~0u, LoadError::NoParFile},     {"noenm", ~0u, LoadError::NoEnumFile},
        {"badpar", ~0u, LoadError::ParFile},      {"longtext", ~0u, LoadError::ParFile},
        {"badhex", ~0u, LoadError::ParFile},      {"nopar", 0, LoadError::NoTypeFile},
        {"nopar", 0xB, LoadError::NoSymptomFile}, {"badsmt", 0xC, LoadError::SymptomFile},
    };
    for (const Case& c : cases) {
        Reads log;
        ParameterTable table(Reader(&log), Oem);
        // ~0u cannot clash with a real key of this table, which are 0, 0xB and 0xC. Key 0 reports
        // type-file errors, the others symptom-file errors.
        const LoadError got = c.key == ~0u ? table.loadDefinitions(Fixture(c.folder), 0x1A)
                                           : table.loadKeyedTable(Fixture(c.folder), c.key);
        EXPECT_EQ(got, c.expected) << c.folder << " " << c.key;
        EXPECT_FALSE(table.loaded());
        EXPECT_TRUE(table.definitions().empty());
    }
    // A UNC location is refused before any file is opened.
    Reads log;
    ParameterTable table(Reader(&log), Oem);
    EXPECT_EQ(table.loadDefinitions("\\\\server\\share", 0x1A), LoadError::NoParFile);
    // The error alone is the same as for a missing file; only the empty log shows that the folder
    // was turned down before any open.
    EXPECT_TRUE(log.paths.empty());
}

TEST(Pax1Files, KeyedTablesKeepTheFirstTextOfAKeyAndLoadOnce) {
    Reads log;
    ParameterTable table(Reader(&log), Oem);
    ASSERT_EQ(table.loadKeyedTable(Fixture("good"), 0), LoadError::None);
    ASSERT_EQ(table.loadKeyedTable(Fixture("good"), 0xB), LoadError::None);
    ASSERT_EQ(table.loadKeyedTable(Fixture("good"), 0), LoadError::None);
    // Three loads but two paths: each key is read once, and loading 0xB in between does not push
    // out the table of key 0.
    EXPECT_EQ(log.paths.size(), 2u);
    EXPECT_EQ(log.paths[1], Fixture("good") + "\\b.smt");
    ASSERT_NE(table.keyedText(0, 1), nullptr);
    EXPECT_EQ(*table.keyedText(0, 1), "Current");
    EXPECT_EQ(*table.keyedText(0xB, 0x0A), "Stalls when hot");
    EXPECT_EQ(table.keyedText(0xB, 0x0B), nullptr);
}

TEST(Pax1Files, AFrameDecodesByTypeAndTheFirstFrameChoosesTheMembers) {
    Reads log;
    ParameterTable table(Reader(&log), Oem);
    ASSERT_EQ(table.loadDefinitions(Fixture("good"), 0x1A), LoadError::None);
    const FrameBytes first = GoodFrame(0x10);
    // The members are indexes into the definitions, not parameter numbers. Index 7 is missing
    // because its byte, frame byte 11, is 0xFF.
    const std::vector<std::size_t> members = table.markPresent(first);
    // Number 9 is 0xFF in the first frame; X at 10 is listed.
    EXPECT_EQ(members, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 8}));
    const DecodeTexts texts;
    std::vector<DecodedValue> v = table.decode(first, nullptr, texts);
    // The values run parallel to the members, not to the definitions: v[7] belongs to definition
    // 8.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].number, 100) << "number 0 reads frame byte 2";
    // FF 38 is read as a signed 16-bit number, -200; the scale 0.5 and the offset 10 make it -90.
    EXPECT_FLOAT_EQ(v[1].number, -200 * 0.5f + 10) << "W FF 38";
    // 0x0E11 is 3601 seconds, hence one hour and one second. The hour is padded with a space.
    EXPECT_EQ(v[2].text, " 1:00:01") << "D 0E 11";
    EXPECT_EQ(v[3].text, "Third") << "E raw 3";
    EXPECT_EQ(v[4].text, "    ") << "K without a previous frame";
    EXPECT_TRUE(v[5].boolean) << "type 2 with 0x04";
    EXPECT_FLOAT_EQ(v[6].number, 7);
    EXPECT_FALSE(v[7].has) << "X is never decoded";

    FrameBytes second = GoodFrame(0x11);
    // The K type compares its byte with the previous frame's: 0x11 after 0x10 gives YES, and a
    // frame compared with itself gives NO.
    v = table.decode(second, &first, texts);
    EXPECT_EQ(v[4].text, "YES");
    v = table.decode(second, &second, texts);
    EXPECT_EQ(v[4].text, "NO");

    // A shorter frame (N = 8): the later parameters have no value but stay.
    FrameBytes shorter = WithChecksum({0xE0, 0x5C, 1, 0xFF, 0xFF, 0, 60, 4, 0, 0x0C});
    v = table.decode(shorter, &first, texts);
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FALSE(v[1].has) << "W FF FF";
    EXPECT_EQ(v[2].text, " 0:01:00");
    EXPECT_EQ(v[3].text, "   4.00") << "E raw 4 without an entry";
    EXPECT_FALSE(v[5].has) << "byte 9 is the checksum";
    EXPECT_FALSE(v[6].has);
}

// The digit of the type is the number of the bit it reads: '2' reads 0x04 and '6' reads 0x40.
// Presence also needs the next higher bit clear, so '2' with 0x0C is absent because 0x08 is set.
// 0x00 is present with the value false.
TEST(Pax1Files, TheBitTypesAndTheirFirstFramePresence) {
    struct Case {
        char type;
        std::uint8_t byte;
        bool present, value;
    } cases[] = {{'2', 0x04, true, true},   {'2', 0x0C, false, false}, {'2', 0x00, true, false},
                 {'0', 0x01, true, true},   {'0', 0x03, false, false}, {'6', 0x40, true, true},
                 {'6', 0xC0, false, false}, {'4', 0xFF, false, false}};
    for (const Case& c : cases) {
        ParRecord r;
        r.type = c.type;
        const FrameBytes frame = WithChecksum({0xE0, 0x56, c.byte});
        EXPECT_EQ(presentInFirstFrame(r, frame), c.present) << c.type << " " << int(c.byte);
        const DecodedValue v = decodeValue(r, frame, nullptr, {}, DecodeTexts{});
        EXPECT_EQ(v.boolean, c.value) << c.type << " " << int(c.byte);
        EXPECT_EQ(propertyType(r), TypeBoolean);
    }
}

// For the N and T types the parameter's number itself decides between text and number. Number 3 is
// typed as a number but yields no value, even though a previous frame is given.
TEST(Pax1Files, SpecialNumbersOfTheNAndTTypes) {
    struct Case {
        char type;
        unsigned number;
        short property;
        bool has;
    } cases[] = {{'N', 19, TypeText, true},
                 {'T', 20, TypeNumber, true},
                 {'N', 61, TypeNumber, true},
                 {'T', 65, TypeText, true},
                 {'N', 3, TypeNumber, false}};
    for (const Case& c : cases) {
        ParRecord r;
        r.type = c.type;
        r.number = c.number;
        // Room for the two leading bytes, the data up to byte number + 2, one more data byte and
        // the checksum, which stays 0. The length code below counts the same number + 3 bytes.
        FrameBytes frame(c.number + 5, 0);
        frame[0] = 0xE0;
        frame[1] = static_cast<std::uint8_t>(0x54 + c.number + 3);
        frame[c.number + 2] = 5;
        FrameBytes previous = frame;
        previous[c.number + 2] = 7;
        EXPECT_EQ(propertyType(r), c.property) << c.number;
        const DecodedValue v = decodeValue(r, frame, &previous, {}, DecodeTexts{});
        EXPECT_EQ(v.has, c.has) << c.number;
        if (c.number == 20 || c.number == 61)
            EXPECT_FLOAT_EQ(v.number, 254) << "(5 - 7) modulo 256";
    }
}

TEST(Pax1Files, ReadersRefuseMalformedLinesWithTheirLine) {
    struct Case {
        const char* text;
        ReadStatus status;
        std::size_t line;
    } cases[] = {
        {"", ReadStatus::Short, 1},
        {"0 P\n", ReadStatus::BadFormat, 1},
        {"1000 P\n", ReadStatus::BadFormat, 1},
        {"1 P extra\n", ReadStatus::BadFormat, 1},
        {"x P\n", ReadStatus::BadFormat, 1},
        {"2 E\n1 2 a\n", ReadStatus::Short, 3},
        {"1 E\n1 2\n", ReadStatus::Short, 2},
        {"1 E\n1 2 a b\n", ReadStatus::BadFormat, 2},
        {"1 E\n1 z a\n", ReadStatus::BadFormat, 2},
        {"1 E\n\n\n1 2 a\n", ReadStatus::Ok, 0},
    };
    for (const Case& c : cases) {
        std::vector<EnmRecord> out;
        const ReadResult r = readEnmFile(c.text, ReadLimits{}, out);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        // A failed read leaves no records behind, not even those that were good before the bad
        // line.
        EXPECT_EQ(out.empty(), c.status != ReadStatus::Ok);
    }
    std::vector<KeyedText> keyed;
    EXPECT_EQ(readKeyedFile("1 K\nG1 text\n", ReadLimits{}, keyed).status, ReadStatus::BadFormat);
    // Keys are hexadecimal: "1F" is 0x1F, and the "G1" above is refused for its G.
    EXPECT_TRUE(readKeyedFile("1 K\n1F text\n", ReadLimits{}, keyed));
    EXPECT_EQ(keyed.at(0).key, 0x1Fu);
    std::vector<ParRecord> par;
    EXPECT_EQ(readParFile("1 P\n0 Q a b 0 0 t f 0 1 %s 0 1 u\n", ReadLimits{}, par).status,
              ReadStatus::BadFormat)
        << "a type code outside the list";
    // A name of 64 characters is over the limit and is reported as TooLong, apart from the format
    // errors.
    EXPECT_EQ(readParFile("1 P\n0 B " + std::string(64, 'n') + " b 0 0 t f 0 1 %s 0 1 u\n",
                          ReadLimits{}, par)
                  .status,
              ReadStatus::TooLong);
}
