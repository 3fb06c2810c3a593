// Live recording into the 24000-frame ring, the trigger and its recording,
// pause and freeze, snapshot playback, and the record bar's buttons and
// status text.
#include "kvlink/DataRecord.h"
#include "kvlink/ValueTexts.h"

#include <oleauto.h>

#include <algorithm>
#include <cwchar>

namespace kvlink {

namespace {

// After 23999 comes 0. While the ring still fills, the next position is the slot that Append is
// about to create.
long Next(long position) {
    return position + 1 >= kRingCapacity ? 0 : position + 1;
}

// A span of ring positions as a count: wrapped spans add a ring.
long Wrapped(long span) {
    // Oldest 23990 and newest 9 give -23981, plus 24000 makes 19 steps, which is 20 frames with
    // both ends counted.
    return span < 0 ? span + kRingCapacity : span;
}

// The sign is always written: 12 gives " +12", 0 gives " +0" and -5 gives " -5".
std::wstring Signed(long n) {
    wchar_t text[32];
    std::swprintf(text, 32, L" %+ld", n);
    return text;
}

// "Frame: +n    Time: t", the status text's start.
std::wstring FrameAndTime(long frame, long ms) {
    return RecordText(kTextFrame) + Signed(frame) + L"    " + RecordText(kTextTime) + L" " +
           FormatSampleTime(ms);
}

// Snapshot playback runs at the recorded pace when its times are valid.
UINT PlayInterval(const CSnapshotContent& snap, bool timesValid) {
    // Without valid times there is no recorded pace, so a fixed 200 ms is used. The clamp below
    // also covers a host-fed snapshot, whose interval did not pass through MakeFromLive: 0 becomes
    // 100.
    if (!timesValid)
        return 200;
    return static_cast<UINT>(std::clamp(snap.SampleInterval, 100L, 5000L));
}

} // namespace

CDataRecord::TriggerSetup CDataRecord::GetTriggerSetup() const {
    return m_trigger;
}

// Stores the set-up for the next live content; one that already exists changes only through
// ApplyTriggerSetup.
void CDataRecord::SetTriggerSetup(const TriggerSetup& setup) {
    m_trigger = setup;
}

HRESULT CDataRecord::EditTriggerSetup() {
    if (!m_content)
        return E_FAIL;
    if (m_dataType != kDataLive)
        return S_OK;
    // The dialog works on a copy, so cancelling or confirming without a change leaves the set-up
    // alone and posts nothing. A real change is stored and announced, but not yet applied to the
    // live content.
    TriggerSetup edited = m_trigger;
    if (!m_owner.RunTriggerSetup(edited.ByTime, edited.Seconds, edited.Frames, edited.Percent) ||
        edited == m_trigger)
        return S_OK;
    m_trigger = edited;
    m_owner.PostOwnerMessage(kMsgTriggerSetupChanged, 0, 0);
    return S_OK;
}

HRESULT CDataRecord::ApplyTriggerSetup() {
    auto* live = As<CLiveDataContent>(kDataLive);
    if (!live)
        return E_FAIL;
    if (m_trigger.ByTime)
        live->SetTimeTrigger(m_trigger.Seconds, m_trigger.Percent);
    else
        live->SetFrameTrigger(m_trigger.Frames, m_trigger.Percent);
    // The setters have put the content back into state 1, so the toolbar is set up again
    // afterwards.
    m_owner.SetupToolbarForDataType(m_dataType, m_currentView);
    return S_OK;
}

// Takes ownership of one incoming sample. The first one creates the live content; after that the
// sample goes into the ring, the positions move, its time is put in order and the views are fed.
// In states 2 and 3 the recording grows by a frame and may complete, and in states 1 and 2 the
// display is redrawn.
HRESULT CDataRecord::AddLiveSample(std::unique_ptr<CSample> sample,
                                   const OwnedList<CParameterInfo>& params,
                                   const CDataContent& header) {
    if (!sample)
        return E_POINTER;
    bool fresh = false;
    if (!m_content) {
        auto made = std::unique_ptr<CLiveDataContent>(new (std::nothrow) CLiveDataContent(
            m_trigger.ByTime, m_trigger.ByTime ? m_trigger.Seconds : m_trigger.Frames,
            m_trigger.Percent));
        if (!made)
            return E_OUTOFMEMORY;
        made->CopyHeader(header);
        HRESULT hr = CopyList(made->Params, params);
        if (FAILED(hr))
            return hr;
        // Axes start at the plot range with automatic scaling off.
        for (auto& p : made->Params) {
            p->DisplayMin = p->PlotMin;
            p->DisplayMax = p->PlotMax;
            p->AutoScale = p->AutoRangeApplied = false;
        }
        if (FAILED(hr = made->Views.InitDefaults(made->Params)))
            return hr;
        // The gas analyzer reads no trouble codes; the other testers' codes
        // read so far go with the recording.
        if (m_testerType != TYPE_GASANALYSER && FAILED(hr = m_owner.CopyTesterDtcs(made->Dtcs)))
            return hr;
        made->LiveState = 1;
        // Adopted only after every step that can fail, so an error leaves the record without
        // content and the next sample can try again.
        AdoptContent(std::move(made), kDataLive);
        fresh = true;
    }
    auto* live = As<CLiveDataContent>(kDataLive);
    if (!live)
        return E_FAIL; // recorded data are shown: no live frames now

    // The ring's positions move only once the sample is kept.
    const bool first = live->FirstSample;
    long oldest = 0, newest = 0, previous = 0, counter = 0;
    // The first sample uses position 0 throughout. Later the newest moves on by one and pushes the
    // oldest ahead when it lands on it: newest 23999 and oldest 0 become 0 and 1.
    if (!first) {
        counter = live->FrameCounter + 1;
        previous = live->Newest;
        newest = Next(live->Newest);
        oldest = newest == live->Oldest ? Next(live->Oldest) : live->Oldest;
    }
    if (live->Ring.size() >= static_cast<size_t>(kRingCapacity)) {
        // A full ring recycles its slot: the incoming sample takes the place
        // of the oldest, and memory stays bounded however long data run.
        live->Ring.Replace(static_cast<size_t>(newest), std::move(sample));
    } else if (FAILED(live->Ring.Append(std::move(sample)))) {
        return E_OUTOFMEMORY;
    }
    if (first) {
        live->FirstSample = false;
        live->SavedFrameCounter = 0;
    }
    live->Oldest = oldest;
    live->Newest = newest;
    live->FrameCounter = counter;

    // Refers into the ring; the slot is overwritten once the ring has gone round.
    CSample& stored = live->Ring[static_cast<size_t>(newest)];
    if (!live->HasTimeOrigin) {
        live->TimeOrigin = stored.Time;
        live->HasTimeOrigin = true;
    } else if (stored.Time < live->Ring[static_cast<size_t>(previous)].Time) {
        // Time may stand still but not run backwards: after 5000 a sample stamped 4990 is kept as
        // 5000. Trigger's search for the start relies on times that do not fall.
        stored.Time = live->Ring[static_cast<size_t>(previous)].Time;
    }
    FeedSample(stored);

    // A paused recording (3) goes on collecting; the pause holds the display only.
    if (live->LiveState == 2 || live->LiveState == 3) {
        if (!live->RecordingStarted) {
            live->RecordingStarted = true;
            live->StartPosition = newest;
        }
        if (!live->RecordingComplete) {
            // The end follows each frame, so the recorded range is current at any moment.
            live->EndPosition = newest;
            ++live->RecordedFrames;
            bool complete = false;
            // Whole seconds are compared: triggered at 10000 with 5 s to go, a sample at 14999
            // counts as 4 and one at 15000 completes. The frame count, which includes the frames
            // before the trigger, ends the recording before a long one could overwrite its own
            // start in the ring.
            if (live->TimeBase)
                complete = (stored.Time - live->TriggerTime) / 1000 >= live->PostTriggerSeconds ||
                           live->RecordedFrames >= kRingCapacity;
            else {
                // The trigger frame counts as the first: trigger 23998 and newest 1 give -23996,
                // plus 24000 makes 4 frames, enough for a post-trigger amount of 4.
                long k = newest - live->TriggerPosition + 1;
                if (k <= 0)
                    k += kRingCapacity;
                complete = k >= live->PostTriggerFrames;
            }
            if (complete) {
                // The completion message is on its way, so this sample skips the redraw below.
                FinishRecording(*live, newest);
                return S_OK;
            }
        }
    }
    live->Current = &stored;
    if (live->LiveState == 1 || live->LiveState == 2) {
        // Done once for new content, after the sample is stored, so the toolbar and printing find
        // data in place.
        if (fresh) {
            m_owner.SetupToolbarForDataType(kDataLive, kViewAllParams);
            m_owner.NotifyPrintReady(true);
        }
        m_owner.RefreshView();
        m_owner.RecordBarChanged();
    }
    return S_OK;
}

// Copies the whole ring at once, because later samples would overwrite it; StartPosition and
// EndPosition stay valid as indices into the copy. RecordingComplete stops further frames from
// being added and tells StopRecording that the copy exists. The live content and its state are
// left in place, since callers still hold pointers into it; StopRecording makes the snapshot.
void CDataRecord::FinishRecording(CLiveDataContent& live, long end) {
    live.RecordingComplete = true;
    live.EndPosition = end;
    if (FAILED(CopyList(live.RecordArray, live.Ring)))
        live.RecordArray.clear(); // a snapshot of nothing rather than of a part
    m_owner.PostOwnerMessage(kMsgRecordingComplete, 0, 0);
}

// Starts a recording that reaches back into the ring. Allowed only from plain live display (1)
// with at least one sample, so neither a paused display nor a running recording can be triggered.
HRESULT CDataRecord::Trigger() {
    auto* live = As<CLiveDataContent>(kDataLive);
    if (!live || live->LiveState != 1 || !live->HasTimeOrigin || live->Ring.empty())
        return E_FAIL;
    // Printing stays off from here until StopRecording has the snapshot in place.
    m_owner.NotifyPrintReady(false);
    const auto time = [live](long at) { return live->Ring[static_cast<size_t>(at)].Time; };
    live->TriggerPosition = live->Newest;
    live->TriggerTime = time(live->Newest);
    long start = live->TriggerPosition;
    if (live->TimeBase) {
        // For 20 s with 15 s after the trigger this is 5000 ms. Triggered at 60000, the search
        // from the oldest sample stops at the first one stamped 55000 or later. If the ring does
        // not reach back that far, the oldest sample is the start.
        const long before = (live->TriggerSeconds - live->PostTriggerSeconds) * 1000;
        for (long at = live->Oldest;; at = Next(at)) {
            if (live->TriggerTime - time(at) <= before) {
                start = at;
                break;
            }
            // The newest sample ends the search in any case; the start is then the trigger itself.
            if (at == live->Newest)
                break;
        }
    } else {
        // For 100 frames with 75 after the trigger this is 25. With newest 10 in a full ring the
        // start is 10 - 25 = -15, plus 24000 makes 23985. A ring holding too few earlier frames
        // starts at its oldest.
        const long pre = live->TriggerFrames - live->PostTriggerFrames;
        long a = Wrapped(live->Newest - live->Oldest);
        if (a < 2)
            a = 0;
        start = pre < a ? Wrapped(live->Newest - pre) : live->Oldest;
    }
    live->StartPosition = start;
    live->RecordingStarted = true;
    live->StartTime = time(start);
    // The frames before the trigger; none when the recording starts at it.
    live->RecordedFrames = Wrapped(live->TriggerPosition - start);
    live->LiveState = 2;
    live->RecordingComplete = false;
    // With nothing wanted after the trigger the recording ends here, since AddLiveSample would
    // test for the end only after adding one more frame.
    const long post = live->TimeBase ? live->PostTriggerSeconds : live->PostTriggerFrames;
    if (post == 0)
        FinishRecording(*live, live->TriggerPosition);
    else
        m_owner.PostOwnerMessage(kMsgViewParametersChanged, 0, 1);
    return S_OK;
}

// Means two things: a live recording is ended and replaced by a snapshot of it, while a snapshot
// just ends its playback.
HRESULT CDataRecord::StopRecording() {
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        // State 4 is a pause without a recording, so there is nothing to stop.
        if (live->LiveState < 1 || live->LiveState > 3)
            return S_OK;
        if (!live->RecordingStarted) {
            live->LiveState = 1;
            m_owner.ShowWarning(kTextNoSamplesRecorded, kTextError);
            return S_OK;
        }
        // Stopped before the post-trigger amount was reached: the newest frame becomes the end and
        // the ring is copied now. A completed recording has its copy from FinishRecording already.
        if (!live->RecordingComplete) {
            live->RecordingComplete = true;
            live->EndPosition = live->Newest;
            HRESULT hr = CopyList(live->RecordArray, live->Ring);
            if (FAILED(hr))
                return hr;
        }
        auto snap = std::unique_ptr<CSnapshotContent>(new (std::nothrow) CSnapshotContent());
        if (!snap)
            return E_OUTOFMEMORY;
        // The snapshot is built in full before the live content is given up, so a failure here
        // keeps the recording.
        HRESULT hr = snap->MakeFromLive(*live);
        if (FAILED(hr))
            return hr;
        // Read before the owner call, so the toolbar gets the view shown until now. The live
        // pointer must not be used after that call.
        const long view = m_currentView;
        m_owner.StopTesterLiveData(); // the live content goes with the tester's data
        AdoptContent(std::move(snap), kDataSnapshot);
        // The record keeps its own copy of these two; playback pace, frame titles and status text
        // ask m_sampleTimesValid.
        m_sampleTimesValid = true;
        m_triggerSampleIndex = As<CSnapshotContent>(kDataSnapshot)->TriggerIndex;
        m_owner.SetupToolbarForDataType(kDataSnapshot, view);
        m_owner.RecordBarChanged();
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        DATE stamp = 0;
        TimeStamp = ::SystemTimeToVariantTime(&now, &stamp) ? stamp : 0;
        m_owner.RefreshView();
        // The owner is told about the new data last, when content, toolbar and time stamp are in
        // place.
        m_owner.NotifyDataValid(true);
        m_owner.NotifyPrintReady(true);
        m_owner.FireDataReady();
        return S_OK;
    }
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        // Playback ends at the frame it has reached; CurrentIndex is not moved back.
        if (snap->PlayState == 2 || snap->PlayState == 3) {
            snap->PlayState = 1;
            m_owner.RecordBarChanged();
            m_owner.StopPlayTimer();
        }
        return S_OK;
    }
    return E_FAIL;
}

