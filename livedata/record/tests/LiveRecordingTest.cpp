// Live data through the record's feed: the 24000-frame ring, the trigger and
// its recording, stop, pause and freeze; then a snapshot's playback, the
// record bar's buttons and its status texts.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kvlink;
using kvlinktest::RecordingOwner;

namespace {

// Sends frames and button presses to one CDataRecord and follows its state through the content and
// the owner's call log. LiveFeed hands over one frame at a time through AddLiveSample; the first
// makes the live content, later ones fill its ring, and Trigger, TogglePause or StopRecording
// change what is kept or shown. After a stop following a trigger the record holds a snapshot
// instead. Playback skips all that and adopts a ready snapshot to test playing, the bar and the
// frame notes. Tests clear the log just before the step they examine.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class LiveFeed : public ::testing::Test {
protected:
    // One numeric parameter is enough, as Feed puts one value into each frame. The record has no
    // content yet; the first frame makes it.
    LiveFeed() : record(owner) {
        owner.record = &record;
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->Label = L"RPM";
        p->PlotMax = 8000;
        params.Append(std::move(p));
    }
    // One frame of one value at a time in ms.
    HRESULT Feed(long time, double value = 800) {
        // The sample is handed over by move, so each call builds a new one. The parameter list and
        // the header go along with every frame.
        auto s = std::make_unique<CSample>();
        s->Time = time;
        CSampleValue v;
        v.Value = value;
        s->Values.Append(v);
        return record.AddLiveSample(std::move(s), params, header);
    }
    void FeedFrames(long n, long firstTime = 0) {
        // Frames lie 100 ms apart. To continue an earlier run, pass the time after its last frame;
        // a start at 0 would make the new frames earlier than their predecessors. A failed ASSERT
        // leaves this helper only.
        for (long k = 0; k < n; ++k)
            ASSERT_EQ(Feed(firstTime + 100 * k), S_OK);
    }
    // Null unless the record holds live content, so a test can also see that the type has changed.
    // Fetch the pointer again after Reset or a stop that makes a snapshot, because the content it
    // points to is replaced.
    CLiveDataContent* Live() {
        CDataContent* c = nullptr;
        long type = -1;
        return SUCCEEDED(record.GetContent(&c, &type)) && type == kDataLive
                   ? static_cast<CLiveDataContent*>(c)
                   : nullptr;
    }
    // The counterpart for snapshots: null as long as the record still holds live data.
    CSnapshotContent* Snapshot() {
        CDataContent* c = nullptr;
        long type = -1;
        return SUCCEEDED(record.GetContent(&c, &type)) && type == kDataSnapshot
                   ? static_cast<CSnapshotContent*>(c)
                   : nullptr;
    }
    bool Posted(UINT msg) {
        // The blank after the number is part of the prefix, so a search for message 103 would not
        // match an entry for 1038.
        return std::count_if(owner.calls.begin(), owner.calls.end(), [&](const std::string& c) {
                   return c.rfind("post " + std::to_string(msg) + " ", 0) == 0;
               }) > 0;
    }

    RecordingOwner owner;
    CDataRecord record;
    OwnedList<CParameterInfo> params;
    CDataContent header;
};

TEST_F(LiveFeed, TheFirstFrameMakesTheLiveContentAndShowsItsParameters) {
    header.VIN = L"1KV000000000000001";
    ASSERT_EQ(Feed(5000), S_OK);
    CLiveDataContent* live = Live();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->LiveState, 1);
    EXPECT_EQ(live->VIN, Text(L"1KV000000000000001"));
    ASSERT_EQ(live->Params.size(), 1u);
    EXPECT_EQ(live->Current, &live->Ring[0]);
    EXPECT_EQ(live->TimeOrigin, 5000);
    // The whole log is compared, so both the order and the absence of further calls count.
    EXPECT_EQ(owner.calls,
              (std::vector<std::string>{"copy dtcs", "switch 0 0", "print 1", "refresh", "bar"}));
}

TEST_F(LiveFeed, The24001stFrameTakesPosition0AndTheOldestMovesOn) {
    // One frame more than the ring holds. The last one has index 24000, which gives the time 24000
    // * 100 = 2400000, and it overwrites the frame at position 0, leaving position 1 as the
    // oldest.
    FeedFrames(24001);
    CLiveDataContent* live = Live();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->Ring.size(), 24000u) << "the ring recycles its slots";
    EXPECT_EQ(live->Newest, 0);
    EXPECT_EQ(live->Oldest, 1);
    // The counter starts at 0 with the first frame and goes on past the wrap, unlike the position.
    EXPECT_EQ(live->FrameCounter, 24000);
    EXPECT_EQ(live->Ring[0].Time, 2400000);
    EXPECT_EQ(live->Current, &live->Ring[0]);
}

