// The data view frame's recording and playback: the live recording bar's
// buttons, the switch into review, the playback timer with its step
// auto-repeat and the playback bar's buttons; every cursor step first keeps
// the note typed for the frame it leaves.
#include "DataViewFrame.h"

#include "DataFrameIds.h"
#include "FramePlaybackRules.h"
#include "ControlMessages.h"
#include "TriggerSetupDialog.h"

#include "obdshared/FormatHelpers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace obdcontrol {

// The handle doubles as the running flag: while it is non-zero a second start does nothing and the
// old period stays in force, so a new period takes effect only after StopTimer. If SetTimer fails
// the handle stays 0 and a later call can try again.
void CDataViewFrame::StartTimer(UINT_PTR id, UINT period, UINT_PTR& handle) {
    if (handle || !m_hWnd)
        return;
    handle = ::SetTimer(m_hWnd, id, period, nullptr);
}

void CDataViewFrame::StopTimer(UINT_PTR& handle) {
    if (!handle)
        return;
    if (m_hWnd)
        ::KillTimer(m_hWnd, handle);
    // Cleared even when the window is gone, since StartTimer refuses as long as the handle is
    // non-zero.
    handle = 0;
}

// Ends the running repeat and forgets its direction. The delay timer has its own handle and is not
// stopped here, but without a direction flag its tick starts no repeat.
void CDataViewFrame::StopRepeat() {
    StopTimer(m_repeatTimer);
    m_repeatBack = m_repeatForward = false;
}

// ---- Live recording -----------------------------------------------------------

BOOL CDataViewFrame::OnLiveBarMessage(UINT msg, WPARAM wParam, LRESULT& lResult) {
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_LIVE_RECORD:
        OnRecord();
        break;
    case IDC_LIVE_STOP:
        OnStopRecording();
        break;
    case IDC_LIVE_PAUSE:
        OnPauseDisplay();
        break;
    case IDC_LIVE_TRIGGER_SETUP:
        OnTriggerSetup();
        break;
    default:
        return FALSE;
    }
    FocusPane();
    lResult = 0;
    return TRUE;
}

// Starts a recording only from state 1 with valid data. In state 1 without valid data just the
// bar's look is set back, and in any other state the click leaves the bar as it is.
void CDataViewFrame::OnRecord() {
    m_recordingShown = true;
    if (!m_dataSet)
        return;
    CObdDataSet& set = m_dataSet->dataSet;
    {
        // One lock spans the state test and OnTriggered, so no other thread taking this lock can
        // change the state in between. The mutex is recursive, so code called below may take it
        // again on this thread.
        std::lock_guard<std::recursive_mutex> guard(set.Lock());
        if (set.state == 1 && set.IsDataValid()) {
            set.OnTriggered();
            if (CLiveRecordingBar* bar = m_bottomBar.Live()) {
                // Pausing the display and recording are independent, so a recording can start
                // while the display is frozen.
                if (m_displayPaused)
                    bar->SetRecordingPausedState();
                else
                    bar->SetRecordingState();
            }
            UpdateLiveBar();
        } else if (CLiveRecordingBar* bar = m_bottomBar.Live()) {
            // The button keeps no pressed look when nothing was recorded.
            if (set.state == 1)
                bar->SetReadyState();
        }
    }
}

void CDataViewFrame::OnStopRecording() {
    if (!m_dataSet)
        return;
    CObdDataSet& set = m_dataSet->dataSet;
    std::lock_guard<std::recursive_mutex> guard(set.Lock());
    // A stop counts in state 3 only; a click in state 1 does nothing.
    if (set.state == 3)
        set.StopAndReport();
}