// Succeeds without effect for any content other than a snapshot.
HRESULT CDataRecord::ToggleSnapshotTimePlot() {
    if (!m_content)
        return E_FAIL;
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot))
        snap->TimePlot = !snap->TimePlot;
    return S_OK;
}

// Gives the paused display a ring of its own while AddLiveSample goes on filling the live one. The
// positions are taken over only after the copy has succeeded, so they fit the copied samples.
HRESULT CDataRecord::PausedCopy(CLiveDataContent& live, bool saveCounter) {
    HRESULT hr = CopyList(live.Paused, live.Ring);
    if (FAILED(hr))
        return hr;
    live.PausedOldest = live.Oldest;
    live.PausedNewest = live.Newest;
    if (saveCounter)
        live.SavedFrameCounter = live.FrameCounter;
    return S_OK;
}

// Switches between running and paused: live display 1 and 4, recording 2 and 3, trouble codes and
// monitors 1 and 2. The output tells the state after the switch.
HRESULT CDataRecord::TogglePause(bool* paused) {
    bool now = false;
    HRESULT hr = S_OK;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        switch (live->LiveState) {
        case 1:
        case 2:
            // Copied before the state changes, so a failed copy leaves the display running. The
            // frame counter is saved only for a pause outside a recording.
            if (FAILED(hr = PausedCopy(*live, live->LiveState == 1)))
                return hr;
            live->LiveState = live->LiveState == 1 ? 4 : 3;
            now = true;
            break;
        case 3:
        case 4:
            live->LiveState = live->LiveState == 3 ? 2 : 1;
            // The display still shows the paused copy, so a redisplay is requested.
            m_owner.PostOwnerMessage(kMsgViewParametersChanged, 0, 1);
            break;
        default:
            break;
        }
    } else if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        // The play timer is not stopped here; PlayStep does nothing unless the state is 2.
        now = snap->PlayState != 3;
        snap->PlayState = now ? 3 : 2;
    } else if (auto* dtc = As<CDtcContent>(kDataDtc)) {
        now = dtc->State == 1;
        dtc->State = now ? 2 : 1;
    } else if (auto* obd = As<CObdMonitorContent>(kDataObdMonitor)) {
        now = obd->State == 1;
        obd->State = now ? 2 : 1;
    } else {
        return E_FAIL; // a freeze frame or no content
    }
    if (paused)
        *paused = now;
    return S_OK;
}

