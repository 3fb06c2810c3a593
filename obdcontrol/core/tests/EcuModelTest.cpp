/*
 * Tests the ECU record, the list that owns such records, and the trigger and note settings, mostly
 * through their stream form. Fill gives a record distinct values, which the layout, version and
 * damage tests then compare at fixed byte offsets. The list tests cover the walks, whose position
 * is kept in the list between calls, so each walk has to start with its own first call.
 */
#include "obdcore/EcuList.h"
#include "obdcore/TriggerSettings.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

// The offsets and sizes used in the stream tests depend on these values, above all on the two
// string lengths and the three supported ddps. Change them together.
void Fill(CEcuRecord& r) {
    r.ecuId = 0x7E8;
    r.ecuIdType = 2;
    r.ecuType = 1;
    r.description = L"ECM";
    r.vin = L"1FTRW08L31KA12345";
    r.supportedDdps = {12, 13, 40};
    r.supportedMonitors = {0, 1, 2};
    r.monitorsCompleteThisCycle = {1};
    r.monitorsReady = {0, 2};
    r.mapScale = 2.5;
    r.freezeFrameDdps = {24, 12};
    r.SetFreezeFrameDtc(0x0133);
    r.o2SensorMap = 0x33;
    r.AddO2SensorTid(0x10, 1);
    r.AddO2SensorTid(0x01, 1);
    r.AddO2SensorTid(0x01, 5);
    r.monitoringTids = {1, 2};
    r.onboardControlTids = {5};
    r.onboardControlResult = -2;
    r.onboardControlValue = 9;
    r.SetVehicleInfoSupported(0);
    r.SetVehicleInfoSupported(3);
    r.calibrationIds.push_back({'C', 'A', 'L', '1'});
    r.cvns.push_back({1, 2, 3, 4});
    r.includedInViews = 0;
}

TEST(EcuRecordStream, LayoutAndRoundTrip) {
    CEcuRecord r;
    Fill(r);
    // The offsets below are the stored format, so moving a member in the stream makes existing
    // data unreadable. Numbers are little-endian, and -2 appears at offset 21 as 0xFFFFFFFE.
    const Bytes b = WriteBytes(r);
    EXPECT_EQ(GetU32(b, 0), 0x7E8u);
    EXPECT_EQ(GetU32(b, 4), 2u);
    EXPECT_EQ(GetU32(b, 12), 0u); // includedInViews
    EXPECT_EQ(b[20], 0x33);       // o2SensorMap
    EXPECT_EQ(GetU32(b, 21), 0xFFFFFFFEu);
    EXPECT_EQ(b[25], 9);
    EXPECT_EQ(b[26] | (b[27] << 8), 0x0133);
    double scale;
    // Copied out as bytes because a double cannot be read through a pointer into a byte buffer.
    std::memcpy(&scale, &b[52], 8);
    EXPECT_EQ(scale, 2.5);
    // String lengths count bytes with the terminator: (3 + 1) * 2 = 8.
    EXPECT_EQ(GetU32(b, 68), 8u); // "ECM" as a stream string
    ExpectRoundTrip(r);
}

// Builds the bytes an older writer produced: no freeze-frame code, and (below
// the ready-list version) no ready-monitor list at the end.
Bytes OlderRecord(const CEcuRecord& r, bool withDtc, bool withReady) {
    // CopyAllFrom is needed here because plain assignment leaves out the identity members and the
    // calibration ids.
    CEcuRecord copy;
    copy.CopyAllFrom(r);
    Bytes b = WriteBytes(copy);
    if (!withReady) {
        // The ready list comes last, as a 4-byte count and 4 bytes per entry; with the two entries
        // from Fill that drops 12 bytes.
        b.resize(b.size() - 4 - 4 * r.monitorsReady.size());
    }
    if (!withDtc) {
        // The code fills the two bytes at offset 26, and all later members move up.
        b.erase(b.begin() + 26, b.begin() + 28);
    }
    return b;
}

