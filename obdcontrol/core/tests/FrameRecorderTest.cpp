/*
 * Drives a frame recorder through its life: frames go into a ring, a trigger fixes the window,
 * later frames complete it, and playback moves a cursor through the result. The first current-data
 * frame only seeds the state and isn't stored. Playback positions count from the trigger frame at
 * 0, negative before it. The stream tests write a played-back window, read it into a new recorder
 * and compare the two, or change single fields to see the read refused.
 */
#include "obdcore/FrameRecorder.h"
#include "obdcore/ValueTexts.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

// Data sets hold values as raw 32 bits, so the tests compare bit patterns; memcpy copies the bits
// without the aliasing trouble of a pointer cast.
std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::unique_ptr<CResultFrame> CurrentOf(std::int32_t time,
                                        std::vector<std::pair<std::int32_t, float>> values,
                                        std::uint32_t ecu = 0x7E8) {
    auto f = std::make_unique<CResultFrame>();
    f->timeStamp = time;
    auto set = std::make_unique<CCurrentDataSet>(static_cast<std::uint32_t>(values.size()));
    for (const auto& [id, value] : values)
        set->Add(id, FloatBits(value));
    f->AddEcuSet(ecu, std::move(set));
    return f;
}

std::unique_ptr<CResultFrame> Current(std::int32_t time, float value, std::uint32_t ecu = 0x7E8) {
    return CurrentOf(time, {{12, value}}, ecu);
}

std::unique_ptr<CResultFrame> Dtcs(std::int32_t time, std::int32_t mode,
                                   std::vector<std::uint16_t> codes) {
    auto f = std::make_unique<CResultFrame>();
    f->timeStamp = time;
    auto set = std::make_unique<CDtcSet>(mode);
    set->codes = std::move(codes);
    f->AddEcuSet(0x7E8, std::move(set));
    return f;
}

// Recorder with DDP 12 known as a float and only current data requested. Tests change settings
// after SetUp and count on the recorder seeing the change, because it was given the address. map
// and settings are declared before rec, so they outlive it.
class Recorder : public testing::Test {
protected:
    void SetUp() override {
        LoadSharedValueTexts();
        auto info = std::make_unique<CFloatDdpInfo>();
        info->ddpNumber = 12;
        map[12] = std::move(info);
        rec.SetSources(&map, &settings);
        rec.AllocateRing(CFrameRecorder::kRecordingRing);
        rec.AddValueRange(12);
        rec.SetRequestedKinds(true, false, false, false);
    }
    // Adds one kind-1 frame; the first of a recording is only taken as the
    // first frame, so tests start with Prime().
    bool Add(std::unique_ptr<CResultFrame> f) { return rec.AddFrame(f); }
    void Prime() { ASSERT_FALSE(Add(Current(0, 0))); }
    // Adds n frames at from, from + step and so on, with values 0 to n - 1, so that a value tells
    // which frame it came from. A failed assertion leaves just this helper, and the calling test
    // goes on.
    void Store(int n, int step = 100, int from = 0) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(Add(Current(from + i * step, static_cast<float>(i))));
        }
    }

    CDdpInfoMap map;
    CTriggerSettings settings;
    CFrameRecorder rec;
};

TEST_F(Recorder, FirstCurrentFrameIsTakenNotStored) {
    auto first = Current(10, 1.0f);
    EXPECT_FALSE(rec.AddFrame(first));
    ASSERT_NE(first, nullptr); // the caller keeps it
    EXPECT_EQ(rec.FrameCount(), 0);
    EXPECT_NE(rec.GetFrameOfKind(1), nullptr);
    EXPECT_EQ(rec.FirstCurrentData().timeStamp, 10);
    EXPECT_TRUE(Add(Current(20, 2.0f)));
    EXPECT_EQ(rec.FrameCount(), 1);
    double lo, hi;
    EXPECT_TRUE(rec.GetValueRange(12, lo, hi));
    // The range starts at 1.0, from the frame that wasn't stored: its values count although
    // FrameCount leaves it out.
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 2.0);
    EXPECT_FALSE(rec.GetValueRange(13, lo, hi));
    EXPECT_EQ(rec.GetFrameOfKind(0), nullptr);
    EXPECT_EQ(rec.GetFrameOfKind(10), nullptr);
    EXPECT_EQ(rec.GetTickOfKind(9), 20);
    EXPECT_EQ(rec.GetTickOfKind(2), kNoValue);
}

