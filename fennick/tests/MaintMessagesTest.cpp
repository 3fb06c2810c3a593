// What tester maintenance reads: the monitor's card and version reports and
// the replies 1000, 1002 and 1007, as text and byte fixtures, with the limits
// of every value and every reply cut short refused.
#include "msg/MaintMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fennick::msg;

namespace {

// Appends the low 16 bits of v, high byte first; the casts drop anything above them, so 1007
// becomes 03 EF. The fixtures below rest on this byte order.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
// Writes the high half first, so 0x200000 becomes 00 20 00 00.
void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>(v >> 16));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
// A text is the byte 05, a 16-bit length and the characters without a terminator: "OS" becomes 05
// 00 02 4F 53. The text is not shortened here, which lets a test carry more than a decoder keeps.
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<unsigned>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// One version line with all the tags a complete entry needs. Its numbers are hexadecimal text:
// MONTH:C is 12 and YEAR:7D0 is 2000, and the caller passes product and day in the same form.
std::string entryLine(const std::string& product, const std::string& day, const std::string& desc) {
    return "OEM:1 PRODUCT:" + product + " VERSION:2 RELEASE:3 MONTH:C DAY:" + day +
           " YEAR:7D0 HOUR:1 MINUTE:2 SECOND:3 LANGID:5 PRODDESC:\"" + desc +
           "\" VERSDESC:\"v 1.0\" IMAGESIZE:20080 LOADADDR:100000 RELTYPE:3 ENGMODE:0 CONFIG:0 "
           "HELPID:0\r\n";
}

} // namespace

TEST(CardReport, ReadsSizeAndManufacturer) {
    struct Case {
        const char* report;
        // The result hangs on MAN: being present, not on its value: an empty MAN: is still a found
        // card, with an unknown maker.
        bool found;
        // Twice the hexadecimal number after SIZE:, so SIZE:80000 gives 0x100000. A size that
        // counts as missing is written as 0.
        std::uint32_t size;
        const char* maker;
    } cases[] = {
        {"MAN:01 SIZE:100000\r\n>", true, 0x200000, "AMD"},
        {"MAN:04 SIZE:80000", true, 0x100000, "TOSHIBA"},
        {"MAN:B0 SIZE:1", true, 2, "TOSHIBA"},
        {"MAN:1F SIZE:1", true, 2, "ATMEL"},
        {"MAN:89 SIZE:1", true, 2, "INTEL"},
        {"MAN:BF SIZE:1", true, 2, "SST"},
        {"MAN:77 SIZE:1", true, 2, "UNKNOWN"},
        // SIZE: before MAN: is not read: only what follows MAN: counts.
        {"SIZE:10 MAN:01", true, 0, "AMD"},
        {"no card here", false, 0, "UNKNOWN"},
        // A value past its 19 characters, or past 32 bits, counts as missing.
        {"MAN:01 SIZE:00000000000000000000001", true, 0, "AMD"},
        {"MAN:01 SIZE:1FFFFFFFF", true, 0, "AMD"},
        {"MAN:01 SIZE:40000000", true, 0, "AMD"},
        {"MAN: SIZE:10", true, 0x20, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        CardReport r;
        EXPECT_EQ(parseCardReport(c.report, r), c.found);
        EXPECT_EQ(r.hasSize ? r.sizeBytes : 0u, c.size);
        // 0xFFFF takes the place of an absent manufacturer, and the name lookup must answer
        // UNKNOWN for it, as it does for the unlisted code 77.
        EXPECT_STREQ(cardManufacturerName(r.hasManufacturer ? r.manufacturer : 0xFFFF), c.maker);
    }
}

TEST(VersionReport, OneEntryWithItsTags) {
    std::vector<VersionEntry> e;
    ASSERT_EQ(parseVersionReport("COUNT:1\r\n" + entryLine("12", "1F", "Tester OS") + ">", e),
              VersionReportStatus::Ok);
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].complete);
    EXPECT_EQ(e[0].oem, 1u);
    EXPECT_EQ(e[0].product, 0x12u);
    EXPECT_EQ(e[0].time.day, 31);
    EXPECT_EQ(e[0].time.month, 12);
    EXPECT_EQ(e[0].time.year, 2000);
    EXPECT_EQ(e[0].productDescription, "Tester OS");
    EXPECT_EQ(e[0].versionDescription, "v 1.0");
    // Taken as it stands: IMAGESIZE:20080 gives 0x20080, without the doubling that the card's SIZE
    // gets.
    EXPECT_EQ(e[0].imageSize, 0x20080u);
    EXPECT_EQ(e[0].loadAddress, 0x100000u);
}