TEST(EcuRecordStream, VersionGates) {
    CEcuRecord r;
    Fill(r);
    // The pairs sit on both sides of each gate: the freeze-frame code begins with 200609029, the
    // ready list with 200610002.
    const struct {
        std::uint32_t version;
        bool dtc, ready;
    } cases[] = {
        {200609015, false, false}, {200609028, false, false}, {200609029, true, false},
        {200610001, true, false},  {200610002, true, true},
    };
    for (const auto& c : cases) {
        CEcuRecord loaded;
        // The 7 shows that loading an older version does not touch the ready list at all, not even
        // to clear it.
        loaded.monitorsReady = {7};
        ASSERT_TRUE(ReadBytes(loaded, OlderRecord(r, c.dtc, c.ready), c.version)) << c.version;
        EXPECT_EQ(loaded.freezeFrameDtc, c.dtc ? 0x0133 : 0) << c.version;
        EXPECT_EQ(loaded.monitorsReady, c.ready ? r.monitorsReady : std::vector<std::int32_t>{7});
        EXPECT_EQ(loaded.cvns, r.cvns);
        // Written again it has the full current layout.
        loaded.freezeFrameDtc = 0x0133;
        loaded.monitorsReady = r.monitorsReady;
        EXPECT_EQ(WriteBytes(loaded), WriteBytes(r)) << c.version;
    }
}