TEST_F(Recorder, FirstTroubleCodeFrameDependsOnWantDtcs) {
    rec.SetRequestedKinds(false, false, false, false);
    EXPECT_TRUE(Add(Dtcs(1, 3, {0x0300})));
    CFrameRecorder other;
    other.SetSources(&map, &settings);
    other.AllocateRing(10);
    other.SetRequestedKinds(false, false, true, false);
    auto f = Dtcs(1, 3, {0x0300});
    // With the third flag set, the first trouble code frame is held back like a first current-data
    // frame, yet its codes can be read at once. Above, with no flag set, the same frame is stored
    // directly.
    EXPECT_FALSE(other.AddFrame(f));
    std::vector<std::uint16_t> codes;
    other.GetStoredDtcs(0x7E8, codes);
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x0300}));
}

TEST_F(Recorder, RingDropsTheOldestWhenFull) {
    Prime();
    // Times run from 0 to 25000, one more frame than the ring keeps, so the frame of time 0 is
    // lost and the oldest index and its time both become 1.
    Store(25001, 1);
    EXPECT_EQ(rec.FrameCount(), 25000);
    EXPECT_EQ(rec.Oldest(), 1);
    EXPECT_EQ(rec.GetFirstFrame()->timeStamp, 1);
}

// A window of 100 with 50 after the trigger keeps 100 - 50 - 1 = 49 frames before it, the trigger
// frame being the remaining one. With 80 stored, the trigger is index 79 and the window starts at
// 30; with 10 stored it starts at the oldest. With 0 after, 99 frames are wanted before index 79,
// which also falls back to the oldest.
TEST_F(Recorder, TriggerWindowsInFrames) {
    const struct {
        int stored;
        int totalFrames, after;
        int expectFirstOffsetFromNewest; // -1: oldest
        bool completeAtOnce;
    } cases[] = {
        {10, 100, 50, -1, false}, {80, 100, 50, 49, false}, {1, 100, 50, -1, false},
        {50, 100, 50, -1, false}, {49, 100, 50, -1, false}, {80, 100, 0, 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stored << " stored, " << c.totalFrames << "/" << c.after);
        CFrameRecorder r;
        CTriggerSettings t;
        t.totalFrames = c.totalFrames;
        t.framesAfterTrigger = c.after;
        r.SetSources(&map, &t);
        r.AllocateRing(1000);
        r.SetRequestedKinds(true, false, false, false);
        auto first = Current(0, 0);
        r.AddFrame(first);
        for (int i = 0; i < c.stored; ++i) {
            auto f = Current(i * 10, 0);
            ASSERT_TRUE(r.AddFrame(f));
        }
        r.FixTrigger();
        EXPECT_EQ(r.TriggerIndex(), r.Newest());
        const int expected = c.expectFirstOffsetFromNewest < 0
                                 ? r.Oldest()
                                 : r.Newest() - c.expectFirstOffsetFromNewest;
        EXPECT_EQ(r.WindowFirst(), std::max(expected, r.Oldest()));
        EXPECT_EQ(r.IsComplete(), c.completeAtOnce);
        // Frames after the trigger complete the recording at `after`.
        for (int i = 1; i <= c.after && !c.completeAtOnce; ++i) {
            auto f = Current(100000 + i, 0);
            // Checked before each add, so completion has to come with the last of the `after`
            // frames and not earlier.
            EXPECT_FALSE(r.IsComplete());
            ASSERT_TRUE(r.AddFrame(f));
        }
        EXPECT_TRUE(r.IsComplete());
        auto late = Current(200000, 0);
        EXPECT_FALSE(r.AddFrame(late));
    }
}

