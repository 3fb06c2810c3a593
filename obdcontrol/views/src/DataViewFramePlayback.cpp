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
    handle = 0;
}

void CDataViewFrame::StopRepeat() {
    StopTimer(repeatTimer_);
    repeatBack_ = repeatForward_ = false;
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

void CDataViewFrame::OnRecord() {
    recordingShown_ = true;
    if (!dataSet_)
        return;
    CObdDataSet& set = dataSet_->dataSet;
    {
        std::lock_guard<std::recursive_mutex> guard(set.Lock());
        if (set.state == 1 && set.IsDataValid()) {
            set.OnTriggered();
            if (CLiveRecordingBar* bar = bottomBar_.Live()) {
                if (displayPaused_)
                    bar->SetRecordingPausedState();
                else
                    bar->SetRecordingState();
            }
            UpdateLiveBar();
        } else if (CLiveRecordingBar* bar = bottomBar_.Live()) {
            // The button keeps no pressed look when nothing was recorded.
            if (set.state == 1)
                bar->SetReadyState();
        }
    }
}

void CDataViewFrame::OnStopRecording() {
    if (!dataSet_)
        return;
    CObdDataSet& set = dataSet_->dataSet;
    std::lock_guard<std::recursive_mutex> guard(set.Lock());
    if (set.state == 3)
        set.StopAndReport();
}

void CDataViewFrame::OnPauseDisplay() {
    if (!dataSet_)
        return;
    CObdDataSet& set = dataSet_->dataSet;
    displayPaused_ = !displayPaused_;
    set.SetFrozen(displayPaused_);
    if (CLiveRecordingBar* bar = bottomBar_.Live()) {
        const bool ready = set.state == 1;
        if (displayPaused_) {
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
    if (pane_ && pane_->m_hWnd)
        ::RedrawWindow(pane_->m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDataViewFrame::OnTriggerSetup() {
    if (CLiveRecordingBar* bar = bottomBar_.Live())
        bar->ReleaseTriggerSetup();
    if (live_)
        ::PostMessageW(Owner(), WM_OBD_TRIGGER_SETUP, 0, 0);
}

void CDataViewFrame::UpdateLiveBar() {
    CLiveRecordingBar* bar = bottomBar_.Live();
    if (!bar || !dataSet_)
        return;
    std::int32_t frozen = 0;
    RecordingStatus s;
    if (dataSet_->dataSet.GetRecordingStatus(frozen, s))
        bar->SetRecordingStatus(s.timeFormat, s.windowStart, s.windowEnd, s.progress,
                                s.progressTime, s.ready, s.triggered, frozen);
    else
        bar->SetRecordingStatus(0, 0, 100, 0, 0, 0, 0, frozen);
    MilStep();
}

// The control ended a completed recording: the frame shows it for review.
void CDataViewFrame::OnSwitchToReview() {
    UpdateLiveBar();
    live_ = false;
    playPaused_ = false;
    reviewAfterRecording_ = true;
    title_ = BuildTitle();
    if (titleBar_)
        titleBar_->SetText(title_);
    if (IsHealth()) {
        if (pane_)
            pane_->LeavePlayback();
        return;
    }
    CreateToolBar(FrameToolBarKind::Playback, true);
    bottomBar_.Create(CFrameBottomBar::Mode::Playback, m_hWnd, this, available_.showsMilStatus);
    UpdateStatusTexts();
    UpdatePlaybackButtons();
    UpdatePlaybackBar();
    UpdateNotesButton();
    RecalcLayout();
    ComputePlaybackPeriod();
    if (pane_)
        pane_->LeavePlayback();
    RefreshToolBar();
}

// ---- Playback ------------------------------------------------------------------

void CDataViewFrame::ComputePlaybackPeriod() {
    double mean = 0, spread = 0;
    if (dataSet_)
        dataSet_->dataSet.GetIntervalStatistics(mean, spread);
    playbackPeriod_ = framerules::PlaybackPeriodOf(mean);
}

void CDataViewFrame::AfterCursorMove() {
    if (pane_)
        pane_->UpdateSubviews();
    UpdatePlaybackBar();
    UpdateNotesButton();
}

bool CDataViewFrame::GoToFirst() {
    StoreFrameNote();
    if (!dataSet_ || !dataSet_->dataSet.MoveCursorToStart())
        return false;
    playPaused_ = false;
    AfterCursorMove();
    return true;
}

bool CDataViewFrame::StepForward() {
    StoreFrameNote();
    if (playPaused_ || !dataSet_)
        return false;
    if (dataSet_->dataSet.StepCursorForward()) {
        AfterCursorMove();
        return true;
    }
    playing_ = false;
    playPaused_ = false;
    StopTimer(playTimer_);
    UpdateNotesButton();
    if (CPlaybackBar* bar = bottomBar_.Playback())
        bar->EnableSlider(true);
    FocusPane();
    return false;
}

bool CDataViewFrame::StepBack() {
    StoreFrameNote();
    if (playPaused_ || !dataSet_ || !dataSet_->dataSet.StepCursorBack())
        return false;
    if (pane_)
        pane_->UpdateSubviews();
    UpdatePlaybackButtons();
    UpdatePlaybackBar();
    UpdateNotesButton();
    return true;
}

void CDataViewFrame::UpdatePlaybackButtons() {
    CPlaybackBar* bar = bottomBar_.Playback();
    if (!bar || !dataSet_)
        return;
    const CFrameRecorder& r = dataSet_->dataSet.Active();
    bar->SetStoppedState(r.IsCursorAtStart(), r.IsCursorAtEnd());
}

void CDataViewFrame::UpdatePlaybackBar() {
    CPlaybackBar* bar = bottomBar_.Playback();
    if (!bar || !dataSet_)
        return;
    PlotWindow w;
    if (dataSet_->dataSet.GetPlotWindow(w)) {
        bar->SetSliderRange(w.firstPos, w.lastPos);
        std::int32_t position = 0;
        if (dataSet_->dataSet.GetCursorPosition(position))
            bar->SetPosition(position, dataSet_->dataSet.Active().GetCursorTime());
    }
    MilStep();
}

void CDataViewFrame::OnPlay() {
    if (playing_)
        return;
    StartTimer(ID_TIMER_PLAYBACK, static_cast<UINT>(playbackPeriod_), playTimer_);
    playing_ = true;
    playPaused_ = false;
    GoToFirst();
    if (CPlaybackBar* bar = bottomBar_.Playback()) {
        bar->SetPlayingState();
        bar->EnableSlider(false);
    }
}

void CDataViewFrame::OnPausePlayback() {
    if (!playing_)
        return;
    playPaused_ = !playPaused_;
    CPlaybackBar* bar = bottomBar_.Playback();
    if (playPaused_) {
        StopTimer(playTimer_);
        if (bar)
            bar->SetPlaybackPausedState();
        return;
    }
    StartTimer(ID_TIMER_PLAYBACK, static_cast<UINT>(playbackPeriod_), playTimer_);
    StepForward();
    // The step may have reached the end and stopped the playback.
    if (bar && playing_)
        bar->SetPlayingState();
    else
        UpdatePlaybackButtons();
}

void CDataViewFrame::OnStopPlayback() {
    if (!playing_)
        return;
    playing_ = false;
    playPaused_ = false;
    StopTimer(playTimer_);
    UpdatePlaybackButtons();
    if (CPlaybackBar* bar = bottomBar_.Playback())
        bar->EnableSlider(true);
}

void CDataViewFrame::OnFirst() {
    if (playing_)
        return;
    GoToFirst();
    UpdatePlaybackButtons();
}

void CDataViewFrame::OnLast() {
    if (playing_ || !dataSet_)
        return;
    StoreFrameNote();
    if (dataSet_->dataSet.MoveCursorToEnd()) {
        if (pane_)
            pane_->UpdateSubviews();
        UpdatePlaybackButtons();
        UpdatePlaybackBar();
        UpdateNotesButton();
    }
}

void CDataViewFrame::OnViewTrigger() {
    if (CPlaybackBar* bar = bottomBar_.Playback())
        bar->ReleaseRecordedTrigger();
    if (reviewAfterRecording_) {
        ::PostMessageW(Owner(), WM_OBD_TRIGGER_SETUP, 0, 0);
        return;
    }
    if (!dataSet_)
        return;
    const CTriggerSettings& t = dataSet_->dataSet.triggerSettings;
    CTriggerSetupDlg dialog;
    dialog.Init(true, t.windowFormat == 1, t.condition, t.totalSeconds, t.totalFrames,
                100 - t.beforeTriggerPercent, t.dtcText);
    HWND owner = ::GetActiveWindow();
    dialog.Run(owner ? owner : m_hWnd);
}

void CDataViewFrame::OnSliderMoved(std::int32_t position) {
    StoreFrameNote();
    if (!dataSet_ || !dataSet_->dataSet.SetCursor(position))
        return;
    playPaused_ = false;
    AfterCursorMove();
}

BOOL CDataViewFrame::OnPlaybackBarMessage(UINT msg, WPARAM wParam, LRESULT& lResult) {
    lResult = 0;
    switch (msg) {
    case WM_OBD_PREVIOUS_DOWN:
        if (!playing_ && StepBack()) {
            StartTimer(ID_TIMER_REPEAT_DELAY, framerules::kRepeatDelay, repeatDelayTimer_);
            repeatBack_ = true;
        }
        return TRUE;
    case WM_OBD_NEXT_DOWN:
        if (!playing_ && StepForward()) {
            StartTimer(ID_TIMER_REPEAT_DELAY, framerules::kRepeatDelay, repeatDelayTimer_);
            repeatForward_ = true;
            UpdatePlaybackButtons();
        }
        return TRUE;
    case WM_OBD_PREVIOUS_UP:
    case WM_OBD_NEXT_UP:
        StopTimer(repeatDelayTimer_);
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
        if (playing_ && !StepForward()) {
            playing_ = false;
            playPaused_ = false;
            StopTimer(playTimer_);
            UpdatePlaybackButtons();
            if (CPlaybackBar* bar = bottomBar_.Playback())
                bar->EnableSlider(true);
        }
        break;
    case ID_TIMER_REPEAT_DELAY:
        StopTimer(repeatDelayTimer_);
        if (repeatBack_ || repeatForward_)
            StartTimer(ID_TIMER_REPEAT,
                       static_cast<UINT>(framerules::RepeatPeriodOf(playbackPeriod_)),
                       repeatTimer_);
        break;
    case ID_TIMER_REPEAT:
        if (repeatBack_) {
            if (StepBack()) {
                UpdatePlaybackButtons();
            } else {
                StopRepeat();
                FocusPane();
            }
        } else if (repeatForward_ && StepForward()) {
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
