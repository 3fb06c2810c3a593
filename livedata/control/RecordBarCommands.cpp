#include "RecordBarCommands.h"

#include "FrameNotesWnd.h"
#include "LinkControllerIds.h"
#include "PlaybackBar.h"

#include "kvlink/DataRecord.h"

namespace kvlink {

bool CRecordBarCommands::Updated(HRESULT hr) {
    if (FAILED(hr))
        return false;
    m_host.UpdateRecordBar();
    return true;
}

bool CRecordBarCommands::OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
    result = 0;
    CDataRecord& record = m_host.Record();
    switch (msg) {
    case WM_COMMAND:
        // Only the bars' own buttons; menu and accelerator commands have
        // other meanings for some of these ids.
        if (HIWORD(wParam) != BN_CLICKED || !lParam)
            return false;
        return OnCommand(window, LOWORD(wParam));
    case kMsgSplitLineHighlight:
        if (SUCCEEDED(record.SetSplitLineHighlight(wParam != 0, static_cast<long>(lParam))))
            m_host.RedrawView();
        m_host.SetModified();
        return true;
    case kMsgModified:
        m_host.SetModified();
        return true;
    case CFrameNotesWnd::kNoteClosed:
        Updated(record.StoreFrameNote());
        record.ShowFrameNote(false);
        return true;
    case CPlaybackBar::kPreviousPressed:
    case CPlaybackBar::kNextPressed:
        Step(window, msg == CPlaybackBar::kNextPressed, true);
        return true;
    case CPlaybackBar::kPreviousReleased:
    case CPlaybackBar::kNextReleased:
        StopRepeat(window);
        return true;
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            return false;
        Step(window, m_repeatNext, false);
        return true;
    default:
        return false;
    }
}

bool CRecordBarCommands::OnCommand(HWND window, UINT id) {
    CDataRecord& record = m_host.Record();
    switch (id) {
    case IDC_PLAYBACK_PLAY:
        Updated(record.Play());
        m_host.SetModified();
        return true;
    case IDC_PLAYBACK_NOTES:
        Updated(record.ToggleFrameNotes());
        return true;
    case IDC_RECORD_RECORD:
        Updated(record.Trigger());
        return true;
    case IDC_RECORD_STOP:
        ::PostMessageW(window, kMsgRecordingComplete, 0, 0);
        return true;
    case IDC_RECORD_PAUSE: {
        m_host.ShowWaitCursor(true);
        bool paused = false;
        Updated(record.TogglePause(&paused));
        m_host.ShowWaitCursor(false);
        return true;
    }
    case IDC_PLAYBACK_FIRST:
        Updated(record.FirstSample());
        m_host.SetModified();
        return true;
    case IDC_PLAYBACK_LAST:
        Updated(record.LastSample());
        m_host.SetModified();
        return true;
    case IDC_RECORD_TRIGGER_SETUP:
        Updated(record.EditTriggerSetup());
        return true;
    default:
        return false;
    }
}

// A press steps at once and starts the repeat; each repeat tick steps again
// until the step fails (the record's end) or the button is released.
void CRecordBarCommands::Step(HWND window, bool next, bool first) {
    CDataRecord& record = m_host.Record();
    const HRESULT hr = next ? record.NextSample() : record.PreviousSample();
    if (!first && FAILED(hr)) {
        StopRepeat(window);
        return;
    }
    if (Updated(hr))
        m_host.SetModified();
    if (first) {
        if (FAILED(hr) || m_repeating)
            return;
        m_repeatNext = next;
        m_repeating = ::SetTimer(window, kRepeatTimer, kRepeatFirstMs, nullptr) != 0;
        return;
    }
    ::SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
}

void CRecordBarCommands::StopRepeat(HWND window) {
    if (!m_repeating)
        return;
    ::KillTimer(window, kRepeatTimer);
    m_repeating = false;
}

} // namespace kvlink