TEST_F(LiveFeed, AFrameEarlierThanItsPredecessorTakesThePredecessorsTime) {
    // 1100 and 900 both come after a frame stored as 1200 and are raised to it, so stored times
    // never run backwards. 1300 is later again and is kept.
    const struct {
        long time, stored;
    } frames[] = {{1000, 1000}, {1200, 1200}, {1100, 1200}, {900, 1200}, {1300, 1300}};
    for (const auto& f : frames)
        ASSERT_EQ(Feed(f.time), S_OK);
    CLiveDataContent* live = Live();
    for (size_t i = 0; i < std::size(frames); ++i)
        EXPECT_EQ(live->Ring[i].Time, frames[i].stored) << i;
    EXPECT_EQ(live->TimeOrigin, 1000);
}

// The ring's slot cannot be made: the frame is lost, the display keeps the
// frame it showed and the ring its positions.
TEST_F(LiveFeed, AFrameTheRingCannotTakeLeavesTheCurrentFrameAndIsReported) {
    FeedFrames(1);
    CLiveDataContent* live = Live();
    CSample* shown = live->Current;
    // The sample is made before allocations start to fail, so the failure falls into AddLiveSample
    // and not into the preparation.
    auto s = std::make_unique<CSample>();
    s->Time = 7777;
    HRESULT hr = S_OK;
    {
        kvlinktest::FailingAllocations failing;
        hr = record.AddLiveSample(std::move(s), params, header);
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(live->Current, shown);
    EXPECT_EQ(live->Ring.size(), 1u);
    EXPECT_EQ(live->Newest, 0);
    EXPECT_EQ(live->FrameCounter, 0);
    ASSERT_EQ(Feed(200), S_OK) << "the next frame is taken";
    // Position 1 and count 1 follow directly on the first frame: the lost frame has left no gap.
    EXPECT_EQ(live->Newest, 1);
    EXPECT_EQ(live->FrameCounter, 1);
}

TEST_F(LiveFeed, TheTriggerRecordsItsShareOfFramesAroundIt) {
    // The setup asks for 300 frames, and the percentage is the share from the trigger on. The
    // trigger frame counts as the first of that share: 100 percent is 300 frames, so 299 more are
    // needed, and 50 percent is 150, so 149 more. At 0 percent all 300 would lie before the
    // trigger, but three exist, so the start is the oldest.
    struct Case {
        long percent;
        long before;        // frames received before the trigger
        long startOffset;   // the start position, from the oldest
        long untilComplete; // frames after the trigger until 1052
    } cases[] = {
        {100, 3, 2, 299},  // the start is the trigger frame, 300 counted from it
        {0, 3, 0, 0},      // no frames after the trigger: complete at once
        {50, 100, 0, 149}, // 100 < 150 frames before: the start is the oldest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Every case needs a fresh ring, because the expected positions count from its first
        // frame. The setup is given before any frame arrives.
        record.Reset();
        record.SetTriggerSetup({false, 60, 300, c.percent});
        FeedFrames(c.before);
        owner.calls.clear();
        ASSERT_EQ(record.Trigger(), S_OK);
        CLiveDataContent* live = Live();
        ASSERT_NE(live, nullptr);
        // The trigger marks the newest frame: after three frames that is position 2.
        EXPECT_EQ(live->TriggerPosition, c.before - 1);
        EXPECT_EQ(live->StartPosition, live->Oldest + c.startOffset);
        EXPECT_EQ(live->LiveState, 2);
        // The check before each frame makes the count exact, as a message that came one frame
        // early would fail. With 0 frames to wait the loop is skipped and Trigger itself must have
        // posted.
        for (long k = 0; k < c.untilComplete; ++k) {
            ASSERT_FALSE(Posted(kMsgRecordingComplete)) << "after " << k;
            ASSERT_EQ(Feed(100 * (c.before + k)), S_OK);
        }
        EXPECT_TRUE(Posted(kMsgRecordingComplete));
        EXPECT_TRUE(live->RecordingComplete);
        // The array is as long as the ring, not as the share: 3 + 299 = 302 entries in the first
        // case.
        EXPECT_EQ(live->RecordArray.size(), live->Ring.size());
    }
}

TEST_F(LiveFeed, StopBeforeAnyTriggerWarnsAndLiveDataGoOn) {
    FeedFrames(5);
    owner.calls.clear();
    // A stop with nothing recorded is answered with a warning but still returns S_OK, and the live
    // content stays in state 1.
    EXPECT_EQ(record.StopRecording(), S_OK);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"warning 193 246"});
    EXPECT_EQ(RecordText(kTextNoSamplesRecorded), L"No data samples have been recorded");
    EXPECT_EQ(RecordText(kTextError), L"Error");
    ASSERT_NE(Live(), nullptr);
    EXPECT_EQ(Live()->LiveState, 1);
    EXPECT_EQ(Feed(600), S_OK);
    // Six frames have come in, counted from 0.
    EXPECT_EQ(Live()->FrameCounter, 5);
}

