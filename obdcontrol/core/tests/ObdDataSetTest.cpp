/*
 * Drives CObdDataSet with hand-built frames and checks what it stores, when its data counts as
 * valid, how a trigger ends a recording, and what comes back from a stream. The fixture supplies
 * two ECUs, two DDP descriptions and a configuration, and a stub owner counts the calls the data
 * set makes back. Start comes before the frames, and the first frame given after it is taken but
 * not stored, so the tests spend one frame on that before they count. Loading is checked by
 * writing the loaded set again and comparing bytes.
 */
#include "obdcore/ObdDataSet.h"
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"
#include "TestConfig.h"

#include <cmath>
#include <functional>

using namespace obdcontrol;

namespace {

// Stub for the control behind the data set. It counts the notifications and answers the two
// queries from plain flags, so a test sets busy or can before the call that depends on them.
struct Owner : IDataSetOwner {
    int modified = 0, stopReports = 0, restarts = 0;
    bool busy = false, can = false;
    void SetModified() override { ++modified; }
    bool IsMenuOrViewBusy() override { return busy; }
    void SetRestartPending() override { ++restarts; }
    void PostStopReport() override { ++stopReports; }
    bool IsCanProtocol() override { return can; }
};

// Builds a frame with one ECU set. For current data, DDP 12 carries the time stamp as its value
// and DDP 13 a constant 7. Other kinds become a code set, with mode 3 for stored codes and mode 7
// for the rest, so Frame(400, 3) holds pending codes.
std::unique_ptr<CResultFrame> Frame(std::int32_t time, std::int32_t kind,
                                    std::uint32_t ecu = 0x10) {
    auto f = std::make_unique<CResultFrame>();
    f->timeStamp = time;
    if (kind == kKindCurrentData) {
        // The capacity must cover both Add calls, because a full set drops further values.
        auto set = std::make_unique<CCurrentDataSet>(2);
        set->Add(12, static_cast<std::uint32_t>(time));
        set->Add(13, 7);
        f->AddEcuSet(ecu, std::move(set));
    } else {
        auto set = std::make_unique<CDtcSet>(kind == kKindStoredDtcs ? 3 : 7);
        set->codes = {0x0300};
        f->AddEcuSet(ecu, std::move(set));
    }
    return f;
}

class DataSet : public testing::Test {
protected:
    void SetUp() override {
        LoadSharedValueTexts();
        ecus.Add(0x10, 1, 1, L"ECM");
        ecus.Add(0x18, 1, 2, L"TCM");
        // The two lists overlap on purpose: both ECUs support 13, only 0x10 supports 12 and only
        // 0x18 supports 40. The union, the requested list and the supported flags below are worked
        // out from this.
        ecus.Find(0x10)->supportedDdps = {12, 13};
        ecus.Find(0x18)->supportedDdps = {13, 40};
        ecus.Find(0x10)->freezeFrameDdps = {24, 12};
        ds.SetOwner(&owner, &ecus);
        auto f = std::make_unique<CIntegerDdpInfo>();
        f->ddpNumber = 12;
        ds.AddDdpInfo(12, std::move(f));
        auto g = std::make_unique<CIntegerDdpInfo>();
        g->ddpNumber = 13;
        ds.AddDdpInfo(13, std::move(g));
        config.currentDataDdps = {12, 13};
        config.requestDdps = {12, 13};
    }
    // AddFrame takes its pointer by reference, so a temporary needs a name first. A frame that is
    // refused stays in the parameter and is freed when the helper returns.
    bool Add(std::unique_ptr<CResultFrame> f) { return ds.AddFrame(f); }