TEST_F(Recorder, TriggerWindowsInSeconds) {
    const struct {
        int afterSeconds;
        int lastMs; // ms after the trigger of the added frame
        bool complete;
    } cases[] = {
        {15, 14999, false}, {15, 15000, true}, {15, 16500, true}, {0, 0, true}, {1, 999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.afterSeconds << "s, +" << c.lastMs);
        CFrameRecorder r;
        CTriggerSettings t;
        t.windowFormat = 1;
        t.totalSeconds = 30;
        t.secondsAfterTrigger = c.afterSeconds;
        r.SetSources(&map, &t);
        r.AllocateRing(1000);
        r.SetRequestedKinds(true, false, false, false);
        auto first = Current(0, 0);
        r.AddFrame(first);
        // 40 s of frames, one per second: the window reaches back 15 s.
        for (int i = 1; i <= 40; ++i) {
            auto f = Current(i * 1000, 0);
            r.AddFrame(f);
        }
        r.FixTrigger();
        // One frame per second makes seconds and index steps equal: with 15 s after the trigger,
        // 30 - 15 = 15 frames lie before it, so for a trigger at 40000 the window starts at time
        // 25000.
        EXPECT_EQ(r.WindowFirst(), r.Newest() - (30 - c.afterSeconds));
        if (c.afterSeconds == 0) {
            EXPECT_TRUE(r.IsComplete());
            continue;
        }
        // The recording completes with a frame at least secondsAfterTrigger * 1000 ms after the
        // trigger: 14999 is too early for 15 s, 15000 is enough.
        auto f = Current(40000 + c.lastMs, 0);
        r.AddFrame(f);
        EXPECT_EQ(r.IsComplete(), c.complete);
    }
}

TEST_F(Recorder, TroubleCodeTriggers) {
    // Condition 2 fires on any pending code, 3 needs the wanted code among them, and 1 doesn't
    // react to codes. A pending 0x0420 alone misses a wanted 0x0300.
    const struct {
        int condition;
        std::vector<std::uint16_t> wanted;
        std::vector<std::uint16_t> pending;
        bool met;
    } cases[] = {
        {2, {}, {0x0420}, true},        {2, {}, {}, false},
        {3, {0x0300}, {0x0420}, false}, {3, {0x0300}, {0x0420, 0x0300}, true},
        {1, {}, {0x0420}, false},
    };
    for (const auto& c : cases) {
        CFrameRecorder r;
        CTriggerSettings t;
        t.condition = c.condition;
        t.dtcCodes = c.wanted;
        r.SetSources(&map, &t);
        r.AllocateRing(100);
        r.SetRequestedKinds(false, false, false, true);
        auto p = Dtcs(1, 7, c.pending);
        r.AddFrame(p);
        EXPECT_FALSE(r.CheckDtcTrigger()); // not yet valid: two frames or fewer
        for (int i = 0; i < 3; ++i) {
            auto more = Dtcs(2 + i, 7, c.pending);
            r.AddFrame(more);
        }
        EXPECT_EQ(r.CheckDtcTrigger(), c.met) << c.condition;
        r.FixTrigger();
        // Once the trigger is fixed the check gives false, even where the codes still match, so
        // the same codes don't trigger twice.
        EXPECT_FALSE(r.CheckDtcTrigger());
    }
}