// Holds the display for a while and lets it go again. m_displayFrozen records that the hold came
// from here, so releasing does not resume what TogglePause paused: in state 4 by the user, a
// freeze changes nothing and the release finds the flag unset. Recordings in states 2 and 3 are
// left alone.
HRESULT CDataRecord::FreezeDisplay(bool freeze) {
    if (!m_content || m_dataType >= kDataNone)
        return S_OK;
    // Live contents freeze only while live data are shown.
    long* state = nullptr;
    // Both contents use the same two states, so a pointer to the state lets one branch below serve
    // both.
    if (auto* dtc = As<CDtcContent>(kDataDtc))
        state = m_liveMode ? &dtc->State : nullptr;
    else if (auto* obd = As<CObdMonitorContent>(kDataObdMonitor))
        state = m_liveMode ? &obd->State : nullptr;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        if (!m_liveMode)
            return S_OK;
        if (freeze && live->LiveState == 1 && SUCCEEDED(PausedCopy(*live, true))) {
            live->LiveState = 4;
            m_displayFrozen = true;
        } else if (!freeze && live->LiveState == 4 && m_displayFrozen) {
            live->LiveState = 1;
            m_owner.PostOwnerMessage(kMsgViewParametersChanged, 0, 1);
            m_displayFrozen = false;
        }
    } else if (state) {
        if (freeze && *state == 1) {
            *state = 2;
            m_displayFrozen = true;
        } else if (!freeze && *state == 2 && m_displayFrozen) {
            *state = 1;
            m_displayFrozen = false;
        }
    } else if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        // Unlike the live contents, playback is held regardless of m_liveMode.
        if (freeze && snap->PlayState == 2) {
            snap->PlayState = 3;
            m_displayFrozen = true;
        } else if (!freeze && snap->PlayState == 3 && m_displayFrozen) {
            snap->PlayState = 2;
            m_displayFrozen = false;
        }
    }
    return S_OK;
}

