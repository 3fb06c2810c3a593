// The notes of a recorded snaplist's frames: the frame shows the note of the
// cursor frame in its floating notes pane and writes what the user typed
// back into that frame before the cursor moves on or the pane closes.
#include "DataViewFrame.h"

#include "FramePlaybackRules.h"

#include <mutex>

namespace obdcontrol {

void CDataViewFrame::CreateNotesPane() {
    if (m_notesPane || !m_hWnd)
        return;
    // A popup owned by the frame's window; hidden until the user asks.
    m_notesPane = std::make_unique<CFrameNotesPane>();
    if (!m_notesPane->Create(m_hWnd)) {
        m_notesPane.reset();
        return;
    }
    m_notesPane->Hide();
    m_notesPane->SetOwner(m_hWnd);
}

void CDataViewFrame::DestroyNotesPane() {
    if (m_notesPane)
        m_notesPane->Destroy();
}

CResultFrame* CDataViewFrame::NoteFrame(std::int32_t& position) {
    if (!m_dataSet)
        return nullptr;
    CFrameRecorder& recorder = m_dataSet->dataSet.Live();
    if (!recorder.GetCursorPosition(position))
        return nullptr;
    return recorder.GetFrameAt(position);
}

void CDataViewFrame::ShowFrameNote() {
    std::int32_t position = 0;
    if (!m_notesPane || !m_dataSet || !m_dataSet->dataSet.Live().GetCursorPosition(position))
        return;
    CFrameNote note;
    std::int32_t sinceTrigger = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_dataSet->dataSet.Lock());
        if (const CResultFrame* frame = NoteFrame(position); frame && frame->note)
            note = *frame->note;
        sinceTrigger = m_dataSet->dataSet.Live().GetCursorTime();
    }
    m_notesPane->Show(note, framerules::FrameNoteTitle(position, sinceTrigger).c_str());
}

void CDataViewFrame::StoreFrameNote() {
    std::int32_t position = 0;
    if (!m_notesPane || !m_dataSet || !m_dataSet->dataSet.Live().GetCursorPosition(position))
        return;
    // Read while the pane is on screen, also while it reports its close.
    CFrameNote typed;
    if (!m_notesPane->CollectNote(typed))
        return;
    bool changed = false, hasNote = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_dataSet->dataSet.Lock());
        CResultFrame* frame = NoteFrame(position);
        if (!frame)
            return;
        if (typed.text.empty()) {
            // An emptied note goes; the record is not marked changed for it.
            frame->note.reset();
        } else if (!frame->note) {
            frame->note = std::make_unique<CFrameNote>(typed);
            changed = true;
        } else if (frame->note->Differs(typed)) {
            *frame->note = typed;
            changed = true;
        }
        hasNote = frame->note != nullptr;
    }
    // The icon follows at once, also when the pane closes on the same frame.
    if (CPlaybackBar* bar = m_bottomBar.Playback())
        bar->SetNoteIcon(hasNote);
    if (changed)
        Host().SetModified();
}

void CDataViewFrame::OnNotesClosed() {
    StoreFrameNote();
    FocusPane();
}

// A kept-visible note opens by itself on its frame while playback stands;
// otherwise the pane goes and the icon tells whether the frame has a note.
void CDataViewFrame::UpdateNotesButton() {
    std::int32_t position = 0;
    bool hasNote = false, keepVisible = false;
    if (m_dataSet) {
        std::lock_guard<std::recursive_mutex> guard(m_dataSet->dataSet.Lock());
        if (const CResultFrame* frame = NoteFrame(position); frame && frame->note) {
            hasNote = true;
            keepVisible = frame->note->keepVisible != 0;
        }
    }
    if (keepVisible && !IsPlaying()) {
        ShowFrameNote();
    } else if (m_notesPane && m_notesPane->IsShown()) {
        m_notesPane->Hide();
    }
    if (CPlaybackBar* bar = m_bottomBar.Playback())
        bar->SetNoteIcon(hasNote);
}

void CDataViewFrame::OnFrameNotes() {
    if (IsPlaying())
        return;
    if (m_notesPane && m_notesPane->IsShown()) {
        StoreFrameNote();
        m_notesPane->Hide();
    } else {
        ShowFrameNote();
    }
}

} // namespace obdcontrol