TEST_F(Recorder, DataValidity) {
    CFrameRecorder r;
    r.SetSources(&map, &settings);
    r.AllocateRing(10);
    r.SetRequestedKinds(true, false, false, true);
    auto a = Current(0, 0);
    r.AddFrame(a);
    auto b = Current(1, 0);
    r.AddFrame(b);
    auto c = Current(2, 0);
    r.AddFrame(c);
    auto d = Current(3, 0);
    r.AddFrame(d);
    // Three frames are stored, enough by count, but the fourth flag asks for pending codes and
    // none arrived. Dropping that flag makes the same data valid.
    EXPECT_FALSE(r.IsDataValid()); // no pending frame yet
    r.SetRequestedKinds(true, false, false, false);
    EXPECT_TRUE(r.IsDataValid());
    CFrameRecorder two;
    two.SetSources(&map, &settings);
    two.AllocateRing(10);
    two.SetRequestedKinds(true, false, false, false);
    for (int i = 0; i < 3; ++i) {
        auto f = Current(i, 0);
        two.AddFrame(f);
    }
    EXPECT_EQ(two.FrameCount(), 2);
    EXPECT_FALSE(two.IsDataValid());
    // Two stored frames are too few by themselves; with the second flag also set they are enough,
    // without any new frame.
    two.SetRequestedKinds(true, true, false, false);
    EXPECT_TRUE(two.IsDataValid());
}

// The window has 20 - 5 - 1 = 14 frames before the trigger and 5 after, hence positions -14 to 5.
// The trigger is index 29 with value 29, so the window starts at index 15 with value 15.
TEST_F(Recorder, PlaybackCursor) {
    settings.totalFrames = 20;
    settings.framesAfterTrigger = 5;
    Prime();
    Store(30);
    rec.FixTrigger();
    Store(5, 100, 3000);
    ASSERT_TRUE(rec.IsComplete());
    rec.EnterPlayback();
    EXPECT_FALSE(rec.IsLive());
    EXPECT_EQ(rec.CursorMin(), -14);
    EXPECT_EQ(rec.CursorMax(), 5);
    EXPECT_TRUE(rec.IsCursorAtStart());
    EXPECT_FALSE(rec.StepCursorBack());
    // False here means that nothing moved: the cursor is already at -14. The next two positions
    // lie one past either end.
    EXPECT_FALSE(rec.SetCursor(-14));
    EXPECT_FALSE(rec.SetCursor(6));
    EXPECT_FALSE(rec.SetCursor(-15));
    EXPECT_TRUE(rec.SetCursor(0));
    EXPECT_EQ(rec.GetCursorTime(), 0);
    // The latest current data at the cursor is the trigger frame's value.
    const auto* set =
        dynamic_cast<const CCurrentDataSet*>(rec.GetFrameOfKind(1)->FindEcuEntry(0x7E8));
    std::uint32_t raw = 0;
    ASSERT_TRUE(set->Lookup(12, raw));
    EXPECT_EQ(raw, FloatBits(29.0f));
    EXPECT_TRUE(rec.StepCursorBack());
    ASSERT_TRUE(dynamic_cast<const CCurrentDataSet*>(rec.GetFrameOfKind(1)->FindEcuEntry(0x7E8))
                    ->Lookup(12, raw));
    EXPECT_EQ(raw, FloatBits(28.0f));
    EXPECT_TRUE(rec.MoveCursorToEnd());
    EXPECT_TRUE(rec.IsCursorAtEnd());
    EXPECT_FALSE(rec.MoveCursorToEnd());
    EXPECT_FALSE(rec.StepCursorForward());
    EXPECT_EQ(rec.FindFrameByTime(0), 0);
    // Frames are 100 ms apart, so -250 lies halfway between positions -3 and -2 and gives the
    // later one; times beyond the window give its first or last position.
    EXPECT_EQ(rec.FindFrameByTime(-250), -2);
    EXPECT_EQ(rec.FindFrameByTime(-100000), -14);
    EXPECT_EQ(rec.FindFrameByTime(100000), 5);
    // Value ranges after moving to the start come from that state only.
    EXPECT_TRUE(rec.MoveCursorToStart());
    double lo, hi;
    ASSERT_TRUE(rec.GetValueRange(12, lo, hi));
    EXPECT_EQ(lo, 15.0);
    EXPECT_EQ(hi, 15.0);
}

TEST_F(Recorder, PlaybackOfOneFrameCannotMove) {
    settings.framesAfterTrigger = 0;
    Prime();
    Store(1);
    rec.StopRecording();
    rec.EnterPlayback();
    EXPECT_EQ(rec.CursorMin(), rec.CursorMax());
    EXPECT_FALSE(rec.MoveCursorToEnd());
}