// ---- Snapshot playback ------------------------------------------------------------

HRESULT CDataRecord::Play() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    // Playback starts only when stopped, and needs two samples to have a step to make.
    if (snap->PlayState != 1 || snap->Samples.size() < 2)
        return S_OK;
    // Has to come before the index changes, or an edited note would go to the wrong frame.
    StoreFrameNote();
    snap->CurrentIndex = 0;
    m_owner.StartPlayTimer(PlayInterval(*snap, m_sampleTimesValid));
    snap->PlayState = 2;
    // Frame 0 is shown at once; the first step then moves on to frame 1.
    FeedSample(snap->Samples[0]);
    m_owner.RefreshView();
    m_owner.RecordBarChanged();
    ShowFrameNote(false);
    return S_OK;
}

// Moves playback on by one frame and stops it at the last. Outside state 2 it returns without
// moving, which is how a pause takes effect.
HRESULT CDataRecord::PlayStep() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    if (snap->PlayState != 2 || snap->Samples.empty())
        return S_OK;
    const long last = static_cast<long>(snap->Samples.size()) - 1;
    if (snap->CurrentIndex < last)
        ++snap->CurrentIndex;
    FeedSample(snap->Samples[static_cast<size_t>(snap->CurrentIndex)]);
    m_owner.RefreshView();
    m_owner.RecordBarChanged();
    // The last frame stops playback in the same step that shows it: with 10 samples, on reaching
    // index 9. The bar is told again because its buttons depend on the state that has just
    // changed.
    if (snap->CurrentIndex >= last) {
        snap->PlayState = 1;
        m_owner.RecordBarChanged();
        m_owner.StopPlayTimer();
    }
    ShowFrameNote(false);
    return S_OK;
}