TEST_F(LiveFeed, StopAfterTheTriggerTurnsTheRecordingIntoAStoppedSnapshot) {
    // Ten frames at 50 percent: five before the trigger and five from it on. Only two follow here,
    // so the stop cuts the recording short.
    record.SetTriggerSetup({false, 60, 10, 50});
    FeedFrames(20);
    ASSERT_EQ(record.Trigger(), S_OK);
    // The first twenty frames end at 1900 ms, so 2000 continues them.
    FeedFrames(2, 2000);
    owner.calls.clear();
    ASSERT_EQ(record.StopRecording(), S_OK);
    CSnapshotContent* snap = Snapshot();
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->Samples.size(), 8u) << "five before the trigger, it and two after";
    // The five frames kept before the trigger take the indexes 0 to 4.
    EXPECT_EQ(snap->TriggerIndex, 5);
    EXPECT_EQ(snap->PlayState, 1);
    EXPECT_EQ(record.GetTriggerSampleIndex(), 5);
    EXPECT_TRUE(Has(owner.calls, "stop live data"));
    EXPECT_TRUE(Has(owner.calls, "valid 1"));
    EXPECT_TRUE(Has(owner.calls, "print 1"));
    EXPECT_EQ(owner.calls.back(), "data ready") << "the host hears of the snapshot last";
    EXPECT_GT(record.TimeStamp, 0);
}

TEST_F(LiveFeed, ANewLiveContentTakesTheTestersTroubleCodesUnlessItIsTheGasAnalyzer) {
    const struct {
        long tester;
        size_t codes;
    } cases[] = {{TYPE_PAX1, 1}, {TYPE_FENNICK, 1}, {TYPE_GASANALYSER, 0}};
    auto code = std::make_unique<CDtcInfo>();
    code->Code = L"P0300";
    owner.testerDtcs.Append(std::move(code));
    for (const auto& c : cases) {
        // The codes are copied when the content is made, so each case drops the old content and
        // sets the tester type before feeding. The second frame shows that no further copy
        // follows.
        record.Reset();
        record.SetTesterType(c.tester);
        owner.calls.clear();
        FeedFrames(2);
        ASSERT_NE(Live(), nullptr);
        ASSERT_EQ(Live()->Dtcs.size(), c.codes) << "tester " << c.tester;
        if (c.codes)
            EXPECT_EQ(Live()->Dtcs[0].Code, Text(L"P0300"));
        EXPECT_EQ(std::count(owner.calls.begin(), owner.calls.end(), "copy dtcs"), c.codes ? 1 : 0)
            << "copied once, when the content is made";
    }
}

TEST_F(LiveFeed, PauseShowsACopyWhileTheRingGoesOnFilling) {
    FeedFrames(3);
    bool paused = false;
    ASSERT_EQ(record.TogglePause(&paused), S_OK);
    EXPECT_TRUE(paused);
    CLiveDataContent* live = Live();
    EXPECT_EQ(live->LiveState, 4);
    // The ring grows from three to seven frames while the paused copy keeps the three it was made
    // from.
    FeedFrames(4, 300);
    EXPECT_EQ(live->Ring.size(), 7u);
    EXPECT_EQ(live->Paused.size(), 3u);
    owner.calls.clear();
    ASSERT_EQ(record.TogglePause(&paused), S_OK);
    EXPECT_FALSE(paused);
    EXPECT_EQ(live->LiveState, 1);
    // Resuming logs nothing but this one posted message.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"post 1038 1"});
}

