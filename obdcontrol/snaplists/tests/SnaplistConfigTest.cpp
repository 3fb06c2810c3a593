/*
 * Checks how a configuration fills itself from a standard id, and how it is written to and read
 * from a byte stream. Standard supplies loaded configurations, and Write and Read wrap Serialize
 * in its two directions. PutU32 and U32At build and inspect raw records, which pins the byte
 * layout independently of the class. The request list ties the parts together: it is derived from
 * the other lists, is not stored in the stream, and has to come out the same after loading and
 * after reading.
 */
#include "obdsnaplists/SnaplistConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "obdcore/ByteStream.h"

using namespace obdcontrol;

namespace {

using Ids = std::vector<std::int32_t>;

// Both ends are included, so Range(94, 101) holds eight ids. The last id must not be smaller than
// the first minus one, or the size computation goes negative.
Ids Range(std::int32_t first, std::int32_t last) {
    Ids ids(static_cast<std::size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// The id selects the table entry, so it is set before LoadStandard. EXPECT is used because the
// ASSERT macros need a function returning void.
CSnaplistConfig Standard(std::int32_t id) {
    CSnaplistConfig c;
    c.id = id;
    EXPECT_TRUE(c.LoadStandard()) << id;
    return c;
}

// The second argument of Serialize selects the direction: false writes the configuration, true
// fills it from the stream.
std::vector<std::uint8_t> Write(CSnaplistConfig& c) {
    CMemoryStream s;
    c.Serialize(s, false, kRecordVersion);
    EXPECT_FALSE(s.Failed());
    return s.Bytes();
}

// Reads bytes into a configuration; false when the stream failed.
bool Read(const std::vector<std::uint8_t>& bytes, CSnaplistConfig& c) {
    CMemoryStream s(bytes);
    c.Serialize(s, true, kRecordVersion);
    return !s.Failed();
}

// Appends the lowest byte first, so 1102 (0x44E) becomes 4E 04 00 00.
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copying avoids an unaligned access, since fields after the name may start at an offset such as
// 42. The caller makes sure that four bytes exist there.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(SnaplistConfig, TheFullSnaplistAsksForEveryParameter) {
    CSnaplistConfig c = Standard(1000);
    EXPECT_EQ(c.kind, kSnaplistStandardLive);
    EXPECT_EQ(c.name, L"All Ruveru DUD AZ Parameters");
    EXPECT_EQ(c.currentDataDdps.size(), 305u);
    EXPECT_EQ(c.driveInfoDdps.size(), 47u);
    EXPECT_EQ(c.monitors, Range(0, 10));
    EXPECT_TRUE(c.confirmedDtcs && c.pendingDtcs);
    // Sorting a copy and comparing it with 0 to 351 detects a missing id and a repeated one alike.
    // The 305 current-data and 47 drive-info parameters add up to exactly these 352.
    Ids sorted = c.requestDdps;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Range(0, 351)) << "each of the 352 parameters once";
    // Drive Info first in the request list after current data; the monitor
    // status parameters close the current-data list in monitor order.
    EXPECT_EQ(Ids(c.currentDataDdps.end() - 4, c.currentDataDdps.end()), (Ids{15, 127, 23, 135}));
    EXPECT_EQ(c.currentDataDdps.front(), 25);
}

// One standard snaplist with its expected content. The request list is checked only at its two
// ends, because its middle follows from the lists already compared in full.
struct StandardCase {
    std::int32_t id;
    const wchar_t* name;
    std::int32_t kind;
    Ids currentData;
    Ids driveInfo;
    std::int32_t confirmed, pending;
    Ids requestStart; // the first entries of the request list
    Ids requestEnd;   // its last entries
};

// Concatenates in the given order and keeps duplicates, which the tables below need.
Ids Join(std::initializer_list<Ids> parts) {
    Ids all;
    for (const Ids& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class StandardSnaplists : public ::testing::TestWithParam<StandardCase> {};

// Parameter 0 is requested once if either trouble-code flag is set. Snaplist 1001 lists only
// drive-info parameter 1, so 0 is added behind it, giving {1, 0}. EVAP already starts with 0 and
// gets no second one, although its repeated 92 is kept.
TEST_P(StandardSnaplists, HoldTheirListsInOrderWithTheirRepeats) {
    const StandardCase& t = GetParam();
    CSnaplistConfig c = Standard(t.id);
    EXPECT_EQ(c.name, t.name);
    EXPECT_EQ(c.kind, t.kind);
    EXPECT_EQ(c.mode, kConfigModeSnaplist);
    EXPECT_EQ(c.currentDataDdps, t.currentData);
    EXPECT_EQ(c.driveInfoDdps, t.driveInfo);
    EXPECT_EQ(c.confirmedDtcs, t.confirmed);
    EXPECT_EQ(c.pendingDtcs, t.pending);
    EXPECT_TRUE(c.monitors.empty());
    // The size is asserted first because the iterator arithmetic below would otherwise run outside
    // a shorter list.
    ASSERT_GE(c.requestDdps.size(), t.requestStart.size());
    EXPECT_EQ(Ids(c.requestDdps.begin(), c.requestDdps.begin() + t.requestStart.size()),
              t.requestStart);
    ASSERT_GE(c.requestDdps.size(), t.requestEnd.size());
    EXPECT_EQ(Ids(c.requestDdps.end() - t.requestEnd.size(), c.requestDdps.end()), t.requestEnd);
    EXPECT_EQ(std::count(c.requestDdps.begin(), c.requestDdps.end(), 0),
              t.confirmed || t.pending ? 1 : 0);
}

// Parameters 94 to 101 occur twice, and the second run closes the list. With no drive info after
// it, that run is also the expected end of the request list.
const Ids kMisfire = Join({{140, 137, 45, 143, 144, 145, 93, 86, 146, 136, 28, 87, 27, 39},
                           Range(94, 101),
                           Range(70, 77),
                           {37},
                           Range(47, 54),
                           {166, 69, 25, 26, 42, 41, 31, 35, 32, 36, 38, 43},
                           Range(55, 62),
                           {141, 142, 40},
                           Range(94, 101)});
const Ids kO2 = Join({{155, 110, 112, 111, 113, 136, 28, 87, 39},
                      Range(94, 101),
                      Range(70, 77),
                      {37},
                      Range(47, 54),
                      Range(102, 109),
                      {166, 69, 25, 26, 160, 164, 161, 165, 158, 162, 159, 163, 31, 35, 32, 36},
                      Range(55, 62),
                      {138, 40, 90}});
const Ids kAirFuel =
    Join({{140, 137, 45, 155, 143, 144, 145, 93, 86, 146, 136, 28, 87, 27, 39},
          Range(94, 101),
          Range(70, 77),
          {37},
          Range(47, 54),
          {89, 166, 69, 25, 26, 42, 41, 160, 164, 161, 165, 31, 35, 32, 36, 38, 138, 43},
          Range(55, 62),
          {158, 162, 159, 163, 141, 142, 40}});
// Ends by repeating 94 to 101 and 70 to 77. Its request list therefore finishes with 76, 77 and
// then the drive-info parameters 91, 67, 66.
const Ids kEgr = Join({{140, 45, 93, 86, 136, 28, 87, 27, 39},
                       Range(94, 101),
                       Range(70, 77),
                       {42, 41, 38, 43},
                       Range(47, 54),
                       Range(102, 109),
                       {141, 142, 40, 90},
                       Range(94, 101),
                       Range(70, 77)});
const Ids kRoadTest =
    Join({{0, 140, 137, 155, 136, 28, 87, 27, 39, 89, 25, 26, 42, 41, 38, 43, 1, 63, 172},
          Range(47, 54),
          Range(102, 109),
          {141, 142, 40, 90},
          Range(94, 101),
          Range(70, 77)});
const Ids kWideDriveInfo = Join({{91, 67, 148, 147}, Range(283, 295), {302}, Range(312, 336)});
// Differs from the list above only by the extra parameter 66 in fifth place.
const Ids kRoadDriveInfo = Join({{91, 67, 148, 147, 66}, Range(283, 295), {302}, Range(312, 336)});

INSTANTIATE_TEST_SUITE_P(
    Table, StandardSnaplists,
    ::testing::Values(
        StandardCase{1001, L"Confirmed DTCs", 2, {}, {1}, 1, 0, {1, 0}, {1, 0}},
        StandardCase{1002, L"Pending DTCs", 2, {}, {1}, 0, 1, {1, 0}, {1, 0}},
        StandardCase{1003, L"Pending and Confirmed", 2, {}, {1}, 1, 1, {1, 0}, {1, 0}},
        StandardCase{1102,
                     L"EVAP",
                     1,
                     {0, 140, 92, 93, 146, 28, 88, 92, 89, 42, 40},
                     {91, 67, 66},
                     1,
                     1,
                     {0, 140, 92, 93, 146, 28, 88, 92},
                     {40, 91, 67, 66}},
        StandardCase{1103, L"Misfire", 1, kMisfire, {}, 0, 0, {140, 137, 45}, Range(94, 101)},
        StandardCase{1104, L"O2", 1, kO2, kWideDriveInfo, 0, 0, {155, 110, 112}, Range(312, 336)},
        StandardCase{1105, L"Air-Fuel", 1, kAirFuel, {}, 0, 0, {140, 137, 45, 155}, {141, 142, 40}},
        StandardCase{1106, L"EGR", 1, kEgr, {91, 67, 66}, 0, 0, {140, 45}, {76, 77, 91, 67, 66}},
        StandardCase{1107,
                     L"Road Test",
                     1,
                     kRoadTest,
                     kRoadDriveInfo,
                     1,
                     1,
                     {0, 140, 137},
                     Range(312, 336)}),
    [](const auto& info) { return "Id" + std::to_string(info.param.id); });

// An id outside the range returns false but still empties the lists, so the 12 put in beforehand
// is gone. An id within the range but without a table entry, such as 5000, returns true and keeps
// its name. True from LoadStandard is therefore no proof of a known snaplist; IsStandardSnaplistId
// answers that.
TEST(SnaplistConfig, IdsOutsideTheSnaplistRangeLoadNothing) {
    for (std::int32_t id : {999, 16384, -1}) {
        CSnaplistConfig c;
        c.id = id;
        c.currentDataDdps = {12};
        EXPECT_FALSE(c.LoadStandard()) << id;
        EXPECT_EQ(c.kind, kSnaplistStandardLive);
        EXPECT_TRUE(c.currentDataDdps.empty() && c.requestDdps.empty());
    }
    CSnaplistConfig unknown;
    unknown.id = 5000;
    unknown.name = L"kept";
    EXPECT_TRUE(unknown.LoadStandard());
    EXPECT_EQ(unknown.name, L"kept");
    EXPECT_TRUE(unknown.requestDdps.empty());
    EXPECT_FALSE(IsStandardSnaplistId(5000));
    EXPECT_TRUE(IsStandardSnaplistId(1107));
}

// Only kind 3 yields a folder here, even when another kind has a full path. The folder ends in a
// backslash whichever separator the path used, so C:/Snaps/mine.xml gives C:/Snaps\. A path with
// nothing before its last separator fails and leaves the folder empty.
TEST(SnaplistConfig, FolderOfItsFile) {
    struct Case {
        std::int32_t kind;
        const wchar_t* path;
        bool ok;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {3, L"C:\\Snaps\\User Snaplists\\mine.xml", true, L"C:\\Snaps\\User Snaplists\\"},
        {3, L"C:/Snaps/mine.xml", true, L"C:/Snaps\\"},
        {3, L"mine.xml", false, L""},
        {3, L"\\mine.xml", false, L""},
        {1, L"C:\\Snaps\\mine.xml", false, L""},
    };
    for (const Case& t : cases) {
        CSnaplistConfig c;
        c.kind = t.kind;
        c.filePath = t.path;
        CWString folder;
        EXPECT_EQ(c.GetFolder(folder), t.ok) << std::string(t.path, t.path + wcslen(t.path));
        EXPECT_EQ(folder, t.folder);
    }
}

TEST(SnaplistConfig, AnEmptyConfigurationIsFiftyFourBytes) {
    CSnaplistConfig c;
    const auto bytes = Write(c);
    // Seven 4-byte fields make 28, the name length 4, the terminator 2 and the five list counts
    // 20, together 54.
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(U32At(bytes, 8), 2u) << "mode of a new configuration";
    EXPECT_EQ(U32At(bytes, 28), 2u) << "empty name: terminator only";
}

TEST(SnaplistConfig, StreamFormHasTheFieldsInTheirPlaces) {
    CSnaplistConfig c = Standard(1102);
    // The two flags get different values so that swapping them in the stream would be noticed.
    c.auxiliaryFlag1 = 1;
    c.auxiliaryFlag2 = 0;
    const auto bytes = Write(c);
    EXPECT_EQ(U32At(bytes, 0), 1102u);
    EXPECT_EQ(U32At(bytes, 4), 1u);
    EXPECT_EQ(U32At(bytes, 12), 1u); // confirmed
    EXPECT_EQ(U32At(bytes, 16), 1u); // pending
    EXPECT_EQ(U32At(bytes, 20), 0u); // flag 2 before flag 1
    EXPECT_EQ(U32At(bytes, 24), 1u);
    EXPECT_EQ(U32At(bytes, 28), 10u); // "EVAP" and its terminator
    // The name bytes start at offset 32 and "EVAP" with its terminator takes 10, which puts the
    // next field at 42.
    EXPECT_EQ(U32At(bytes, 42), 11u); // current data count after the name
    // 14 header + name, 11 + 3 listed ids, five counts.
    EXPECT_EQ(bytes.size(), 28u + 14 + 4 * 5 + 4 * 14);
}

TEST(SnaplistConfig, ReadBackItComparesEqual) {
    for (std::int32_t id : {1000, 1001, 1102, 1107}) {
        CSnaplistConfig written = Standard(id);
        written.auxiliaryIds1 = {0, 1, 2};
        written.auxiliaryIds2 = {3};
        written.auxiliaryFlag2 = 1;
        written.filePath = L"C:\\kept.xml";
        CSnaplistConfig read;
        // Reading leaves the path alone, so it is set by hand; spelling it in another case shows
        // that IsEqual accepts such a difference.
        read.filePath = L"c:\\KEPT.xml";
        ASSERT_TRUE(Read(Write(written), read)) << id;
        EXPECT_TRUE(read.IsEqual(written)) << id;
        EXPECT_EQ(read.filePath, L"c:\\KEPT.xml") << "the path is not part of the stream";
        // The stream holds no request list, so equality here means that reading rebuilt it from
        // the stored lists and flags.
        EXPECT_EQ(read.requestDdps, written.requestDdps);
    }
    CSnaplistConfig a = Standard(1102), b = Standard(1102);
    b.name = L"evap";
    EXPECT_TRUE(a.IsEqual(b)) << "names compare without case";
    b.currentDataDdps.pop_back();
    EXPECT_FALSE(a.IsEqual(b));
}

// An earlier record may hold any number as its confirmed-codes flag; written
// back it must not read as the earlier layout, whose name length sits there.
TEST(SnaplistConfig, AnEarlierFlagOfAnyValueReadsBackInTodaysLayout) {
    // The earlier layout is assembled by hand: the name length comes fourth, at offset 12, and the
    // flags follow the name.
    std::vector<std::uint8_t> earlier;
    for (std::uint32_t v : {1102u, 1u, 2u, 4u}) // id, kind, mode, name bytes
        PutU32(earlier, v);
    for (char c : {'O', '\0', '\0', '\0'})
        earlier.push_back(static_cast<std::uint8_t>(c));
    for (std::uint32_t v : {0x3D3D3D00u, 6u, 0u, 0u, 0u}) // confirmed, pending, derived flags
        PutU32(earlier, v);
    for (std::uint32_t v : {1u, 12u, 0u, 0u, 0u, 0u, 0u, 0u}) // seven lists, one id in the first
        PutU32(earlier, v);
    CSnaplistConfig c;
    ASSERT_TRUE(Read(earlier, c));
    ASSERT_EQ(c.name, L"O");
    const auto bytes = Write(c);
    // The odd flag value has become 1. A name length counts two-byte characters including the
    // terminator and is at least 2, so a flag of 0 or 1 at this offset cannot be taken for one.
    EXPECT_EQ(U32At(bytes, 12), 1u);
    CSnaplistConfig back;
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_TRUE(back.IsEqual(c));
    EXPECT_EQ(back.currentDataDdps, (Ids{12}));
    // Writing the result again gives identical bytes, so the converted record is stable.
    EXPECT_EQ(Write(back), bytes);
}

// Damaged records come from event files: every case fails the stream.
TEST(SnaplistConfig, DamagedStreamsFail) {
    CSnaplistConfig full = Standard(1000);
    const auto good = Write(full);
    // The cuts fall inside the id, after the fifth field, inside the name length, halfway through,
    // and one byte before the end.
    for (std::size_t cut :
         {std::size_t{3}, std::size_t{20}, std::size_t{30}, good.size() / 2, good.size() - 1}) {
        CSnaplistConfig c;
        EXPECT_FALSE(Read(std::vector<std::uint8_t>(good.begin(), good.begin() + cut), c)) << cut;
    }
    // Builds the fixed part of a record in the present layout, with all flags zero and two zero
    // bytes as the name. A length of 2 therefore describes an empty name, and the lists can follow
    // at once.
    auto header = [](std::uint32_t nameBytes) {
        std::vector<std::uint8_t> b;
        for (std::uint32_t v : {1102u, 1u, 2u, 0u, 0u, 0u, 0u})
            PutU32(b, v);
        PutU32(b, nameBytes);
        b.push_back(0);
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* what;
        std::uint32_t currentCount, monitorCount;
        std::int32_t firstId;
    };
    // Each case breaks one limit only. The 353 parameters all carry the valid id 12, so it is the
    // count that must be refused; likewise the 12 monitors are all number 0.
    const Case cases[] = {
        {"353 parameters", 353, 0, 12},
        {"12 monitors", 0, 12, 0},
        {"a parameter beyond the table", 1, 0, 352},
        {"a negative parameter", 1, 0, -1},
    };
    for (const Case& t : cases) {
        auto b = header(2);
        PutU32(b, t.currentCount);
        // The cast turns -1 into 0xFFFFFFFF, the bit pattern that reads back as a negative id.
        for (std::uint32_t i = 0; i < t.currentCount; ++i)
            PutU32(b, static_cast<std::uint32_t>(t.firstId));
        PutU32(b, 0); // drive info
        PutU32(b, 0); // ids 1
        PutU32(b, t.monitorCount);
        for (std::uint32_t i = 0; i < t.monitorCount; ++i)
            PutU32(b, 0);
        PutU32(b, 0); // ids 2
        CSnaplistConfig c;
        EXPECT_FALSE(Read(b, c)) << t.what;
    }
    // The same shape within its limits is accepted.
    auto ok = header(2);
    // One current-data parameter (351), no drive info, no first ids, one monitor (10) and no
    // second ids: the highest parameter and monitor numbers still allowed.
    for (std::uint32_t v : {1u, 351u, 0u, 0u, 1u, 10u, 0u})
        PutU32(ok, v);
    CSnaplistConfig c;
    ASSERT_TRUE(Read(ok, c));
    EXPECT_EQ(c.currentDataDdps, (Ids{351}));
    // Monitor 10 brings its four status parameters 135, 127, 23 and 15 into the request list,
    // behind the listed 351.
    EXPECT_EQ(c.requestDdps, (Ids{351, 135, 127, 23, 15}));
}

} // namespace