// The one way to step through a stopped snapshot. Calls with no move to make fail: while playing
// or paused, for the frame already shown, and past either end. The callers lean on this: a step
// back from frame 0 asks for -1, as does the last frame of an empty snapshot.
HRESULT CDataRecord::MoveTo(long index) {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    const long last = snap ? static_cast<long>(snap->Samples.size()) - 1 : -1;
    if (!snap || snap->PlayState != 1 || index < 0 || index > last || index == snap->CurrentIndex)
        return E_FAIL;
    StoreFrameNote();
    snap->CurrentIndex = index;
    FeedSample(snap->Samples[static_cast<size_t>(index)]);
    m_owner.RecordBarChanged();
    ShowFrameNote(false);
    m_owner.RefreshView();
    return S_OK;
}

HRESULT CDataRecord::FirstSample() {
    return MoveTo(0);
}

HRESULT CDataRecord::PreviousSample() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    return snap ? MoveTo(snap->CurrentIndex - 1) : E_FAIL;
}

HRESULT CDataRecord::NextSample() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    return snap ? MoveTo(snap->CurrentIndex + 1) : E_FAIL;
}

HRESULT CDataRecord::LastSample() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    return snap ? MoveTo(static_cast<long>(snap->Samples.size()) - 1) : E_FAIL;
}