// Product, day and description differ from line to line, so a search that started again at the top
// of the report would give 0x11 three times and be noticed.
TEST(VersionReport, EachEntryReadsItsOwnLine) {
    std::vector<VersionEntry> e;
    const std::string report = "COUNT:3\r\n" + entryLine("11", "1", "first") +
                               entryLine("22", "2", "second") + entryLine("33", "3", "third") + ">";
    ASSERT_EQ(parseVersionReport(report, e), VersionReportStatus::Ok);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].product, 0x11u);
    EXPECT_EQ(e[1].product, 0x22u);
    EXPECT_EQ(e[2].product, 0x33u);
    EXPECT_EQ(e[1].productDescription, "second");
    EXPECT_EQ(e[2].time.day, 3);
}

// One vector serves all the calls, so this also checks that each parse replaces what the previous
// one left.
TEST(VersionReport, CountsAndMissingEntries) {
    std::vector<VersionEntry> e;
    EXPECT_EQ(parseVersionReport("nothing to report\r\n>", e), VersionReportStatus::NoCount);
    EXPECT_TRUE(e.empty());
    // A COUNT: tag without digits is treated like a report without the tag.
    EXPECT_EQ(parseVersionReport("COUNT:\r\n", e), VersionReportStatus::NoCount);
    EXPECT_EQ(parseVersionReport("COUNT:0\r\n>", e), VersionReportStatus::Ok);
    EXPECT_TRUE(e.empty());
    // Announcing more than it carries keeps what came and says so.
    EXPECT_EQ(parseVersionReport("COUNT:2\r\n" + entryLine("1", "1", "a") + ">", e),
              VersionReportStatus::MissingEntry);
    EXPECT_EQ(e.size(), 1u);
    // This count does not fit 64 bits. It still announces entries that never come, so the answer
    // is MissingEntry and not NoCount, and the entry kept by the call before is gone.
    EXPECT_EQ(parseVersionReport("COUNT:99999999999999999999\r\n", e),
              VersionReportStatus::MissingEntry);
    EXPECT_TRUE(e.empty());
}

