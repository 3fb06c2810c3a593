/*
 * Checks the stream form of a complete record: Fill builds one, Write turns it into bytes, and
 * Read parses them with ReadObdRecord. Round trips are judged by writing the loaded record again
 * and comparing bytes, which covers fields that no expectation names. The other tests alter the
 * bytes, through the version, the language, the length or random edits, and expect either a usable
 * record or no record together with an error text id.
 */
#include "obdcore/ObdRecord.h"
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"
#include "TestConfig.h"

#include <random>

using namespace obdcontrol;

namespace {

// Factory handed to the reader, which gets a configuration of the same class that Fill stores, so
// both sides agree on its layout.
std::unique_ptr<CSnaplistConfigBase> MakeConfig() {
    return std::make_unique<TestConfig>();
}

// Also fails the calling test if the stream reports an error, so callers can use the bytes without
// checking.
Bytes Write(CObdRecord& r) {
    CMemoryStream s;
    r.Write(s);
    EXPECT_FALSE(s.Failed());
    return s.Bytes();
}

ObdRecordReadResult Read(const Bytes& b) {
    CMemoryStream s(b);
    return ReadObdRecord(s, MakeConfig);
}

// A record with a bit of everything: ECUs, a health data set with frames of
// several kinds, three kinds of information objects and view items.
void Fill(CObdRecord& r, std::uint32_t viewKind) {
    r.header.progId = CWString(L"Kelvarin.Obd");
    r.header.description = CWString(L"");
    r.header.timeStamp = 39000.5;
    r.header.recordType = CWString(L"OBD");
    r.unitSystem = 2;
    r.protocol = 5;
    r.ecuIdType = 2;
    r.baudRate = 500000;
    r.vinText = L"1FTRW08L31KA12345";
    r.ecuList.Add(0x7E8, 2, 1, L"ECM");
    r.ecuList.Add(0x7E9, 2, 2, L"TCM");
    CEcuRecord* e = r.ecuList.Find(0x7E8);
    e->supportedDdps = {1, 12, 28};
    e->monitorsReady = {0, 1};
    e->SetFreezeFrameDtc(0x0300);
    r.viewSettings.showDetail = 1;
    r.viewKind = viewKind;
    r.vehicleInfoLayout.values[1] = 222;
    auto config = std::make_unique<TestConfig>();
    config->mode = kConfigModeHealth;
    config->name = L"Vehicle Health";
    config->currentDataDdps = {12, 28};
    config->requestDdps = {12, 28};
    config->pendingDtcs = 1;
    // Only the snaplist view uses the snaplist data set and configuration. The other three kinds,
    // vehicle information included, fill the health pair.
    CObdDataSet& ds = (viewKind == kViewSnaplist ? r.snaplistDataSet : r.healthDataSet).dataSet;
    (viewKind == kViewSnaplist ? r.snaplistDataSet : r.healthDataSet).name = L"health";
    auto i12 = std::make_unique<CIntegerDdpInfo>();
    i12->ddpNumber = 12;
    ds.AddDdpInfo(12, std::move(i12));
    auto f28 = std::make_unique<CFloatDdpInfo>();
    f28->ddpNumber = 28;
    f28->defaultUnit = 5;
    ds.AddDdpInfo(28, std::move(f28));
    auto b1 = std::make_unique<CBooleanDdpInfo>();
    b1->ddpNumber = 1;
    b1->onText = L"ON";
    b1->offText = L"OFF";
    ds.AddDdpInfo(1, std::move(b1));
    ds.Start(*config, nullptr, nullptr);
    // Each round adds a current-data frame and, one time unit later, a pending-code frame from the
    // other ECU. The first frame of each kind is not stored, so the note is attached in round 3,
    // where it lands on a stored frame.
    for (int i = 0; i < 6; ++i) {
        auto f = std::make_unique<CResultFrame>();
        f->timeStamp = i * 250;
        auto set = std::make_unique<CCurrentDataSet>(2);
        set->Add(12, static_cast<std::uint32_t>(800 + i));
        set->Add(28, 0x42C80000);
        f->AddEcuSet(0x7E8, std::move(set));
        if (i == 3) {
            f->note = std::make_unique<CFrameNote>();
            f->note->text = L"rough idle";
        }
        ds.AddFrame(f);
        auto p = std::make_unique<CResultFrame>();
        p->timeStamp = i * 250 + 1;
        auto codes = std::make_unique<CDtcSet>(7);
        codes->codes = {0x0300};
        p->AddEcuSet(0x7E9, std::move(codes));
        ds.AddFrame(p);
    }
    auto mon = std::make_unique<CResultFrame>();
    // Later than the last loop frame, which is at 1251, so the time stamps keep rising.
    mon->timeStamp = 2000;
    auto tests = std::make_unique<CTestResultSet>(0);
    tests->AddResult(0x21, 0x11, 0x0B, 5, 0, 10, 0);
    mon->AddEcuSet(0x7E8, std::move(tests));
    ds.AddFrame(mon);
    ds.Stop();
    // The configuration is handed over last because Start needs it above. Moving the pointer
    // leaves the object itself at the same address.
    if (viewKind == kViewSnaplist) {
        r.snaplistConfig = std::move(config);
    } else {
        r.healthConfig = std::move(config);
    }
}

class Record : public testing::Test {
protected:
    // The texts are shared, so they are loaded once for the suite and not before each test.
    static void SetUpTestSuite() { LoadSharedValueTexts(); }
};

TEST_F(Record, EveryViewKindRoundTrips) {
    for (std::uint32_t kind : {1u, 2u, 3u, 4u}) {
        CObdRecord r;
        Fill(r, kind);
        const Bytes b = Write(r);
        // The record opens with a 4-byte version and a 2-byte language, low byte first: 1033 is
        // 0x0409, stored as 09 04.
        EXPECT_EQ(GetU32(b, 0), 200610002u);
        EXPECT_EQ(b[4] | (b[5] << 8), 1033);
        ObdRecordReadResult got = Read(b);
        // Asserted and not merely expected, because the lines below go through the record pointer.
        ASSERT_EQ(got.hr, kStreamOk) << kind;
        ASSERT_NE(got.record, nullptr);
        EXPECT_EQ(Write(*got.record), b) << kind;
        EXPECT_EQ(got.record->viewKind, kind);
        EXPECT_TRUE(got.record->IsCan());
        EXPECT_EQ(got.record->savedEcuList.Find(0x7E8)->description, L"ECM");
        if (kind == kViewVehicleInformation) {
            // Fill did set a health configuration, but this view kind does not carry it through
            // the stream. The layout values do come back.
            EXPECT_EQ(got.record->healthConfig, nullptr);
            EXPECT_EQ(got.record->vehicleInfoLayout.Modified(), 1);
            EXPECT_EQ(got.record->vehicleInfoLayout.values[1], 222);
        }
    }
    CObdRecord health;
    Fill(health, 1);
    ObdRecordReadResult got = Read(Write(health));
    const CObdDataSet& ds = got.record->healthDataSet.dataSet;
    EXPECT_EQ(ds.accepting, 0);
    EXPECT_EQ(got.record->healthDataSet.name, L"health");
    // The items must point into the loaded record's own ECU list, not at the record they were
    // written from.
    EXPECT_EQ(ds.viewState.subviewState.currentDataFormats.GetList(0)->items.Items()[0]->ecu,
              got.record->ecuList.Find(0x7E8));
}

TEST_F(Record, HeaderStringsKeepNullApartFromEmpty) {
    CObdRecord r;
    // A record of this kind can be written without a configuration, which keeps the header test
    // small.
    r.viewKind = kViewVehicleInformation;
    r.header.progId = CWString(L"");
    const Bytes b = Write(r);
    // The strings start at offset 6, after version and language. The count is in bytes, so an
    // empty string takes 4 + 2 bytes and the description begins at 12.
    EXPECT_EQ(GetU32(b, 6), 2u);  // an empty string: n = 2 and a 0 character
    EXPECT_EQ(GetU32(b, 12), 0u); // a null description: n = 0 and nothing else
    ObdRecordReadResult got = Read(b);
    ASSERT_NE(got.record, nullptr);
    ASSERT_TRUE(got.record->header.progId.has_value());
    EXPECT_FALSE(got.record->header.description.has_value());
}

// Patches only the first six bytes of a copy and leaves the body in the layout it was written in.
Bytes WithVersionAndLanguage(Bytes b, std::uint32_t version, std::uint16_t language) {
    PutU32(b, 0, version);
    b[4] = static_cast<std::uint8_t>(language);
    b[5] = static_cast<std::uint8_t>(language >> 8);
    return b;
}

// Tries both ends of the accepted version range and the values just outside: 200609014 is refused,
// 200609015 and 200610002 load, 200610003 is refused. The last row has a good version but another
// language. The record has no ECUs, so its body reads the same under either accepted version.
TEST_F(Record, VersionAndLanguageGates) {
    CObdRecord r;
    r.viewKind = kViewVehicleInformation;
    const Bytes b = Write(r);
    const struct {
        std::uint32_t version;
        std::uint16_t language;
        bool accepted;
    } cases[] = {
        {200609014, 1033, false}, {200609015, 1033, true},   {200610002, 1033, true},
        {200610003, 1033, false}, {0xFFFFFFFF, 1033, false}, {0, 1033, false},
        {200610002, 1031, false},
    };
    for (const auto& c : cases) {
        ObdRecordReadResult got = Read(WithVersionAndLanguage(b, c.version, c.language));
        EXPECT_EQ(got.record != nullptr, c.accepted) << c.version << " " << c.language;
        if (!c.accepted) {
            EXPECT_EQ(got.hr, kStreamFail);
            EXPECT_EQ(got.errorTextId, kTextIncompatibleRecord);
        }
    }
    // Two bytes cannot hold even the version, and the reader reports this with the same text.
    EXPECT_EQ(Read(Bytes{1, 2}).errorTextId, kTextIncompatibleRecord);
}

TEST_F(Record, OlderVersionLoadsWithDefaults) {
    // The ECU record of the oldest accepted version has no freeze-frame code
    // and no ready-monitor list.
    CObdRecord r;
    Fill(r, kViewVehicleInformation);
    // The list is cut down to one ECU with known contents, because the byte offsets below hold
    // only for it.
    r.ecuList.Clear();
    r.ecuList.Add(0x10, 1, 1, L"ECM");
    CEcuRecord* e = r.ecuList.Find(0x10);
    e->SetFreezeFrameDtc(0x0133);
    e->monitorsReady = {4};
    const Bytes current = Write(r);
    const Bytes ecuBytes = WriteBytes(r.ecuList);
    // Finds the ECU list inside the full record by its own bytes, so the test does not depend on
    // what is written before it.
    const auto at = std::search(current.begin(), current.end(), ecuBytes.begin(), ecuBytes.end());
    ASSERT_NE(at, current.end());
    Bytes oldEcu = ecuBytes;
    oldEcu.resize(oldEcu.size() - 8);                       // ready list: count 1 and one monitor
    oldEcu.erase(oldEcu.begin() + 30, oldEcu.begin() + 32); // after the count, at offset 26
    // Puts the old record together: everything before the ECU list, the shortened list, then
    // everything after the current one.
    Bytes old(current.begin(), at);
    old.insert(old.end(), oldEcu.begin(), oldEcu.end());
    old.insert(old.end(), at + static_cast<long>(ecuBytes.size()), current.end());
    ObdRecordReadResult got = Read(WithVersionAndLanguage(old, 200609015, 1033));
    ASSERT_NE(got.record, nullptr);
    const CEcuRecord* loaded = got.record->ecuList.Find(0x10);
    ASSERT_NE(loaded, nullptr);
    // 0x0133 was set before writing, but the old layout has no place for it, so the default 0
    // remains. The flag that a freeze frame exists is a separate field and is kept.
    EXPECT_EQ(loaded->freezeFrameDtc, 0);
    EXPECT_EQ(loaded->hasFreezeFrame, 1);
    EXPECT_TRUE(loaded->monitorsReady.empty());
    EXPECT_EQ(loaded->description, L"ECM");
    // Written again it has the current layout.
    EXPECT_EQ(GetU32(Write(*got.record), 0), kRecordVersion);
    // The same old bytes under the current version do not parse.
    EXPECT_EQ(Read(WithVersionAndLanguage(old, 200610002, 1033)).record, nullptr);
}

TEST_F(Record, EveryTruncationIsRefused) {
    CObdRecord r;
    Fill(r, kViewVehicleHealth);
    const Bytes b = Write(r);
    // Covers each shorter length, from no bytes at all to one byte missing.
    for (std::size_t n = 0; n < b.size(); ++n) {
        ObdRecordReadResult got = Read(Bytes(b.begin(), b.begin() + static_cast<long>(n)));
        EXPECT_EQ(got.record, nullptr) << n;
        EXPECT_NE(got.errorTextId, 0u) << n;
    }
}

TEST_F(Record, BoundedMutationFuzz) {
    CObdRecord r;
    Fill(r, kViewVehicleHealth);
    const Bytes seed = Write(r);
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    int accepted = 0;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        Bytes b = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            // Starting at 6 leaves version and language intact; otherwise many edits would be
            // refused at once and the parser behind them would be tested less.
            const std::size_t at = 6 + rng() % (b.size() - 6);
            switch (rng() % 5) {
            case 0:
                b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                b[at] = static_cast<std::uint8_t>(rng());
                break;
            case 2: // a huge or negative count or length
                if (at + 4 <= b.size()) {
                    // As signed numbers these are -1 to -16, or the sixteen largest positive
                    // values up to 0x7FFFFFFF.
                    PutU32(b, at,
                           (rng() % 2) ? 0xFFFFFFFFu - (rng() % 16) : 0x7FFFFFF0u + (rng() % 16));
                }
                break;
            case 3:
                b.resize(at);
                break;
            default: // repeat a slice
                if (at + 8 <= b.size()) {
                    b.insert(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at + 8));
                }
                break;
            }
            // A cut at offset 6 leaves only the prefix. Another edit would then take a remainder
            // by zero when choosing its offset.
            if (b.size() <= 6) {
                break;
            }
        }
        ObdRecordReadResult got = Read(b);
        if (got.record) {
            ++accepted;
            // Whatever was accepted writes out again.
            CMemoryStream out;
            got.record->Write(out);
            EXPECT_FALSE(out.Failed());
        } else {
            EXPECT_NE(got.errorTextId, 0u);
        }
    }
    EXPECT_GT(accepted, 0); // some mutations only touch values
}

} // namespace