// ---- Frame notes -------------------------------------------------------------------

std::wstring CDataRecord::FrameNoteTitle() const {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return {};
    // Frames count from the trigger: index 12 with the trigger at 15 reads -3. The time is added
    // only when times are valid and both samples exist.
    std::wstring title = RecordText(kTextFrame) + Signed(snap->CurrentIndex - snap->TriggerIndex);
    const CSample* current = snap->Samples.at(static_cast<size_t>(snap->CurrentIndex));
    const CSample* trigger = snap->Samples.at(static_cast<size_t>(snap->TriggerIndex));
    if (m_sampleTimesValid && current && trigger)
        title +=
            L"   " + RecordText(kTextTime) + L" " + FormatSampleTime(current->Time - trigger->Time);
    return title;
}

HRESULT CDataRecord::StoreFrameNote() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    CSampleNote edited;
    CSample* current = snap->Samples.at(static_cast<size_t>(snap->CurrentIndex));
    // The order matters: the note is set only when the frame exists and the owner delivered a
    // text, and the menu is updated only when SetNote returns true.
    if (current && m_owner.ReadFrameNotes(edited) && current->SetNote(edited))
        m_owner.UpdateMenuState();
    return S_OK;
}

// The icon tells whether the frame has a note; the text opens only for a note marked to stay
// visible. With forced set the text is hidden even then.
HRESULT CDataRecord::ShowFrameNote(bool forced) {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    const CSample* current = snap->PlayState >= 1 && snap->PlayState <= 3
                                 ? snap->Samples.at(static_cast<size_t>(snap->CurrentIndex))
                                 : nullptr;
    if (current && current->Note) {
        m_owner.SetNoteIcon(true);
        if (current->Note->KeepVisible && !forced)
            m_owner.ShowFrameNotes(*current->Note, FrameNoteTitle());
        else
            m_owner.HideFrameNotes();
        return S_OK;
    }
    m_owner.SetNoteIcon(false);
    m_owner.HideFrameNotes();
    return S_OK;
}