// Positions run from -500 to 499, and the plot shows 300 of them: 149 before the cursor, the
// cursor and 150 after. Near an end the plot is shifted instead of shortened: at -500 it would
// start at -649, so it becomes -500 to -201.
TEST_F(Recorder, PlotWindowInPlayback) {
    settings.totalFrames = 1000;
    settings.framesAfterTrigger = 499;
    Prime();
    Store(501);
    rec.FixTrigger();
    Store(499, 100, 100000);
    rec.EnterPlayback();
    ASSERT_EQ(rec.CursorMax() - rec.CursorMin() + 1, 1000);
    const struct {
        int cursor, first, last;
    } cases[] = {{0, -149, 150}, {-500, -500, -201}, {499, 200, 499}, {-300, -449, -150}};
    for (const auto& c : cases) {
        rec.SetCursor(c.cursor);
        PlotWindow w;
        ASSERT_TRUE(rec.GetPlotWindow(w));
        EXPECT_EQ(w.firstPos, c.first) << c.cursor;
        EXPECT_EQ(w.lastPos, c.last) << c.cursor;
        EXPECT_EQ(w.currentPos, c.cursor);
        EXPECT_LE(w.lastPos - w.firstPos + 1, 300);
    }
    double x[400], y[400];
    // Starts at -1 so that a 0 afterwards proves the call wrote the count.
    std::int32_t n = -1;
    rec.GetPlotSeries(0x7E8, 12, 2, x, y, 400, n);
    EXPECT_EQ(n, 0);
    rec.GetPlotSeries(0x7E8, 13, 1, x, y, 400, n);
    EXPECT_EQ(n, 0);
    rec.GetPlotSeries(0x7E8, 12, 4, x, y, 400, n);
    EXPECT_EQ(n, 400); // the whole window, cut to the caller's room
    EXPECT_EQ(x[0], -500.0);
    EXPECT_EQ(y[0], 0.0);
}

TEST_F(Recorder, PlotWindowAndStatusWhileLive) {
    PlotWindow w;
    EXPECT_FALSE(rec.GetPlotWindow(w)); // nothing stored yet
    RecordingStatus s;
    EXPECT_FALSE(rec.GetRecordingStatus(s));
    Prime();
    Store(10);
    ASSERT_TRUE(rec.GetPlotWindow(w));
    // 100 frames, 49 before the trigger: positions -49 .. 49.
    EXPECT_EQ(w.firstPos, -49 + 1);
    // Live plot positions run one above the status positions, so the plot spans -48 to 50 while
    // windowStart stays at -49.
    EXPECT_EQ(w.lastPos, 49 + 1);
    EXPECT_EQ(w.endIndex, rec.Newest());
    ASSERT_TRUE(rec.GetRecordingStatus(s));
    EXPECT_EQ(s.triggered, 0);
    EXPECT_EQ(s.ready, 0);
    EXPECT_EQ(s.windowStart, -49);
    // Ten stored frames are nine steps past -49, so the progress is -40: 40 frames short of a full
    // run-up to a trigger.
    EXPECT_EQ(s.progress, 9 - 49);
    rec.FixTrigger();
    Store(3, 100, 5000);
    ASSERT_TRUE(rec.GetRecordingStatus(s));
    EXPECT_EQ(s.triggered, 1);
    EXPECT_EQ(s.progress, 3);
    EXPECT_EQ(s.windowEnd, 50);
    ASSERT_TRUE(rec.GetPlotWindow(w));
    // Only 9 frames precede the trigger, so the plot starts there and not at -49, again one
    // higher. The current position is 3 + 1 = 4.
    EXPECT_EQ(w.firstPos, -9 + 1);
    EXPECT_EQ(w.lastPos, 50 + 1);
    EXPECT_EQ(w.currentPos, 4);
}