    // ds is declared last and so is destroyed first, while the ECU list and the owner it was given
    // pointers to still exist.
    CEcuList ecus;
    Owner owner;
    TestConfig config;
    CObdDataSet ds;
};

TEST_F(DataSet, StopRefusesFramesAndReports) {
    config.mode = kConfigModeHealth;
    ds.Start(config, nullptr, nullptr);
    EXPECT_TRUE(ds.IsDataValid()); // vehicle health: valid at once
    Add(Frame(0, 1));
    EXPECT_TRUE(Add(Frame(100, 1)));
    ds.Stop();
    // Read after Stop, so the comparison below isolates the effect of the late frame.
    const int count = ds.Live().FrameCount();
    EXPECT_FALSE(Add(Frame(200, 1)));
    EXPECT_EQ(ds.Live().FrameCount(), count);
    EXPECT_EQ(ds.accepting, 0);
    EXPECT_FALSE(ds.Live().IsLive());
}

// The store is still empty when the recording stops. Cursor moves then report false, the plot
// window call has to cope with having no frames, and the stream must still load and write out
// unchanged.
TEST_F(DataSet, StoppingWithoutStoredFramesIsSafe) {
    ds.Start(config, nullptr, nullptr);
    Add(Frame(0, 1)); // only the first frame, which is not stored
    ds.Stop();
    EXPECT_EQ(ds.Live().FrameCount(), 0);
    EXPECT_FALSE(ds.MoveCursorToEnd());
    EXPECT_FALSE(ds.StepCursorForward());
    PlotWindow w;
    ds.GetPlotWindow(w);
    const Bytes b = WriteBytes(ds);
    CObdDataSet loaded;
    EXPECT_TRUE(ReadBytes(loaded, b));
    EXPECT_EQ(WriteBytes(loaded), b);
}

TEST_F(DataSet, SnaplistWithPendingCodesIsValidLate) {
    config.pendingDtcs = 1;
    ds.Start(config, nullptr, nullptr);
    EXPECT_FALSE(ds.IsDataValid());
    Add(Frame(0, 1));
    // Three stored current-data frames are not enough here: with pending codes configured, the
    // data becomes valid only once a pending frame has arrived as well.
    for (int i = 1; i <= 3; ++i) {
        Add(Frame(i * 100, 1));
    }
    EXPECT_FALSE(ds.IsDataValid());
    Add(Frame(400, 3)); // the first pending frame: taken, not stored
    EXPECT_TRUE(ds.IsDataValid());
}

// Runs the same trigger against an idle and a busy owner. Idle, the data set stops accepting and
// posts one stop report; busy, it keeps accepting and only marks a restart as pending.
TEST_F(DataSet, TriggerStopsAndReportsOrDefers) {
    for (bool busy : {false, true}) {
        CObdDataSet set;
        Owner o;
        o.busy = busy;
        set.SetOwner(&o, &ecus);
        CTriggerSettings t;
        t.condition = 2;
        t.totalFrames = 10;
        // With no frames wanted after the trigger, the stop falls due as soon as the trigger
        // fires.
        t.framesAfterTrigger = 0;
        config.pendingDtcs = 1;
        set.Start(config, &t, nullptr);
        // One frame of each kind goes in first, since the opening frame of a kind is not stored.
        auto f0 = Frame(0, 1);
        set.AddFrame(f0);
        auto p0 = Frame(1, 3);
        set.AddFrame(p0);
        // Three code frames follow, yet each counter is expected to reach only 1, so the trigger
        // must act once and not per frame.
        for (int i = 0; i < 3; ++i) {
            auto p = Frame(10 + i, 3);
            set.AddFrame(p);
        }
        if (busy) {
            EXPECT_EQ(o.restarts, 1);
            EXPECT_EQ(o.stopReports, 0);
            EXPECT_EQ(set.accepting, 1);
        } else {
            EXPECT_EQ(o.stopReports, 1);
            EXPECT_EQ(set.accepting, 0);
        }
    }
}

// The sensor bits choose which DDPs stay, and the layout decides which DDPs a bit stands for. Bits
// 4 and 5 (0x30) keep 33 and 35 under layout 19 but 159 and 161 under layout 29. Layout 0 drops
// all the sensor DDPs even with 0xFF. DDP 12 is no sensor value and survives in each row.
TEST_F(DataSet, OxygenSensorPruning) {
    const std::vector<std::int32_t> all = {29, 30, 31, 32, 33, 34, 35, 36, 159, 161, 163, 165, 12};
    const struct {
        std::uint8_t layout, sensors;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {19, 0x03, {29, 31, 12}},
        {19, 0x30, {33, 35, 12}},
        {0, 0xFF, {12}},
        {29, 0x03, {29, 31, 12}},
        {29, 0xFF, all},
        // Bank 1 absent takes the bank-3 trims 30 and 32 with it.
        {29, 0x30, {159, 161, 12}},
    };
    for (const auto& c : cases) {
        // Pruning edits the ECU's lists in place, so each case starts from a new list and a new
        // data set.
        CEcuList list;
        list.Add(1, 1, 1, L"");
        CEcuRecord* e = list.Find(1);
        e->supportedDdps = all;
        e->freezeFrameDdps = all;
        e->o2SensorMap = c.sensors;
        CObdDataSet set;
        set.SetOwner(nullptr, &list);
        set.o2Layout = c.layout;
        set.PruneO2Ddps(config);
        // The casts make the failure text show numbers; a uint8_t would print as a character.
        EXPECT_EQ(e->supportedDdps, c.kept) << int(c.layout) << " " << int(c.sensors);
        EXPECT_EQ(e->freezeFrameDdps, c.kept);
    }
}

TEST_F(DataSet, UnionsAndRequestedList) {
    // 99 is supported by neither ECU and falls out. The rest keeps the configured order, and the
    // repeated 40 stays in twice, which gives {40, 12, 40}.
    config.requestDdps = {40, 12, 99, 40};
    ecus.Find(0x18)->monitoringTids = {1, 2};
    ecus.Find(0x10)->monitoringTids = {2, 3};
    ecus.Find(0x18)->SetVehicleInfoSupported(2);
    ds.PruneO2Ddps(config);
    EXPECT_EQ(ds.supportedDdps, (std::vector<std::int32_t>{12, 13, 40}));
    EXPECT_EQ(ds.requestedDdps, (std::vector<std::int32_t>{40, 12, 40}));
    // Test ids are gathered in ECU order and not sorted: 0x10 gives 2 and 3, then 0x18 adds only
    // 1, because its 2 is already there.
    EXPECT_EQ(ds.monitorTids, (std::vector<std::uint8_t>{2, 3, 1}));
    // Support by a single ECU is enough to set the flag for an information type.
    EXPECT_EQ(ds.GetInfoTypeFlag(2), 1);
    EXPECT_EQ(ds.GetInfoTypeFlag(0), 0);
    EXPECT_EQ(ds.GetInfoTypeFlag(7), 0);
}

TEST_F(DataSet, DetectLayout) {
    // Detection also changes the ECUs' lists: 64 is removed from both while 46 stays, which leaves
    // the second list empty.
    ecus.Find(0x10)->supportedDdps = {46, 64};
    ecus.Find(0x18)->supportedDdps = {64};
    ds.DetectO2Layout();
    EXPECT_EQ(ds.o2Layout, 19);
    EXPECT_EQ(ecus.Find(0x10)->supportedDdps, (std::vector<std::int32_t>{46}));
    EXPECT_TRUE(ecus.Find(0x18)->supportedDdps.empty());
    // Now both DDPs sit in the other ECU and in reverse order, while the first ECU supports
    // nothing; the layout must come out the same.
    ecus.Find(0x18)->supportedDdps = {64, 46};
    ecus.Find(0x10)->supportedDdps = {};
    ds.DetectO2Layout();
    EXPECT_EQ(ds.o2Layout, 19);
}

// Freezing shows a snapshot while recording goes on. The frame at 0 is not stored, so the snapshot
// holds one frame. The frame at 200 reaches only the live store, which then has two. Unfreezing
// makes the live store active again, and a second unfreeze changes nothing.
TEST_F(DataSet, FreezeCopiesOnce) {
    ds.Start(config, nullptr, nullptr);
    Add(Frame(0, 1));
    Add(Frame(100, 1));
    ds.SetFrozen(true);
    EXPECT_EQ(ds.Active().FrameCount(), 1);
    Add(Frame(200, 1));
    ds.SetFrozen(true); // no second copy
    EXPECT_EQ(ds.Active().FrameCount(), 1);
    EXPECT_EQ(ds.Live().FrameCount(), 2);
    std::int32_t frozen = 0;
    RecordingStatus s;
    ds.GetRecordingStatus(frozen, s);
    EXPECT_EQ(frozen, 1);
    ds.SetFrozen(false);
    EXPECT_EQ(ds.Active().FrameCount(), 2);
    ds.SetFrozen(false);
    EXPECT_FALSE(ds.IsFrozen());
}

TEST_F(DataSet, IntervalStatistics) {
    ds.Start(config, nullptr, nullptr);
    // Starting at -1 shows that both results are really written when there are no intervals yet.
    double mean = -1, spread = -1;
    ds.GetIntervalStatistics(mean, spread);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(spread, 0);
    // The frame at -5 is the one that is not stored, which leaves 0, 100 and 300 with the
    // intervals 100 and 200.
    Add(Frame(-5, 1));
    for (int t : {0, 100, 300}) {
        Add(Frame(t, 1));
    }
    ds.GetIntervalStatistics(mean, spread);
    EXPECT_DOUBLE_EQ(mean, 150.0);
    // The spread is not the deviation from the mean, which would be 50. It is the root of the
    // summed squares divided by the number of intervals: sqrt(50000) / 2, about 111.8.
    EXPECT_NEAR(spread, std::sqrt(100.0 * 100 + 200.0 * 200) / 2, 1e-9);
}

TEST_F(DataSet, ConfigurationBuildsTheViewItems) {
    config.mode = kConfigModeHealth; // the health request reads freeze frames
    config.driveInfoDdps = {40};
    config.auxiliaryIds1 = {1};
    config.auxiliaryFlag1 = 1;
    ds.freezeFrameDdps = {24, 12};
    ds.Start(config, nullptr, nullptr);
    const CSubviewState& s = ds.viewState.subviewState;
    EXPECT_EQ(s.subviewFlags, (std::array<std::int32_t, 8>{1, 1, 1, 0, 0, 0, 1, 0}));
    const CDataItemList& cd = s.currentDataFormats.GetList(0)->items;
    // The rows are 12 on 0x10, 12 on 0x18, 13 on 0x10 and 13 on 0x18. An ECU that lacks the DDP
    // still gets a row, marked unsupported, as with 12 on 0x18. The assertion also guards the
    // indexing that follows.
    ASSERT_EQ(cd.Count(), 4u); // two DDPs x two ECUs, DDP-major
    EXPECT_EQ(cd.Items()[0]->itemId, 12);
    EXPECT_EQ(cd.Items()[1]->ecuId, 0x18u);
    EXPECT_EQ(cd.Items()[1]->supported, 0);
    EXPECT_EQ(cd.Items()[2]->supported, 1);
    // The TCM has no freeze-frame DDPs but still gets a group, whose first item is marked
    // unsupported.
    ASSERT_NE(s.FindFreezeFrameFormats(0x18), nullptr);
    EXPECT_EQ(s.FindFreezeFrameFormats(0x10)->GetList(0)->items.Items()[0]->supported, 1);
    EXPECT_EQ(s.FindFreezeFrameFormats(0x18)->GetList(0)->items.Items()[0]->supported, 0);

    // A saved state whose items still fit stays, its other formats kept.
    // (With freeze frames every ECU's group must hold only its own
    // freeze-frame DDPs, which the TCM's does not.)
    config.mode = kConfigModeSnaplist;
    // Every item must be supported by its ECU, so the saved state holds only
    // such items (a Standard list with the TCM's unsupported rows would not).
    CViewState saved;
    saved.subviewState.subviewFlags[0] = 1;
    saved.subviewState.currentDataFormats.GetList(kFormatGauge)->items.Add(ecus.Find(0x10), 12, 1);
    ds.Start(config, nullptr, &saved);
    EXPECT_EQ(ds.viewState.subviewState.currentDataFormats.GetList(kFormatGauge)->items.Count(),
              1u);
    // Nothing was put into list 0 of the saved state, so these four rows come from the
    // configuration.
    EXPECT_EQ(ds.viewState.subviewState.currentDataFormats.GetList(0)->items.Count(), 4u);
    // One that names a DDP the configuration no longer has is dropped.
    saved.subviewState.currentDataFormats.GetList(kFormatGauge)->items.Add(ecus.Find(0x18), 40, 1);
    ds.Start(config, nullptr, &saved);
    // One item that does not fit discards the saved state as a whole: the gauge for DDP 12 was
    // still valid, yet the count is 0 and not 1.
    EXPECT_EQ(ds.viewState.subviewState.currentDataFormats.GetList(kFormatGauge)->items.Count(),
              0u);

    // The flags are built in Start, so it runs again after the owner is replaced by one that
    // reports CAN. Slot 6 must then be clear although the auxiliary id and flag are still
    // configured.
    Owner can;
    can.can = true;
    ds.SetOwner(&can, &ecus);
    ds.Start(config, nullptr, nullptr);
    EXPECT_EQ(ds.viewState.subviewState.subviewFlags[6], 0);
}

// Playing a loaded recording back is looking, not changing: no cursor move
// tells the control that its record changed, so closing asks nothing.
TEST_F(DataSet, PlaybackOfALoadedRecordingMarksNothingModified) {
    ds.Start(config, nullptr, nullptr);
    Add(Frame(0, 1));
    for (int t = 1; t <= 5; ++t) {
        Add(Frame(t * 100, 1));
    }
    ds.Stop();
    const Bytes saved = WriteBytes(ds);
    CObdDataSet loaded;
    Owner o;
    // Attached before the load, so a change reported by the load itself would be counted too.
    loaded.SetOwner(&o, &ecus);
    ASSERT_TRUE(ReadBytes(loaded, saved));
    loaded.MoveCursorToStart(); // wherever the save left it
    std::int32_t start = 0;
    ASSERT_TRUE(loaded.GetCursorPosition(start));
    // The moves run in table order, each from where the previous one left the cursor, so that each
    // has somewhere to go. In another order one could start at its own target and return false.
    struct Move {
        const char* name;
        std::function<bool()> move;
    } moves[] = {
        {"step forward", [&] { return loaded.StepCursorForward(); }},
        {"to end", [&] { return loaded.MoveCursorToEnd(); }},
        {"step back", [&] { return loaded.StepCursorBack(); }},
        {"to start", [&] { return loaded.MoveCursorToStart(); }},
        {"set", [&] { return loaded.SetCursor(start + 2); }},
    };
    for (const Move& m : moves) {
        EXPECT_TRUE(m.move()) << m.name << ": the cursor did not move";
        EXPECT_EQ(o.modified, 0) << m.name;
    }
    // Where the cursor stands is still what a later save writes.
    std::int32_t at = 0;
    ASSERT_TRUE(loaded.GetCursorPosition(at));
    EXPECT_EQ(at, start + 2);
}

TEST_F(DataSet, StreamRoundTripAndLoadedState) {
    // Together with the fixture's two integer objects this puts three kinds of information object
    // into the stream, four objects in all.
    auto b = std::make_unique<CBooleanDdpInfo>();
    b->ddpNumber = 1;
    b->onText = L"ON";
    ds.AddDdpInfo(1, std::move(b));
    auto f = std::make_unique<CFloatDdpInfo>();
    f->ddpNumber = 28;
    ds.AddDdpInfo(28, std::move(f));
    ds.reservedIdsA = {5};
    ds.Start(config, nullptr, nullptr);
    Add(Frame(0, 1));
    for (int t = 1; t <= 5; ++t) {
        Add(Frame(t * 100, 1));
    }
    ds.Stop();
    const Bytes first = WriteBytes(ds);
    CObdDataSet loaded;
    loaded.SetOwner(nullptr, &ecus);
    ASSERT_TRUE(ReadBytes(loaded, first));
    EXPECT_EQ(loaded.accepting, 0);
    EXPECT_EQ(loaded.state, 0);
    EXPECT_EQ(loaded.ddpInfoMap.size(), 4u);
    EXPECT_EQ(static_cast<CBooleanDdpInfo&>(*loaded.ddpInfoMap[1]).onText, L"ON");
    EXPECT_EQ(WriteBytes(loaded), first);
    // View items point at ECU records, and a pointer cannot be kept in a stream, so the loaded
    // items are linked to a list by this call.
    loaded.ResolveViewItemEcus(ecus);
    EXPECT_EQ(loaded.viewState.subviewState.currentDataFormats.GetList(0)->items.Items()[0]->ecu,
              ecus.Find(0x10));
    // The cursor rebuilt the latest data at the saved position.
    EXPECT_NE(loaded.GetFrameOfKind(1), nullptr);

    // An information object with an unknown kind tag is refused.
    Bytes bad = first;
    // The tag of the first object follows the trigger settings, the supported DDPs (a 4-byte count
    // and 4 bytes each) and 4 more bytes. If the layout shifts, the assertion below fails before a
    // wrong field gets patched.
    const std::size_t tagAt =
        WriteBytes(ds.triggerSettings).size() + 4 + 4 * ds.supportedDdps.size() + 4;
    ASSERT_EQ(GetU32(bad, tagAt), 3u); // DDP 1, boolean
    PutU32(bad, tagAt, 4);
    CObdDataSet refused;
    EXPECT_FALSE(ReadBytes(refused, bad));
    PutU32(bad, tagAt, 1); // a tag that names another kind than the object
    EXPECT_FALSE(ReadBytes(refused, bad));
}

} // namespace