HRESULT CDataRecord::ToggleFrameNotes() {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    if (m_owner.FrameNotesShown()) {
        // Stored before hiding, while the owner still shows the edited text.
        StoreFrameNote();
        m_owner.HideFrameNotes();
    } else {
        const CSample* current = snap->Samples.at(static_cast<size_t>(snap->CurrentIndex));
        CSampleNote note; // a new note stays with its frame until unticked
        note.NoteText = L"";
        note.KeepVisible = 1;
        // The owner gets a copy. A note begun here belongs to no frame until StoreFrameNote sets
        // it.
        if (current && current->Note)
            note = *current->Note;
        m_owner.ShowFrameNotes(note, FrameNoteTitle());
    }
    m_owner.RecordBarChanged();
    return S_OK;
}

// ---- Record bar --------------------------------------------------------------------

void CDataRecord::GetRecordBarState(unsigned* available, unsigned* enabled, bool notesShown) const {
    // Either pointer may be null. Contents other than live data and snapshots leave both masks at
    // 0.
    unsigned a = 0, e = 0;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        switch (live->LiveState) {
        case 1:
            // Stop is available but not enabled until a recording runs.
            a = kBarRecord | kBarPause | kBarStop | kBarTriggerSetup;
            e = kBarRecord | kBarPause | kBarTriggerSetup;
            break;
        case 2:
        case 3:
            a = kBarRecord | kBarStop | kBarPause;
            e = kBarStop | kBarPause;
            break;
        case 4:
            a = kBarRecord | kBarStop | kBarPause | kBarTriggerSetup;
            e = kBarPause | kBarTriggerSetup;
            break;
        default:
            break;
        }
    } else if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        const long last = static_cast<long>(snap->Samples.size()) - 1;
        if (snap->PlayState >= 1 && snap->PlayState <= 3) {
            a = kBarStop | kBarPause | kBarPlay;
            // Stopped, only Play can be used; playing or paused, only Stop and Pause.
            e = snap->PlayState == 1 ? kBarPlay : kBarStop | kBarPause;
        }
        if (snap->PlayState == 1) {
            // Stepping is offered only when stopped, and only in directions that have frames left,
            // matching what MoveTo accepts.
            if (snap->CurrentIndex > 0) {
                a |= kBarFirst | kBarPrevious;
                e |= kBarFirst | kBarPrevious;
            }
            if (snap->CurrentIndex < last) {
                a |= kBarLast | kBarNext;
                e |= kBarLast | kBarNext;
            }
        }
        if (snap->PlayState == 1 || snap->PlayState == 3) {
            // The notes button is enabled when stopped or paused, but joins the available mask
            // only while notes are shown.
            e |= kBarFrameNotes;
            if (notesShown)
                a |= kBarFrameNotes;
        }
    }
    if (available)
        *available = a;
    if (enabled)
        *enabled = e;
}