TEST_F(Recorder, FrozenCopyIsIndependent) {
    Prime();
    Store(5);
    CFrameRecorder frozen;
    frozen.CopyFrom(rec);
    EXPECT_EQ(frozen.FrameCount(), 5);
    Store(3, 100, 1000);
    EXPECT_EQ(frozen.FrameCount(), 5);
    EXPECT_EQ(rec.FrameCount(), 8);
}

// The trigger is index 59 with 39 frames before it, so the window is index 20 to 139. Only these
// 120 frames are written, and the loaded recorder numbers them from 0, which moves the trigger
// from 59 to 39.
TEST_F(Recorder, StreamOfAWindowWithItsTrigger) {
    settings.totalFrames = 120;
    settings.framesAfterTrigger = 80;
    Prime();
    Store(60);
    rec.FixTrigger(); // the 40th frame of the window
    Store(80, 100, 10000);
    rec.EnterPlayback();
    const Bytes b = WriteBytes(rec);
    EXPECT_EQ(GetU32(b, 0), 120u);
    CFrameRecorder loaded;
    ASSERT_TRUE(ReadBytes(loaded, b));
    EXPECT_EQ(loaded.RingSize(), 120);
    EXPECT_EQ(loaded.WindowFirst(), 0);
    EXPECT_EQ(loaded.WindowLast(), 119);
    EXPECT_EQ(loaded.TriggerIndex(), 39);
    EXPECT_FALSE(loaded.IsLive());
    // Equal bytes despite the new numbering show that the stream doesn't depend on where the
    // window lay in the ring.
    EXPECT_EQ(WriteBytes(loaded), b);

    CFrameRecorder empty;
    const Bytes e = WriteBytes(empty);
    EXPECT_EQ(GetU32(e, 0), 0u);
    CFrameRecorder emptyLoaded;
    EXPECT_TRUE(ReadBytes(emptyLoaded, e));
    EXPECT_EQ(WriteBytes(emptyLoaded), e);
}

// The first answer of an ECU can lack a parameter that its later answers
// carry. Played back, the cursor still shows that parameter, and the stored
// recording reloads into the same bytes.
TEST_F(Recorder, AParameterFirstAnsweredLaterIsPlayedBackAndStoredAgainAsItWas) {
    auto info = std::make_unique<CFloatDdpInfo>();
    info->ddpNumber = 13;
    map[13] = std::move(info);
    rec.AddValueRange(13);
    ASSERT_FALSE(Add(Current(0, 1)));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Add(CurrentOf(100 * (i + 1), {{12, 2.0f + i}, {13, 40.0f + i}})));
    rec.StopRecording();
    rec.EnterPlayback();
    ASSERT_TRUE(rec.IsCursorAtStart());
    auto valueAtCursor = [](const CFrameRecorder& r, std::int32_t id, std::uint32_t& raw) {
        const CResultFrame* latest = r.GetFrameOfKind(1);
        const auto* set =
            latest ? dynamic_cast<const CCurrentDataSet*>(latest->FindEcuEntry(0x7E8)) : nullptr;
        return set && set->Lookup(id, raw);
    };
    std::uint32_t raw = 0;
    EXPECT_TRUE(valueAtCursor(rec, 13, raw));
    EXPECT_EQ(raw, FloatBits(40.0f));
    double lo = 0, hi = 0;
    EXPECT_TRUE(rec.GetValueRange(13, lo, hi));
    EXPECT_EQ(lo, 40.0);

    const Bytes stored = WriteBytes(rec);
    CFrameRecorder loaded;
    ASSERT_TRUE(ReadBytes(loaded, stored));
    // The loaded recorder gets its sources before RebuildAtCursor works out the latest data at the
    // cursor again; the bytes written afterwards must not change through this.
    loaded.SetSources(&map, &settings);
    loaded.RebuildAtCursor();
    EXPECT_TRUE(valueAtCursor(loaded, 13, raw));
    EXPECT_EQ(raw, FloatBits(40.0f));
    EXPECT_EQ(WriteBytes(loaded), stored);
    // Stepping on shows the later answers of both parameters.
    ASSERT_TRUE(loaded.StepCursorForward());
    ASSERT_TRUE(valueAtCursor(loaded, 13, raw));
    EXPECT_EQ(raw, FloatBits(41.0f));
    ASSERT_TRUE(valueAtCursor(loaded, 12, raw));
    EXPECT_EQ(raw, FloatBits(3.0f));
}