TEST_F(LiveFeed, FreezeDisplayPausesLiveDataOnlyInLiveMode) {
    FeedFrames(3);
    ASSERT_EQ(record.FreezeDisplay(true), S_OK);
    EXPECT_EQ(Live()->LiveState, 4);
    // Freezing is not a toggle: a second call while already paused must leave state 4 in place.
    ASSERT_EQ(record.FreezeDisplay(true), S_OK);
    EXPECT_EQ(Live()->LiveState, 4);
    owner.calls.clear();
    ASSERT_EQ(record.FreezeDisplay(false), S_OK);
    EXPECT_EQ(Live()->LiveState, 1);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"post 1038 1"});

    ASSERT_EQ(record.ShowRecordedData(), S_OK); // out of live mode
    ASSERT_EQ(record.FreezeDisplay(true), S_OK);
    // Once recorded data are shown, the same call succeeds and changes nothing in the live state.
    EXPECT_EQ(Live()->LiveState, 1);
}

class Playback : public ::testing::Test {
protected:
    Playback() : record(owner) { owner.record = &record; }
    CSnapshotContent& Make(long samples, long interval, bool timesValid) {
        // Ready content is adopted, so no feed and no Complete are involved. PlayState 1 is the
        // stopped state that Play starts from.
        auto c = std::make_unique<CSnapshotContent>();
        c->PlayState = 1;
        c->SampleInterval = interval;
        for (long k = 0; k < samples; ++k) {
            auto s = std::make_unique<CSample>();
            // The times run in steps of 250 ms whatever interval is passed; the interval is a
            // separate field, so tests can set it to odd values.
            s->Time = 250 * k;
            c->Samples.Append(std::move(s));
        }
        // Taken before the move, since the pointer is empty afterwards. The reference holds until
        // the next Make or Reset replaces the content.
        CSnapshotContent& made = *c;
        record.AdoptContent(std::move(c), kDataSnapshot);
        record.SetSampleTimesValid(timesValid);
        return made;
    }
    RecordingOwner owner;
    CDataRecord record;
};