// Builds the text and the progress bar. The bar starts at 0, so negative positions before the
// trigger are shifted up by the span before it.
CDataRecord::RecordBarStatus CDataRecord::GetRecordBarStatus() const {
    RecordBarStatus status;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        const CSample* current = live->Current;
        const long time = current ? current->Time : 0;
        if (live->LiveState == 1 || live->LiveState == 4) {
            const bool paused = live->LiveState == 4;
            const long n = paused ? static_cast<long>(live->Paused.size()) : live->FrameCounter;
            const long t = time - live->TimeOrigin;
            status.Text = FrameAndTime(n, t);
            long pre = 0, post = 0, position = 0;
            if (live->TimeBase) {
                pre = (live->TriggerSeconds - live->PostTriggerSeconds) * 1000;
                post = live->PostTriggerSeconds * 1000;
                // With 5000 ms wanted before the trigger and 15000 after, 2000 ms of data give
                // -3000: the bar stands at 2000 of 20000. From 5000 on the value is 0 and the bar
                // waits there.
                position = t < pre ? t - pre : 0;
            } else {
                pre = live->TriggerFrames - live->PostTriggerFrames;
                post = live->PostTriggerFrames;
                const long c = paused ? static_cast<long>(live->Paused.size())
                                      : Wrapped(live->Newest - live->Oldest) + 1;
                // With 25 frames wanted and 10 held this is -16, shown at 9. It cannot be 0 while
                // frames are short, so 0 means ready in both modes.
                position = c < pre ? c - pre - 1 : 0;
            }
            if (position == 0)
                status.Text += L"  " + RecordText(kTextTriggerReady);
            status.RangeMax = post + pre;
            status.Position = position + pre;
            status.Shown = true;
        } else if (live->LiveState == 2 || live->LiveState == 3) {
            const long newest = live->LiveState == 3 ? live->PausedNewest : live->Newest;
            // Counts as AddLiveSample does, with the trigger frame as 1. During a pause the end is
            // the paused copy's newest frame.
            long g = newest - live->TriggerPosition + 1;
            if (g <= 0)
                g += kRingCapacity;
            const long d = time - live->TriggerTime;
            status.Text = FrameAndTime(g, d) + L"  " + RecordText(kTextRecording);
            long minimum = 0, maximum = 0, position = 0;
            if (live->TimeBase) {
                // Negative when there is data before the trigger: start 55000 and trigger 60000
                // give -5000. With 15000 to follow the range is 20000, and 3000 ms after the
                // trigger the bar stands at 8000.
                minimum = live->StartTime - live->TriggerTime;
                maximum = live->PostTriggerSeconds * 1000;
                position = d;
            } else {
                minimum = live->StartPosition - live->TriggerPosition;
                // A start that lies behind the wrap: 23990 - 5 = 23985, minus 24000 makes -15.
                if (live->StartPosition > live->TriggerPosition)
                    minimum -= kRingCapacity;
                maximum = live->PostTriggerFrames;
                position = g;
            }
            status.RangeMax = maximum - minimum;
            status.Position = position - minimum;
            status.Shown = true;
        }
        return status;
    }
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap || snap->PlayState < 1 || snap->PlayState > 3)
        return status;
    const long index = snap->CurrentIndex;
    status.Text = RecordText(kTextFrame) + Signed(index - snap->TriggerIndex);
    const CSample* current = snap->Samples.at(static_cast<size_t>(index));
    const CSample* trigger = snap->Samples.at(static_cast<size_t>(snap->TriggerIndex));
    if (m_sampleTimesValid && current && trigger)
        status.Text += L"    " + RecordText(kTextTime) + L" " +
                       FormatSampleTime(current->Time - trigger->Time);
    // Also true while playback is paused.
    status.Playing = snap->PlayState != 1;
    // An index without a sample leaves the bar hidden; the text is still returned.
    if (!snap->Samples.empty() && index >= 0 && static_cast<size_t>(index) < snap->Samples.size()) {
        status.RangeMax = static_cast<long>(snap->Samples.size()) - 1;
        status.Position = index;
        status.Shown = true;
    }
    return status;
}

} // namespace kvlink