TEST_F(Recorder, DamagedRecorderStreamsAreRefused) {
    settings.totalFrames = 10;
    settings.framesAfterTrigger = 3;
    Prime();
    Store(10);
    rec.FixTrigger();
    Store(3, 100, 5000);
    rec.EnterPlayback();
    const Bytes good = WriteBytes(rec);
    ExpectEveryTruncationRefused<CFrameRecorder>(good);
    // The scalars follow the frames and the value ranges.
    CFrameRecorder probe;
    CMemoryStream s(good);
    std::uint32_t n = 0;
    IoU32(s, true, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        CResultFrame f;
        f.Serialize(s, true, kRecordVersion);
    }
    std::uint32_t m = 0;
    IoU32(s, true, m);
    // A value range takes 56 bytes, so the scalars start m * 56 bytes after the count: cursor at
    // +0, minimum at +4, maximum at +8, trigger ordinal at +24.
    const std::size_t scalars = s.Position() + m * 56;
    // The window holds 6 frames before the trigger, the trigger and 3 after, so n is 10 and the
    // last valid ordinal is 9. The first row is thus just one too high.
    const struct {
        std::size_t offset;
        std::uint32_t value;
    } damage[] = {
        {scalars + 24, n},          // trigger ordinal past the window
        {scalars + 24, 0xFFFFFFFF}, // and far past it
        {scalars + 0, 0x7FFFFFFF},  // cursor past its maximum
        {scalars + 4, 0x80000001},  // minimum far before the window
        {scalars + 8, 1000},        // maximum past the window
        {0, 0x10000000},            // frame count beyond the stream
    };
    for (const auto& d : damage) {
        Bytes b = good;
        PutU32(b, d.offset, d.value);
        CFrameRecorder loaded;
        EXPECT_FALSE(ReadBytes(loaded, b)) << d.offset << " " << d.value;
    }
}

// A stored recording may hold any times: their differences are held to the
// 32-bit range instead of wrapping to the other sign.
TEST_F(Recorder, TimesFarApartInAStoredRecordingSaturate) {
    settings.totalFrames = 10;
    settings.framesAfterTrigger = 3;
    Prime();
    Store(6, 100, 2147400000);
    rec.FixTrigger();
    Store(3, 100, 2147401000);
    rec.EnterPlayback();
    Bytes b = WriteBytes(rec);
    CMemoryStream s(b);
    std::uint32_t n = 0;
    IoU32(s, true, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        CResultFrame f;
        f.Serialize(s, true, kRecordVersion);
    }
    std::uint32_t m = 0;
    IoU32(s, true, m);
    const std::size_t scalars = s.Position() + m * 56;
    PutU32(b, scalars + 12, 0x80000001); // the trigger time, far before the frames
    CFrameRecorder loaded;
    ASSERT_TRUE(ReadBytes(loaded, b));
    // 0x80000001 is -2147483647, so the time from the trigger to the first frame is 2147400000 +
    // 2147483647 = 4294883647, over the 32-bit maximum of 2147483647. Wrapped, it would be -83649;
    // held to the range, it is INT32_MAX, and so are both ends of the axis.
    EXPECT_EQ(loaded.GetCursorTime(), INT32_MAX);
    std::int32_t start = 0, end = 0, current = 0;
    ASSERT_TRUE(loaded.GetTimeAxis(start, end, current));
    EXPECT_EQ(start, INT32_MAX);
    EXPECT_EQ(end, INT32_MAX);
    EXPECT_EQ(current, INT32_MAX);
}

} // namespace