TEST_F(Playback, PlayRunsAtTheRecordedPaceWithinItsBounds) {
    // The recorded interval is kept between 100 and 5000 ms: 20 is raised and 9000 is lowered.
    // Without valid times it is ignored, so 250 gives the fixed 200. A single sample has nothing
    // to play, and the state stays 1.
    struct Case {
        long samples, interval;
        bool valid;
        const char* timer; // nullptr: nothing plays
    } cases[] = {{1, 250, true, nullptr},
                 {5, 250, false, "timer 200"},
                 {5, 20, true, "timer 100"},
                 {5, 250, true, "timer 250"},
                 {5, 9000, true, "timer 5000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer ? c.timer : "one sample");
        CSnapshotContent& snap = Make(c.samples, c.interval, c.valid);
        owner.calls.clear();
        ASSERT_EQ(record.Play(), S_OK);
        if (!c.timer) {
            EXPECT_EQ(snap.PlayState, 1);
            EXPECT_TRUE(owner.calls.empty());
            continue;
        }
        EXPECT_EQ(snap.PlayState, 2);
        EXPECT_TRUE(Has(owner.calls, c.timer));
    }
}

TEST_F(Playback, StepsReachTheLastFrameAndStopTheClock) {
    CSnapshotContent& snap = Make(3, 250, true);
    ASSERT_EQ(record.Play(), S_OK);
    ASSERT_EQ(record.PlayStep(), S_OK);
    EXPECT_EQ(snap.CurrentIndex, 1);
    EXPECT_EQ(snap.PlayState, 2);
    owner.calls.clear();
    // With three samples the second step lands on index 2, the last one, and stops in the same
    // call rather than one step later.
    ASSERT_EQ(record.PlayStep(), S_OK);
    EXPECT_EQ(snap.CurrentIndex, 2);
    EXPECT_EQ(snap.PlayState, 1);
    EXPECT_TRUE(Has(owner.calls, "timer off"));
    EXPECT_EQ(record.NextSample(), E_FAIL) << "already at the last frame";
    EXPECT_EQ(record.FirstSample(), S_OK);
    EXPECT_EQ(snap.CurrentIndex, 0);
    EXPECT_EQ(record.PreviousSample(), E_FAIL);
}

TEST_F(Playback, AStoppedSnapshotAtItsFirstFrameOffersPlayNextAndLast) {
    // At index 0 there is nothing before the frame, at index 9 of ten nothing after it. While
    // playing, state 2, the notes are off; paused, state 3, they are on. The masks are compared
    // whole, so an extra button fails too.
    struct Case {
        long index, state;
        unsigned enabled;
    } cases[] = {
        {0, 1, kBarPlay | kBarNext | kBarLast | kBarFrameNotes},
        {9, 1, kBarPlay | kBarFirst | kBarPrevious | kBarFrameNotes},
        {4, 1, kBarPlay | kBarFirst | kBarPrevious | kBarNext | kBarLast | kBarFrameNotes},
        {4, 2, kBarStop | kBarPause},
        {4, 3, kBarStop | kBarPause | kBarFrameNotes},
    };
    for (const Case& c : cases) {
        CSnapshotContent& snap = Make(10, 250, true);
        snap.CurrentIndex = c.index;
        snap.PlayState = c.state;
        unsigned available = 0, enabled = 0;
        record.GetRecordBarState(&available, &enabled, false);
        EXPECT_EQ(enabled, c.enabled) << c.index << " " << c.state;
        EXPECT_EQ(available & kBarFrameNotes, 0u) << "pressed only while the notes show";
        // With the notes showing, the button appears in the first mask where it is also enabled;
        // in state 2 it stays out of both.
        record.GetRecordBarState(&available, &enabled, true);
        EXPECT_EQ((available & kBarFrameNotes) != 0, (c.enabled & kBarFrameNotes) != 0);
    }
}

TEST_F(Playback, TheStatusTextNamesTheFrameFromTheTriggerAndItsTime) {
    CSnapshotContent& snap = Make(10, 250, true);
    snap.TriggerIndex = 4;
    snap.CurrentIndex = 6;
    CDataRecord::RecordBarStatus status = record.GetRecordBarStatus();
    // Both parts count from the trigger: frame 6 - 4 = +2 and (6 - 4) * 250 = 500 ms.
    EXPECT_EQ(status.Text, L"Frame: +2    Time: 00.500 sec");
    EXPECT_EQ(status.RangeMax, 9);
    EXPECT_EQ(status.Position, 6);
    EXPECT_FALSE(status.Playing);
    record.SetSampleTimesValid(false);
    snap.CurrentIndex = 1;
    // 1 - 4 = -3. Without valid times the time part is left out instead of showing a false value.
    EXPECT_EQ(record.GetRecordBarStatus().Text, L"Frame: -3");
}

TEST_F(LiveFeed, TheLiveStatusTextSaysTriggerReadyOnceThePreTriggerPartIsIn) {
    record.SetTriggerSetup({false, 60, 10, 50}); // five frames before the trigger
    FeedFrames(3);
    CDataRecord::RecordBarStatus s = record.GetRecordBarStatus();
    // Three frames are in, and five are wanted before the trigger, so the ready text is still
    // missing.
    EXPECT_EQ(s.Text, L"Frame: +2    Time: 00.200 sec");
    EXPECT_EQ(s.RangeMax, 10);
    FeedFrames(3, 300);
    s = record.GetRecordBarStatus();
    EXPECT_EQ(s.Text, L"Frame: +5    Time: 00.500 sec  Trigger Ready");
    ASSERT_EQ(record.Trigger(), S_OK);
    FeedFrames(1, 600);
    // The count starts over with the trigger, which sits on the frame at 500 ms: the next frame is
    // 600 - 500 = 100 ms after it and reads +2.
    EXPECT_EQ(record.GetRecordBarStatus().Text, L"Frame: +2    Time: 00.100 sec  Recording");
    unsigned available = 0, enabled = 0;
    record.GetRecordBarState(&available, &enabled, false);
    EXPECT_EQ(enabled, unsigned{kBarStop | kBarPause});
}

} // namespace