// A bad line does not spoil the report: the status stays Ok and the entry is kept, with complete
// left false for the caller to check.
TEST(VersionReport, BadValuesMakeAnEntryIncomplete) {
    struct Case {
        const char* name;
        std::string line;
        // What is still read from the bad line. It is 1 for the unclosed quote, because PRODUCT:
        // comes before the break, and 0 where the value is empty, too long or only inside a quoted
        // description.
        std::uint32_t product;
    } cases[] = {
        {"no tags", "garbage without any tag\r\n", 0},
        {"empty value", "OEM: PRODUCT: VERSION:1\r\n", 0},
        {"value over 19", entryLine("00000000000000000000012", "1", "x"), 0},
        {"unclosed quote",
         "OEM:1 PRODUCT:1 VERSION:1 RELEASE:1 MONTH:1 DAY:1 YEAR:1 HOUR:1 MINUTE:1 SECOND:1 "
         "LANGID:1 PRODDESC:\"open\r\n",
         1},
        {"tag in a description only", "PRODDESC:\"PRODUCT:5\"\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VersionEntry> e;
        ASSERT_EQ(parseVersionReport("COUNT:1\r\n" + c.line, e), VersionReportStatus::Ok);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_FALSE(e[0].complete);
        EXPECT_EQ(e[0].product, c.product);
    }
    // A long description is cut at its limit.
    std::vector<VersionEntry> e;
    parseVersionReport("COUNT:1\r\n" + entryLine("1", "1", std::string(1000, 'd')), e);
    ASSERT_EQ(e.size(), 1u);
    // Cutting is not an error. The entry can be complete only if the tags after the 1000
    // characters were still found.
    EXPECT_TRUE(e[0].complete);
    EXPECT_EQ(e[0].productDescription.size(), kImageText);
}

namespace {

// Builds the properties reply from its first field on, without a leading code or status word. The
// field order is the wire order, so a field moved here shifts all that follow it.
Bytes properties(const std::string& os, const std::string& version) {
    Bytes b{6, 5, 0, 0, 0, 0};
    put16(b, 1);        // gas analyzer
    put32(b, 0x200000); // card
    b.push_back(2);     // images
    put16(b, 0x10);     // memory, 64 KB units
    b.insert(b.end(), {3, 14});
    put16(b, 2001);
    putText(b, os);
    putText(b, version);
    put16(b, 0x0102); // hardware
    b.insert(b.end(), {4, 15});
    put16(b, 2002);
    // No assertion reads these six bytes, but the current image is found only if the decoder steps
    // over them.
    b.insert(b.end(), 6, 0);
    b.push_back(1); // current image
    return b;
}

} // namespace

TEST(TesterProperties, DecodesEveryFieldAndRefusesEachCut) {
    const Bytes b = properties("OS", "1.2");
    TesterProperties p;
    ASSERT_EQ(decodeTesterProperties(b, p), Decode::Ok);
    EXPECT_EQ(p.protocolId, 6);
    EXPECT_EQ(p.language, 5);
    EXPECT_EQ(p.deviceType, 1);
    EXPECT_EQ(p.cardSize, 0x200000u);
    EXPECT_EQ(p.imageCount, 2);
    // 0x10 units of 0x10000 bytes make 0x100000.
    EXPECT_EQ(p.memoryBytes, 0x100000u);
    EXPECT_EQ(p.osDate.month, 3);
    EXPECT_EQ(p.osDate.day, 14);
    EXPECT_EQ(p.osDate.year, 2001);
    EXPECT_EQ(p.osDescription, "OS");
    EXPECT_EQ(p.osVersion, "1.2");
    EXPECT_EQ(p.hardwareId, 0x0102);
    EXPECT_EQ(p.ioDate.year, 2002);
    EXPECT_EQ(p.currentImage, 1);
    // Runs through each proper prefix, from empty to one byte short. The last field is a single
    // byte, so even that shortest cut must be refused.
    for (std::size_t n = 0; n < b.size(); ++n) {
        TesterProperties q;
        // A mark that differs from the fixture's 6, so a decoder that wrote its output before
        // reaching the cut would show.
        q.protocolId = 99;
        EXPECT_EQ(decodeTesterProperties(ByteSpan(b.data(), n), q), Decode::Truncated) << n;
        EXPECT_EQ(q.protocolId, 99) << "nothing half-read is handed out";
    }
    // Texts past 511 characters are cut.
    ASSERT_EQ(decodeTesterProperties(properties(std::string(600, 'o'), ""), p), Decode::Ok);
    EXPECT_EQ(p.osDescription.size(), kTesterText);
    // The current image lies behind the long text. It reads right only if the decoder moves on by
    // the announced 600 characters and not by the number it kept.
    EXPECT_EQ(p.currentImage, 1);
}

TEST(TesterOwner, DecodesAndRefusesEachCut) {
    Bytes b;
    putText(b, "USA");
    put32(b, 123456);
    putText(b, "D-77");
    TesterOwner o;
    ASSERT_EQ(decodeTesterOwner(b, o), Decode::Ok);
    EXPECT_EQ(o.destination, "USA");
    EXPECT_EQ(o.serialNumber, 123456u);
    EXPECT_EQ(o.dealerNumber, "D-77");
    // The reply ends in a text, so the longest prefixes cut inside its characters, after a length
    // that promises more.
    for (std::size_t n = 0; n < b.size(); ++n)
        EXPECT_EQ(decodeTesterOwner(ByteSpan(b.data(), n), o), Decode::Truncated) << n;
}

TEST(SoftwareImage, DecodesTheReplyAndRefusesEachCut) {
    Bytes b;
    // Unlike the two fixtures above, this one starts with the code 1007 and a zero word, so the
    // decoder must be handed the reply with its head still on.
    put16(b, 1007);
    put16(b, 0);
    b.push_back(0);
    put16(b, 1);    // oem
    put16(b, 0x12); // product
    put16(b, 2);
    put16(b, 3);
    // Month comes before day, then the year as a word, then hour, minute and second.
    b.insert(b.end(), {12, 31});
    put16(b, 2000);
    b.insert(b.end(), {1, 2, 3});
    put16(b, 5);
    put32(b, 0x100000); // load address
    put32(b, 0x20080);  // size
    put16(b, 3);        // release type
    put16(b, 0);
    b.push_back(1); // engineer mode
    put32(b, 7);
    put32(b, 8);
    b.insert(b.end(), 3, 0);
    putText(b, "Tester OS");
    // Longer than the decoder keeps, yet all 300 characters must be there: the loop below expects
    // a reply one character short to be refused.
    putText(b, std::string(300, 'v'));
    VersionEntry e;
    ASSERT_EQ(decodeSoftwareImage(b, e), Decode::Ok);
    EXPECT_EQ(e.oem, 1u);
    EXPECT_EQ(e.product, 0x12u);
    EXPECT_EQ(e.time.day, 31);
    EXPECT_EQ(e.time.year, 2000);
    EXPECT_EQ(e.time.second, 3);
    EXPECT_EQ(e.language, 5u);
    EXPECT_EQ(e.loadAddress, 0x100000u);
    EXPECT_EQ(e.imageSize, 0x20080u);
    EXPECT_EQ(e.releaseType, 3u);
    EXPECT_EQ(e.engineerMode, 1u);
    EXPECT_EQ(e.configuration, 7u);
    EXPECT_EQ(e.helpId, 8u);
    EXPECT_EQ(e.productDescription, "Tester OS");
    EXPECT_EQ(e.versionDescription.size(), kImageText);
    for (std::size_t n = 0; n < b.size(); ++n)
        EXPECT_EQ(decodeSoftwareImage(ByteSpan(b.data(), n), e), Decode::Truncated) << n;
}