// Toggles the frozen display and leaves set.state alone, so a recording is not ended by it. The
// bar's look follows from two values, paused or not and state 1 or not: a click in state 3 gives
// the recording-paused look, the next one the recording look.
void CDataViewFrame::OnPauseDisplay() {
    if (!m_dataSet)
        return;
    CObdDataSet& set = m_dataSet->dataSet;
    m_displayPaused = !m_displayPaused;
    set.SetFrozen(m_displayPaused);
    if (CLiveRecordingBar* bar = m_bottomBar.Live()) {
        const bool ready = set.state == 1;
        if (m_displayPaused) {
            if (ready)
                bar->SetPausedState();
            else
                bar->SetRecordingPausedState();
        } else if (ready) {
            bar->SetReadyState();
        } else {
            bar->SetRecordingState();
        }
    }
    UpdateLiveBar();
    if (m_pane && m_pane->m_hWnd)
        ::RedrawWindow(m_pane->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDataViewFrame::OnTriggerSetup() {
    if (CLiveRecordingBar* bar = m_bottomBar.Live())
        bar->ReleaseTriggerSetup();
    // The message is posted, so this handler returns before the owner deals with it. Once m_live
    // is cleared for review, nothing is posted.
    if (m_live)
        ::PostMessageW(Owner(), WM_OBD_TRIGGER_SETUP, 0, 0);
}

// Hands the data set's recording status to the bar, or a plain 0 to 100 window without progress
// when there is none; the frozen value is passed in both cases. Each call that finds a bar and a
// data set also advances MilStep.
void CDataViewFrame::UpdateLiveBar() {
    CLiveRecordingBar* bar = m_bottomBar.Live();
    if (!bar || !m_dataSet)
        return;
    std::int32_t frozen = 0;
    RecordingStatus s;
    if (m_dataSet->dataSet.GetRecordingStatus(frozen, s))
        bar->SetRecordingStatus(s.timeFormat, s.windowStart, s.windowEnd, s.progress,
                                s.progressTime, s.ready, s.triggered, frozen);
    else
        bar->SetRecordingStatus(0, 0, 100, 0, 0, 0, 0, frozen);
    MilStep();
}

// The control ended a completed recording: the frame shows it for review.
void CDataViewFrame::OnSwitchToReview() {
    // The last update of the live bar: Create below destroys that bar before it builds the
    // playback bar.
    UpdateLiveBar();
    m_live = false;
    m_playPaused = false;
    // From now on OnViewTrigger posts the setup message to the owner instead of opening the dialog
    // itself.
    m_reviewAfterRecording = true;
    m_title = BuildTitle();
    if (m_titleBar)
        m_titleBar->SetText(m_title);
    // A health frame gets no playback tool bar or playback bar, so it is done after the pane has
    // been told.
    if (IsHealth()) {
        if (m_pane)
            m_pane->LeavePlayback();
        return;
    }
    CreateToolBar(FrameToolBarKind::Playback, true);
    // The new bar knows nothing of the recording yet; the update calls that follow give it its
    // texts, button states, slider range and note icon.
    m_bottomBar.Create(CFrameBottomBar::Mode::Playback, m_hWnd, this, m_available.showsMilStatus);
    UpdateStatusTexts();
    UpdatePlaybackButtons();
    UpdatePlaybackBar();
    UpdateNotesButton();
    RecalcLayout();
    ComputePlaybackPeriod();
    if (m_pane)
        m_pane->LeavePlayback();
    RefreshToolBar();
}

// ---- Playback ------------------------------------------------------------------

void CDataViewFrame::ComputePlaybackPeriod() {
    double mean = 0, spread = 0;
    if (m_dataSet)
        m_dataSet->dataSet.GetIntervalStatistics(mean, spread);
    m_playbackPeriod = framerules::PlaybackPeriodOf(mean);
}

// The common end of a successful cursor move. It does not refresh the playback buttons, because
// that would give the bar its stopped look during playback; callers that move a standing cursor
// call UpdatePlaybackButtons themselves.
void CDataViewFrame::AfterCursorMove() {
    if (m_pane)
        m_pane->UpdateSubviews();
    UpdatePlaybackBar();
    UpdateNotesButton();
}

bool CDataViewFrame::GoToFirst() {
    // StoreFrameNote writes to the frame the cursor is on, so it has to run before the move;
    // afterwards the text would land in the wrong frame.
    StoreFrameNote();
    if (!m_dataSet || !m_dataSet->dataSet.MoveCursorToStart())
        return false;
    // StepForward and StepBack refuse to move while this flag is set.
    m_playPaused = false;
    AfterCursorMove();
    return true;
}

// Serves the playback timer, the Next button and its repeat. False means either a refused step,
// which leaves the playback state as it was, or no further frame, which ends the playback here.
bool CDataViewFrame::StepForward() {
    StoreFrameNote();
    if (m_playPaused || !m_dataSet)
        return false;
    if (m_dataSet->dataSet.StepCursorForward()) {
        AfterCursorMove();
        return true;
    }
    // Cleared before UpdateNotesButton, which asks IsPlaying() before it opens a kept-visible
    // note. When a single step rather than playback met the end, StopTimer simply finds no handle.
    m_playing = false;
    m_playPaused = false;
    StopTimer(m_playTimer);
    UpdateNotesButton();
    if (CPlaybackBar* bar = m_bottomBar.Playback())
        bar->EnableSlider(true);
    FocusPane();
    return false;
}

// A step that fails at the start leaves the playback flags alone, unlike StepForward at the end;
// the false result is what ends the auto-repeat in OnTimer.
bool CDataViewFrame::StepBack() {
    StoreFrameNote();
    if (m_playPaused || !m_dataSet || !m_dataSet->dataSet.StepCursorBack())
        return false;
    if (m_pane)
        m_pane->UpdateSubviews();
    UpdatePlaybackButtons();
    UpdatePlaybackBar();
    UpdateNotesButton();
    return true;
}

// Puts the bar into its stopped look, so it is not for use while playback is running.
void CDataViewFrame::UpdatePlaybackButtons() {
    CPlaybackBar* bar = m_bottomBar.Playback();
    if (!bar || !m_dataSet)
        return;
    const CFrameRecorder& r = m_dataSet->dataSet.Active();
    bar->SetStoppedState(r.IsCursorAtStart(), r.IsCursorAtEnd());
}

void CDataViewFrame::UpdatePlaybackBar() {
    CPlaybackBar* bar = m_bottomBar.Playback();
    if (!bar || !m_dataSet)
        return;
    PlotWindow w;
    if (m_dataSet->dataSet.GetPlotWindow(w)) {
        // The range goes in first, so the slider has its new bounds when the position arrives.
        // Without a plot window the slider keeps its old values.
        bar->SetSliderRange(w.firstPos, w.lastPos);
        std::int32_t position = 0;
        if (m_dataSet->dataSet.GetCursorPosition(position))
            bar->SetPosition(position, m_dataSet->dataSet.Active().GetCursorTime());
    }
    MilStep();
}

// Starts from the first frame wherever the cursor stands. A paused playback still counts as
// playing, so Play does not restart it; the Pause button resumes it.
void CDataViewFrame::OnPlay() {
    if (m_playing)
        return;
    StartTimer(ID_TIMER_PLAYBACK, static_cast<UINT>(m_playbackPeriod), m_playTimer);
    // Set before GoToFirst, so that UpdateNotesButton already finds a playing frame when it
    // decides about a kept-visible note.
    m_playing = true;
    m_playPaused = false;
    GoToFirst();
    if (CPlaybackBar* bar = m_bottomBar.Playback()) {
        bar->SetPlayingState();
        // The slider stays disabled through a pause as well; it comes back when playback stops or
        // reaches the end.
        bar->EnableSlider(false);
    }
}

// Pausing stops the timer but keeps m_playing set. Resuming restarts the timer and takes one step
// at once instead of waiting a full period; the flag is toggled before that, as StepForward
// refuses while paused.
void CDataViewFrame::OnPausePlayback() {
    if (!m_playing)
        return;
    m_playPaused = !m_playPaused;
    CPlaybackBar* bar = m_bottomBar.Playback();
    if (m_playPaused) {
        StopTimer(m_playTimer);
        if (bar)
            bar->SetPlaybackPausedState();
        return;
    }
    StartTimer(ID_TIMER_PLAYBACK, static_cast<UINT>(m_playbackPeriod), m_playTimer);
    StepForward();
    // The step may have reached the end and stopped the playback.
    if (bar && m_playing)
        bar->SetPlayingState();
    else
        UpdatePlaybackButtons();
}

// The cursor stays on the frame it has reached; only the next Play goes back to the first one.
void CDataViewFrame::OnStopPlayback() {
    if (!m_playing)
        return;
    m_playing = false;
    m_playPaused = false;
    StopTimer(m_playTimer);
    UpdatePlaybackButtons();
    if (CPlaybackBar* bar = m_bottomBar.Playback())
        bar->EnableSlider(true);
}

void CDataViewFrame::OnFirst() {
    if (m_playing)
        return;
    GoToFirst();
    UpdatePlaybackButtons();
}

void CDataViewFrame::OnLast() {
    if (m_playing || !m_dataSet)
        return;
    StoreFrameNote();
    if (m_dataSet->dataSet.MoveCursorToEnd()) {
        if (m_pane)
            m_pane->UpdateSubviews();
        UpdatePlaybackButtons();
        UpdatePlaybackBar();
        UpdateNotesButton();
    }
}

void CDataViewFrame::OnViewTrigger() {
    if (CPlaybackBar* bar = m_bottomBar.Playback())
        bar->ReleaseRecordedTrigger();
    // After a recording made in this frame the owner handles the trigger setup; otherwise the
    // dialog shows the settings kept in the data set.
    if (m_reviewAfterRecording) {
        ::PostMessageW(Owner(), WM_OBD_TRIGGER_SETUP, 0, 0);
        return;
    }
    if (!m_dataSet)
        return;
    const CTriggerSettings& t = m_dataSet->dataSet.triggerSettings;
    CTriggerSetupDlg dialog;
    // The settings hold the share before the trigger and the dialog gets the remainder: 30 percent
    // before is passed as 70.
    dialog.Init(true, t.windowFormat == 1, t.condition, t.totalSeconds, t.totalFrames,
                100 - t.beforeTriggerPercent, t.dtcText);
    // GetActiveWindow is null when the calling thread has no active window; the frame then owns
    // the dialog.
    HWND owner = ::GetActiveWindow();
    dialog.Run(owner ? owner : m_hWnd);
}

void CDataViewFrame::OnSliderMoved(std::int32_t position) {
    StoreFrameNote();
    if (!m_dataSet || !m_dataSet->dataSet.SetCursor(position))
        return;
    m_playPaused = false;
    AfterCursorMove();
}

BOOL CDataViewFrame::OnPlaybackBarMessage(UINT msg, WPARAM wParam, LRESULT& lResult) {
    lResult = 0;
    switch (msg) {
    case WM_OBD_PREVIOUS_DOWN:
        // The press itself makes the first step, and only a successful step arms the delay, so
        // holding the button at the first frame starts no repeat. When the delay runs out, OnTimer
        // starts the repeat in the direction flagged here.
        if (!m_playing && StepBack()) {
            StartTimer(ID_TIMER_REPEAT_DELAY, framerules::kRepeatDelay, m_repeatDelayTimer);
            m_repeatBack = true;
        }
        return TRUE;
    case WM_OBD_NEXT_DOWN:
        if (!m_playing && StepForward()) {
            StartTimer(ID_TIMER_REPEAT_DELAY, framerules::kRepeatDelay, m_repeatDelayTimer);
            m_repeatForward = true;
            UpdatePlaybackButtons();
        }
        return TRUE;
    case WM_OBD_PREVIOUS_UP:
    case WM_OBD_NEXT_UP:
        // A short press ends while the delay still runs, a long one during the repeat, so both
        // timers are stopped.
        StopTimer(m_repeatDelayTimer);
        StopRepeat();
        return TRUE;
    case WM_OBD_SLIDER_MOVED:
        OnSliderMoved(static_cast<std::int32_t>(wParam));
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_PLAY_PLAY:
        OnPlay();
        break;
    case IDC_PLAY_PAUSE:
        OnPausePlayback();
        break;
    case IDC_PLAY_STOP:
        OnStopPlayback();
        break;
    case IDC_PLAY_FIRST:
        OnFirst();
        break;
    case IDC_PLAY_LAST:
        OnLast();
        break;
    case IDC_PLAY_NOTES:
        OnFrameNotes();
        break;
    case IDC_PLAY_RECORDED_TRIGGER:
        OnViewTrigger();
        break;
    case IDC_PLAY_PREVIOUS:
    case IDC_PLAY_NEXT:
        // Their steps come with the pressed state.
        return TRUE;
    default:
        return FALSE;
    }
    FocusPane();
    return TRUE;
}

void CDataViewFrame::OnTimer(UINT_PTR id) {
    switch (id) {
    case ID_TIMER_PLAYBACK:
        // At the last frame StepForward has already cleared the flags and stopped the timer, but
        // it does not set the buttons; that is done here.
        if (m_playing && !StepForward()) {
            m_playing = false;
            m_playPaused = false;
            StopTimer(m_playTimer);
            UpdatePlaybackButtons();
            if (CPlaybackBar* bar = m_bottomBar.Playback())
                bar->EnableSlider(true);
        }
        break;
    case ID_TIMER_REPEAT_DELAY:
        // A window timer fires until it is killed, so the delay is made a single shot by stopping
        // it at its first tick.
        StopTimer(m_repeatDelayTimer);
        if (m_repeatBack || m_repeatForward)
            StartTimer(ID_TIMER_REPEAT,
                       static_cast<UINT>(framerules::RepeatPeriodOf(m_playbackPeriod)),
                       m_repeatTimer);
        break;
    case ID_TIMER_REPEAT:
        // Each tick makes one step, and the first step that fails ends the repeat, at the start
        // going back or at the end going forward. The last branch also ends a repeat that has no
        // direction flag.
        if (m_repeatBack) {
            if (StepBack()) {
                UpdatePlaybackButtons();
            } else {
                StopRepeat();
                FocusPane();
            }
        } else if (m_repeatForward && StepForward()) {
            UpdatePlaybackButtons();
        } else {
            StopRepeat();
            UpdatePlaybackButtons();
            FocusPane();
        }
        break;
    default:
        break;
    }
}

} // namespace obdcontrol