namespace {

TEST_F(LiveFeed, TriggerSetupChangesAreStoredAndAnnouncedOnlyWhenAccepted) {
    EXPECT_EQ(record.EditTriggerSetup(), E_FAIL) << "no content";
    FeedFrames(2);
    const CDataRecord::TriggerSetup before = record.GetTriggerSetup();
    struct Case {
        bool accept;
        CDataRecord::TriggerSetup chosen;
        bool announced;
    } cases[] = {
        {false, {true, 90, 300, 50}, false}, // cancelled
        {true, before, false},               // accepted unchanged
        {true, {true, 90, 300, 67}, true},   // accepted with a change
    };
    for (const Case& c : cases) {
        owner.calls.clear();
        // These two fields are the owner's answer to the setup dialog: whether it was accepted and
        // what was chosen. Cancelling is no error, so the call returns S_OK each time.
        owner.acceptSetup = c.accept;
        owner.setup = c.chosen;
        ASSERT_EQ(record.EditTriggerSetup(), S_OK);
        EXPECT_EQ(Posted(kMsgTriggerSetupChanged), c.announced) << c.accept;
        EXPECT_TRUE(record.GetTriggerSetup() == (c.announced ? c.chosen : before));
    }
    // The posted message starts the recording over with the new setup.
    ASSERT_EQ(record.Trigger(), S_OK);
    // The owner merely logs the posted message, so the test makes the call that would follow it.
    ASSERT_EQ(record.ApplyTriggerSetup(), S_OK);
    CLiveDataContent* live = Live();
    EXPECT_EQ(live->LiveState, 1);
    EXPECT_TRUE(live->TimeBase);
    // 67 percent of 90 seconds is 60.3, kept as whole seconds.
    EXPECT_EQ(live->PostTriggerSeconds, 60);
    EXPECT_FALSE(live->RecordingStarted);
}

} // namespace

namespace {

TEST_F(Playback, TheFrameNotesButtonOpensANewNoteAndStoresWhatWasTyped) {
    CSnapshotContent& snap = Make(10, 250, true);
    // One frame after the trigger, hence +1 and 250 ms in the title.
    snap.TriggerIndex = 2;
    snap.CurrentIndex = 3;
    ASSERT_EQ(record.ToggleFrameNotes(), S_OK);
    ASSERT_TRUE(owner.notesShown);
    EXPECT_EQ(owner.shownNote.NoteText, Text(L""));
    EXPECT_EQ(owner.shownNote.KeepVisible, 1) << "a new note stays with its frame";
    EXPECT_EQ(owner.shownTitle, L"Frame: +1   Time: 00.250 sec");
    // Set between the two presses: the second press closes the notes and stores what the owner
    // returns as edited.
    owner.edited.NoteText = L"Misfire here";
    owner.edited.KeepVisible = 1;
    owner.edited.Rect = {10, 20, 300, 150};
    owner.calls.clear();
    ASSERT_EQ(record.ToggleFrameNotes(), S_OK);
    EXPECT_FALSE(owner.notesShown);
    ASSERT_NE(snap.Samples[3].Note, nullptr);
    EXPECT_EQ(snap.Samples[3].Note->NoteText, Text(L"Misfire here"));
    EXPECT_TRUE(Has(owner.calls, "menu"));
}

TEST_F(Playback, AKeptNoteOpensWithItsFrameAndOthersCloseIt) {
    CSnapshotContent& snap = Make(3, 250, true);
    // Frame 1 gets a note that stays visible, frame 2 one that does not, and frame 0 none, so the
    // steps below meet each kind.
    CSampleNote kept;
    kept.NoteText = L"Stall";
    kept.KeepVisible = 1;
    snap.Samples[1].SetNote(kept);
    CSampleNote quiet;
    quiet.NoteText = L"Idle";
    snap.Samples[2].SetNote(quiet);
    ASSERT_EQ(record.NextSample(), S_OK);
    EXPECT_TRUE(owner.notesShown);
    EXPECT_EQ(owner.shownNote.NoteText, Text(L"Stall"));
    EXPECT_TRUE(owner.noteIcon);
    // Closing takes the edited note back, so the owner returns the shown one unchanged when the
    // frame is left.
    owner.edited = owner.shownNote;
    ASSERT_EQ(record.NextSample(), S_OK);
    EXPECT_FALSE(owner.notesShown) << "a note that is not kept waits for the button";
    EXPECT_TRUE(owner.noteIcon);
    ASSERT_EQ(record.FirstSample(), S_OK);
    EXPECT_FALSE(owner.notesShown);
    // The icon follows whether the frame has a note, the window whether that note is to stay
    // visible: frame 2 had the icon alone, frame 0 has neither.
    EXPECT_FALSE(owner.noteIcon);
    // A frame without a note is no failure; only the missing snapshot after Reset is.
    EXPECT_EQ(record.ShowFrameNote(false), S_OK);
    record.Reset();
    EXPECT_EQ(record.ShowFrameNote(false), E_FAIL) << "no snapshot";
}

} // namespace