TEST(EcuRecordStream, BadInputIsRefused) {
    CEcuRecord r;
    Fill(r);
    const Bytes good = WriteBytes(r);
    ExpectEveryTruncationRefused<CEcuRecord>(good);

    // A list count far beyond the bytes left: refused without reading on.
    const std::size_t ddpCount = 68 + 12 + 40 + 16; // after the two strings and four flags
    ASSERT_EQ(GetU32(good, ddpCount), 3u);
    for (std::uint32_t bad : {4u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        Bytes b = good;
        PutU32(b, ddpCount, bad);
        CEcuRecord loaded;
        CMemoryStream s(b);
        loaded.Serialize(s, true, kRecordVersion);
        EXPECT_TRUE(s.Failed()) << bad;
        // A count of 4 still fits the bytes left, so the list may be partly filled before the
        // failure shows later on. Counts that cannot fit must leave it empty. The 64-bit factor
        // keeps the product from wrapping.
        if (bad * 4ull > b.size()) {
            EXPECT_TRUE(loaded.supportedDdps.empty()) << bad;
        }
    }
    // A string length beyond the stream.
    Bytes b = good;
    PutU32(b, 68, 0xFFFFFFF0u);
    CEcuRecord loaded;
    EXPECT_FALSE(ReadBytes(loaded, b));
}

TEST(EcuRecord, TextsAndQueries) {
    // The id type sets the hex width: two digits for 1, four for 2, eight for 3 and for an unknown
    // type.
    const struct {
        std::int32_t type;
        std::uint32_t id;
        const wchar_t* text;
    } ids[] = {{1, 0x10, L"$10"},
               {2, 0x7E8, L"$07E8"},
               {3, 0x18DAF110, L"$18DAF110"},
               {0, 0x7E8, L"$000007E8"}};
    for (const auto& c : ids) {
        CEcuRecord r;
        r.ecuIdType = c.type;
        r.ecuId = c.id;
        CWString t;
        r.FormatEcuId(t);
        EXPECT_EQ(t, c.text);
    }
    const struct {
        std::uint32_t type;
        const wchar_t* name;
    } names[] = {{1, L"Engine"},  {2, L"Transmission"}, {3, L"Powertrain"}, {4, L"Battery"},
                 {5, L"Chassis"}, {6, L"Body"},         {7, L"<unknown>"},  {0, L"<unknown>"}};
    for (const auto& c : names) {
        CEcuRecord r;
        r.ecuType = c.type;
        CWString t;
        r.FormatEcuName(t);
        EXPECT_EQ(t, c.name);
    }
    CEcuRecord r;
    Fill(r);
    EXPECT_TRUE(r.HasMonitoringTid(0x102)); // low byte
    EXPECT_FALSE(r.HasOnboardControlTid(6));
    // Locations count from 1 and map to bits: 1 gives 0x01 and 5 gives 0x10, together 0x11.
    EXPECT_EQ(r.GetO2TidLocations(), 0x11);
    EXPECT_TRUE(r.TestO2SensorMap(0x20));
    r.SetFreezeFrameDtc(0);
    // Code 0 means no freeze frame, so setting it also clears the flag.
    EXPECT_EQ(r.hasFreezeFrame, 0);
    r.SetVehicleInfoSupported(4); // ignored
    EXPECT_FALSE(r.IsVehicleInfoSupported(4));
    EXPECT_TRUE(r.IsVehicleInfoSupported(3));
    EXPECT_FALSE(r.IsVehicleInfoSupported(-1));
    r.SetVehicleInfoSupported(-1); // ignored, nothing written before the flags
}

TEST(EcuRecord, AssignmentKeepsIdentityOfTheTarget) {
    CEcuRecord source;
    Fill(source);
    CEcuRecord target;
    target.ecuType = 5;
    target.description = L"mine";
    // Assignment takes over the readings but not ecuType, description or the calibration ids. Use
    // CopyAllFrom for a full copy.
    target = source;
    EXPECT_EQ(target.ecuType, 5u);
    EXPECT_EQ(target.description, L"mine");
    EXPECT_TRUE(target.calibrationIds.empty());
    EXPECT_EQ(target.vin, source.vin);
    EXPECT_EQ(target.o2SensorTids, source.o2SensorTids);
    EXPECT_EQ(target.includedInViews, 0);
}

TEST(EcuList, WalksAndQueries) {
    CEcuList list;
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_EQ(WriteBytes(list), (Bytes{0, 0, 0, 0}));
    // Without a first call there is no current position, and the walk gives null.
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_TRUE(list.Add(0x10, 1, 2, L"TCM"));
    EXPECT_TRUE(list.Add(0x18, 1, 1, L"ECM"));
    // A second record with a known id is refused and the first one stays as it was.
    EXPECT_FALSE(list.Add(0x10, 1, 1, L"other"));
    EXPECT_EQ(list.Find(0x10)->description, L"TCM");

    // The engine type comes first here although 0x10 leads the plain walk; GetNextOther then
    // visits the rest without repeating it.
    EXPECT_EQ(list.GetFirstEx()->ecuId, 0x18u);
    EXPECT_EQ(list.GetNextOther()->ecuId, 0x10u);
    EXPECT_EQ(list.GetNextOther(), nullptr);

    list.Find(0x10)->includedInViews = 0;
    EXPECT_EQ(list.GetFirstIncluded()->ecuId, 0x18u);
    EXPECT_EQ(list.GetNextIncluded(), nullptr);
    list.IncludeAll();
    EXPECT_EQ(list.GetFirstIncluded()->ecuId, 0x10u);

    EXPECT_EQ(list.GetFirst()->ecuId, 0x10u);
    EXPECT_EQ(list.GetNext()->ecuId, 0x18u);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);

    list.Find(0x10)->SetVehicleInfoSupported(1);
    list.Find(0x10)->SetVehicleInfoSupported(2);
    list.Find(0x18)->SetVehicleInfoSupported(2);
    list.Find(0x18)->SetVehicleInfoSupported(0);
    std::vector<std::int32_t> types{9};
    list.CollectVehicleInfoTypes(types);
    // The old content (9) is dropped and each type is listed once: 0x10 adds 1 and 2, then 0x18
    // adds only 0.
    EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 0}));

    list.Find(0x18)->supportedDdps = {10};
    // The single supported ddp is 10, yet 5 is accepted, so the argument is not itself the ddp
    // number.
    EXPECT_TRUE(list.AnySupportsMonitorDdp(5));
    EXPECT_FALSE(list.AnySupportsMonitorDdp(4));
    EXPECT_FALSE(list.AnyHasFreezeFrame());
}

