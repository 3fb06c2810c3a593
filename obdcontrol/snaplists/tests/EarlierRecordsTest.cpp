// Records written before the configuration took its present stream form
// still load, and are written back in the present form.
#include "HealthConfig.h"
#include "obdcore/ObdRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace obdcontrol;

using obdcontrol::BuildHealthConfiguration;

namespace {

std::vector<std::uint8_t> Fixture(const char* name) {
    const std::string path = std::string(KV_FIXTURE_DIR) + "/" + name;
    std::vector<std::uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int, so that the end-of-file value stays distinct from a 0xFF byte.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

// The factory makes the reader fill CSnaplistConfig objects, which is what the unchecked downcast
// in Config depends on.
ObdRecordReadResult Read(const std::vector<std::uint8_t>& bytes) {
    CMemoryStream s(bytes);
    return ReadObdRecord(s, [] { return std::make_unique<CSnaplistConfig>(); });
}

const CSnaplistConfig& Config(const std::unique_ptr<CSnaplistConfigBase>& c) {
    return static_cast<const CSnaplistConfig&>(*c);
}

std::vector<std::uint8_t> Write(CObdRecord& r) {
    CMemoryStream s;
    r.Write(s);
    EXPECT_FALSE(s.Failed());
    return s.Bytes();
}

// The bytes after the id, kind and mode of the configuration block.
std::uint32_t AfterModeOf(const std::vector<std::uint8_t>& b, std::int32_t id) {
    // Tries every byte offset, as the block has no fixed place; memcpy copes with the unaligned
    // reads. The id is at i, the kind at i + 4, the mode at i + 8 and the wanted field at i + 12.
    // Testing the low bytes of kind and mode weeds out chance matches of the id. The first hit
    // wins, and 0xFFFFFFFF means there was none.
    for (std::size_t i = 0; i + 16 <= b.size(); ++i) {
        std::int32_t v;
        std::memcpy(&v, &b[i], 4);
        if (v == id && (b[i + 8] == 1 || b[i + 8] == 2) && b[i + 4] <= 3) {
            std::uint32_t next;
            std::memcpy(&next, &b[i + 12], 4);
            return next;
        }
    }
    return 0xFFFFFFFF;
}

TEST(EarlierRecords, AHealthRecordLoadsIntoTheHealthConfiguration) {
    ObdRecordReadResult first = Read(Fixture("earlier-health.bin"));
    ASSERT_TRUE(first.record) << first.errorTextId;
    ASSERT_EQ(first.record->viewKind, kViewVehicleHealth);
    const CSnaplistConfig& loaded = Config(first.record->healthConfig);
    EXPECT_TRUE(loaded.IsEqual(*BuildHealthConfiguration()));
    EXPECT_TRUE(loaded.WantsO2SensorTests() && loaded.WantsVehicleInfo() &&
                loaded.WantsFreezeFrames());

    const auto rewritten = Write(*first.record);
    EXPECT_EQ(AfterModeOf(rewritten, 1000), 1u) << "the confirmed flag now follows the mode";
    ObdRecordReadResult second = Read(rewritten);
    ASSERT_TRUE(second.record);
    EXPECT_TRUE(Config(second.record->healthConfig).IsEqual(loaded));
    // Writing the reloaded record gives the same bytes, so the present form is stable after one
    // conversion.
    EXPECT_EQ(Write(*second.record), rewritten);
}

TEST(EarlierRecords, ASnaplistRecordKeepsItsConfiguration) {
    const auto bytes = Fixture("earlier-snaplist.bin");
    // The 24 characters of the name and a terminator, at two bytes each, make 50. Finding that
    // length right after the mode proves the fixture is in the earlier form; after the rewrite the
    // same place holds the flag, here 0.
    EXPECT_EQ(AfterModeOf(bytes, 1102), 50u) << "the fixture has the name there";
    ObdRecordReadResult first = Read(bytes);
    ASSERT_TRUE(first.record) << first.errorTextId;
    ASSERT_EQ(first.record->viewKind, kViewSnaplist);
    const CSnaplistConfig& c = Config(first.record->snaplistConfig);
    EXPECT_EQ(c.id, 1102);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.mode, kConfigModeSnaplist);
    EXPECT_EQ(c.name, L"Engine and Vehicle Speed");
    EXPECT_EQ(c.currentDataDdps, (std::vector<std::int32_t>{39, 40}));
    EXPECT_EQ(c.requestDdps, (std::vector<std::int32_t>{39, 40}));
    EXPECT_FALSE(c.WantsFreezeFrames());

    const auto rewritten = Write(*first.record);
    EXPECT_EQ(AfterModeOf(rewritten, 1102), 0u);
    ObdRecordReadResult second = Read(rewritten);
    ASSERT_TRUE(second.record);
    EXPECT_TRUE(Config(second.record->snaplistConfig).IsEqual(c));
}

TEST(EarlierRecords, ADamagedConfigurationRefusesTheRecord) {
    auto bytes = Fixture("earlier-snaplist.bin");
    // Reading the undamaged fixture first shows that the later refusal comes from the changed
    // count and not from the file.
    ObdRecordReadResult good = Read(bytes);
    ASSERT_TRUE(good.record);
    auto rewritten = Write(*good.record);
    // The current-data count of the configuration, after its 28 bytes of
    // fields and the 50-byte name.
    std::size_t at = 0;
    // Looks for the id 1102, which is 0x044E, as its little-endian bytes 4E 04 00 00. The count
    // lies 82 bytes further on, so a result of 0 can stand for "not found". The check for the
    // value 2 below confirms that the offset landed on the count; if fields are added to the
    // configuration, the offset has to change with them.
    for (std::size_t i = 0; i + 4 <= rewritten.size(); ++i) {
        if (rewritten[i] == 0x4e && rewritten[i + 1] == 0x04 && rewritten[i + 2] == 0 &&
            rewritten[i + 3] == 0) {
            at = i + 28 + 4 + 50;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    ASSERT_EQ(rewritten[at], 2) << "two current-data parameters";
    // Little-endian again: 0x61 + 0x01 * 256 = 353, a count far beyond the two parameters that
    // follow it.
    rewritten[at] = 0x61;
    rewritten[at + 1] = 0x01; // 353
    ObdRecordReadResult bad = Read(rewritten);
    EXPECT_FALSE(bad.record);
    EXPECT_EQ(bad.errorTextId, kTextGeneralFailure);
}

} // namespace