// Without an engine record type 3 is preferred, and without either the first record is taken.
TEST(EcuList, PrimaryFallsBackToPowertrainThenFirst) {
    CEcuList list;
    list.Add(0x20, 1, 2, L"");
    list.Add(0x30, 1, 3, L"");
    EXPECT_EQ(list.GetFirstEx()->ecuId, 0x30u);
    CEcuList other;
    other.Add(0x40, 1, 6, L"");
    other.Add(0x41, 1, 5, L"");
    EXPECT_EQ(other.GetFirstEx()->ecuId, 0x40u);
    EXPECT_EQ(other.GetNextOther()->ecuId, 0x41u);
}

TEST(EcuList, RoundTripCopyAndDamage) {
    CEcuList list;
    list.Add(0x18, 2, 1, L"ECM");
    list.Add(0x10, 2, 2, L"TCM");
    Fill(*list.Find(0x18));
    // Fill overwrote the id with 0x7E8, which would no longer match the id the list holds this
    // record under.
    list.Find(0x18)->ecuId = 0x18;
    ExpectRoundTrip(list);

    // A copy keeps every member, the identity fields included.
    CEcuList copy(list);
    EXPECT_EQ(copy.Find(0x10)->description, L"TCM");
    EXPECT_EQ(copy.Find(0x18)->ecuType, 1u);
    EXPECT_EQ(WriteBytes(copy), WriteBytes(list));

    const Bytes good = WriteBytes(list);
    ExpectEveryTruncationRefused<CEcuList>(good);

    // A count larger than the stream can hold is refused up front.
    Bytes b = good;
    PutU32(b, 0, 100000);
    // Starts with two records to show that a refused load leaves an empty list, not the old
    // content.
    CEcuList loaded(list);
    EXPECT_FALSE(ReadBytes(loaded, b));
    EXPECT_EQ(loaded.Count(), 0u);

    // The same id twice (a damaged stream): one record, no leak.
    CEcuList one;
    one.Add(5, 1, 1, L"a");
    Bytes rec = WriteBytes(one);
    Bytes twice = rec;
    PutU32(twice, 0, 2);
    // The second record is appended without the list's own 4-byte count.
    twice.insert(twice.end(), rec.begin() + 4, rec.end());
    CEcuList dup;
    EXPECT_TRUE(ReadBytes(dup, twice));
    EXPECT_EQ(dup.Count(), 1u);
}

TEST(TriggerAndNote, RoundTripAndDiffers) {
    CTriggerSettings t;
    t.condition = 3;
    t.dtcCodes = {0x0300, 0x0420};
    t.dtcText = L"P0300 P0420";
    t.windowFormat = 1;
    ExpectRoundTrip(t);
    const Bytes b = WriteBytes(t);
    EXPECT_EQ(GetU32(b, 0), 3u);
    EXPECT_EQ(GetU32(b, 4), 1u);
    // Not set above: 100 is the default a new object starts with.
    EXPECT_EQ(GetU32(b, 8), 100u);
    ExpectEveryTruncationRefused<CTriggerSettings>(b);

    CFrameNote n;
    n.text = L"misfire here";
    n.left = 1;
    n.top = 2;
    n.right = 3;
    n.bottom = 4;
    n.keepVisible = 1;
    ExpectRoundTrip(n);
    const Bytes nb = WriteBytes(n);
    // The text has 12 characters and a terminator, so the rectangle starts at 4 + 26 = 30.
    const std::size_t after = 4 + 2 * 13;
    EXPECT_EQ(GetU32(nb, after), 4u); // bottom first
    EXPECT_EQ(GetU32(nb, after + 8), 1u);
    CFrameNote m = n;
    EXPECT_FALSE(m.Differs(n));
    m.keepVisible = 7;
    // The visibility flag does not count as a difference, while the text is compared with its
    // case.
    EXPECT_FALSE(m.Differs(n));
    m.text = L"Misfire here";
    EXPECT_TRUE(m.Differs(n));
}

} // namespace
