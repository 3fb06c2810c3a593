/*
 * Runs the record threads from the main thread: starts each with a copy of its record's stream,
 * sends it requests, waits a bounded time and writes saved bytes back to the document. m_live
 * holds the running threads by record id; an ended thread leaves it through Drop, one that is
 * given up through Abandon, which calls Drop too. Messages the threads post arrive at m_owner,
 * whose handler carries on with opening, failed starts, changes and the batch export. Since Drop
 * erases the m_live entry, a pointer into it must be looked up again after a call that may give a
 * thread up.
 */
#include "RecordThreads.h"

#include "RecordThreadMessages.h"

#include "DiagnosticContract.h"

#include "documents/KelvarinDocArchDoc.h"
#include "areas/kelvarin_ids.h"
#include "style/BitmapFunctions.h"
#include "shell/PathFunctions.h"
#include "pages/RecordKinds.h"

#include <algorithm>

namespace {

// The child id of the window a record thread's windows live in (record
// controls take their record ids).
constexpr UINT kSlotWindowId = 0xFFF0;

// MsgWaitForMultipleObjects takes one handle fewer than the system's maximum.
constexpr size_t kWaitBatch = MAXIMUM_WAIT_OBJECTS - 1;

// The unsigned difference stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
// give 32 ms spent, so a timeout of 100 leaves 68. Past the deadline the result is 0, where a bare
// subtraction would wrap into a wait of many days.
DWORD Remaining(DWORD start, DWORD timeout) {
    const DWORD spent = ::GetTickCount() - start;
    return spent >= timeout ? 0 : timeout - spent;
}

// The thread's end (its handle, also awaited as an answer).
bool WaitForEnd(HANDLE thread, DWORD timeout) {
    // The thread handle itself is the answer here, so an empty result means that the thread ended
    // in time.
    return WaitForAllServingSent({CRecordWait{thread, nullptr}}, timeout).empty();
}

} // namespace

// Waits for all answers under one deadline while still serving messages sent to this thread, and
// gives back the answers not signalled at the end. Entries with a null answer are left out of both
// the wait and the result.
std::vector<HANDLE> WaitForAllServingSent(const std::vector<CRecordWait>& waits, DWORD timeout) {
    const DWORD start = ::GetTickCount();
    // Each answer takes two handles, its event and its thread's.
    const size_t batch = kWaitBatch / 2;
    bool expired = false;
    // MAXIMUM_WAIT_OBJECTS is 64, so a batch holds 63 / 2 = 31 waits with 62 handles; 40 waits run
    // as groups of 31 and 9. The groups share the deadline counted from start, so a later group
    // gets only the time that is left.
    for (size_t first = 0; first < waits.size() && !expired; first += batch) {
        std::vector<CRecordWait> group;
        for (size_t i = first; i < std::min(waits.size(), first + batch); ++i)
            if (waits[i].answer)
                group.push_back(waits[i]);
        while (!group.empty()) {
            std::vector<HANDLE> handles;
            for (const CRecordWait& wait : group) {
                handles.push_back(wait.answer);
                handles.push_back(wait.thread ? wait.thread : wait.answer);
            }
            // Each pass takes one signal, since the wait is for any handle and not for all.
            // QS_SENDMESSAGE wakes it for sent messages only; posted ones stay in the queue until
            // the caller is back in its message loop.
            const DWORD r =
                ::MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                            FALSE, Remaining(start, timeout), QS_SENDMESSAGE);
            // The handles stand in pairs: 0 and 1 belong to the first wait, 2 and 3 to the second,
            // so index 5 gives 5 / 2 = 2, the third. Whether an answer really came is decided by
            // the final test of the events.
            if (r < WAIT_OBJECT_0 + handles.size()) {
                // Answered, or its thread ended and no answer will come.
                group.erase(group.begin() + static_cast<std::ptrdiff_t>((r - WAIT_OBJECT_0) / 2));
                continue;
            }
            // The index just past the handles reports a sent message. Peeking is enough to have it
            // delivered to its window procedure; without that, a record thread sending to a window
            // here would block and never get to its answer.
            if (r == WAIT_OBJECT_0 + handles.size()) {
                // Answers the messages sent to this thread (a record thread's
                // windows notify their parent on the main thread).
                MSG msg;
                ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                continue;
            }
            // A time-out and a failed wait both end here. Later groups are not waited for any
            // more, but those of their events that are already set still count below.
            expired = true;
            break;
        }
    }
    std::vector<HANDLE> unanswered;
    // A zero wait tests without blocking. The request events are manual-reset, so this test leaves
    // them set for the callers, which test them again. A thread that ended without answering shows
    // up here as unanswered.
    for (const CRecordWait& wait : waits)
        if (wait.answer && ::WaitForSingleObject(wait.answer, 0) != WAIT_OBJECT_0)
            unanswered.push_back(wait.answer);
    return unanswered;
}

// ---- construction ----

CRecordThreads::CRecordThreads(CKelvarinDocArchDoc* document, HWND parent, HWND hiddenParent,
                               CRecordThreadsListener* listener)
    : m_document(document), m_parent(parent), m_hiddenParent(hiddenParent), m_listener(listener) {
    const int version = GetWindowsVersion();
    const bool ntFamily = version == 3 || version == 5 || version == 6 || version == 7;
    // The limit holds for each group by itself: with 5, a sixth record in one group evicts that
    // group's oldest and leaves the other groups alone.
    SetGroupLimit(ntFamily ? 5 : 1);
    // A message-only window is never shown and gets no broadcasts; it gives the record threads one
    // address on the main thread to post to.
    m_owner.CreateEx(0, nullptr, "RecordThreads", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

CRecordThreads::~CRecordThreads() {
    // The list goes with its document: whatever still runs is closed, and a
    // thread that does not end in time is left to end by itself.
    CloseAllRecordThreads(kCloseWithoutSaving);
    // Has to follow the closing, which may add slots of threads that did not end in time. With
    // true the list is empty afterwards in any case.
    ReapAbandoned(true);
    if (m_owner.m_hWnd)
        m_owner.DestroyWindow();
}

void CRecordThreads::SetGroupLimit(unsigned limit) {
    for (CRecordThreadGroup& group : m_groups)
        group.SetLimit(limit);
}

// Rows are kept as plain pointers and not owned, so a row must be removed here before it is
// destroyed. A second row with the same id replaces the first.
void CRecordThreads::AddRow(CDiagnosticsRecordRow* row) {
    if (row)
        m_rows[row->GetRecordId()] = row;
}

void CRecordThreads::RemoveRow(int recordId) {
    // The thread goes while the row can still be found, because Drop and Abandon look it up in
    // m_rows to clear its thread pointer.
    if (FindLive(recordId))
        CloseThread(recordId, false);
    for (CRecordThreadGroup& group : m_groups)
        group.Remove(recordId);
    m_rows.erase(recordId);
}

CDiagnosticsRecordRow* CRecordThreads::FindRow(int recordId) const {
    auto it = m_rows.find(recordId);
    return it == m_rows.end() ? nullptr : it->second;
}

// Types 0, 1, 2, 4 and 5 share group 0 and with it one limit of live controls. A type without a
// group gives -1: its records open, but are not evicted, and CanDeleteRecord refuses them. As 6 is
// used as an index unchecked, m_groups needs at least seven entries.
int CRecordThreads::GetThreadGroupIndex(int recordDataType) {
    switch (recordDataType) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
        return 0;
    case 3:
        return 1;
    case 8:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    case 9:
        return 6;
    default:
        return -1;
    }
}

CRecordThreadGroup* CRecordThreads::GetThreadGroup(int recordDataType) {
    const int index = GetThreadGroupIndex(recordDataType);
    return index < 0 ? nullptr : &m_groups[static_cast<size_t>(index)];
}

CRecordThreads::Live* CRecordThreads::FindLive(int recordId) {
    auto it = m_live.find(recordId);
    return it == m_live.end() ? nullptr : &it->second;
}

// The pointer is only borrowed from m_live: it must not be used after Drop or Abandon of the same
// record.
CRecordItemThread* CRecordThreads::LiveThread(const CDiagnosticsRecordRow& row) const {
    auto it = m_live.find(row.GetRecordId());
    return it == m_live.end() ? nullptr : it->second.thread.get();
}

// ---- opening ----

bool CRecordThreads::StartThread(CDiagnosticsRecordRow& row, HWND parent, bool batch) {
    // Makes the copy of the data, the slot window and the thread in this order and enters the
    // thread in m_live only at the end, so a failure on the way leaves the row and the map as they
    // were.
    CRecordStart start;
    start.parent = parent;
    start.owner = m_owner.m_hWnd;
    start.recordId = row.GetRecordId();
    start.progId = row.GetProgId();
    start.batch = batch;
    start.toolbarState = m_toolbarState;
    // The thread works on a copy of the record: the document's stream is
    // only written here, on the main thread, from what a save gave back.
    kvcom::com_ptr<IStream> stream;
    if (m_document && m_document->GetRecordItemStream(row.GetRecordId(), stream.put()) && stream) {
        STATSTG stat{};
        LARGE_INTEGER zero{};
        // A size of 4 GB or more leaves hasData false, because the copy is read with a single
        // 32-bit count. The seek is needed since the stream may stand anywhere after earlier use.
        if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && !stat.cbSize.HighPart &&
            SUCCEEDED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
            start.data.resize(stat.cbSize.LowPart);
            ULONG read = 0;
            // An empty stream counts as data, which tells a record without content from one whose
            // stream could not be opened. A short read, say 300 of 512 bytes, leaves hasData
            // false.
            start.hasData =
                start.data.empty() ||
                (SUCCEEDED(stream->Read(start.data.data(), static_cast<ULONG>(start.data.size()),
                                        &read)) &&
                 read == start.data.size());
            stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        }
    }
    RECT area{};
    ::GetClientRect(parent, &area);
    auto slot = std::make_unique<CWnd>();
    // The slot belongs to the main thread and lies between the page and the control's windows, so
    // the page can hide, resize or move a control's place through a window of its own.
    if (!slot->CreateEx(WS_EX_NOPARENTNOTIFY, nullptr, "",
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, area,
                        CWnd::FromHandle(parent), kSlotWindowId))
        return false;
    start.parent = slot->m_hWnd;
    kvcom::unique_handle handle;
    RecordThreadPtr thread = CRecordItemThread::Start(std::move(start), handle);
    if (!thread) {
        slot->DestroyWindow();
        return false;
    }
    row.SetThread(thread.get());
    row.SetDead(false);
    // Replaces whatever entry the id has, so both callers first let IsThreadAlive clear out an
    // ended thread. The entry owns the thread's handle and slot from here on.
    m_live[row.GetRecordId()] = Live{std::move(thread), std::move(handle), std::move(slot)};
    ReapAbandoned(false);
    return true;
}

// More than a query: an ended or broken thread is taken out of m_live on the way, so after false
// the id has no entry and StartThread may follow.
bool CRecordThreads::IsThreadAlive(CDiagnosticsRecordRow& row) {
    Live* live = FindLive(row.GetRecordId());
    if (!live) {
        row.SetThread(nullptr);
        return false;
    }
    // The handle is tested before the state is read. A thread that finishes between the two shows
    // as not gone but ended and is dropped normally; in the other order it would look as if it had
    // died.
    const bool gone = ::WaitForSingleObject(live->handle.get(), 0) == WAIT_OBJECT_0;
    if (gone && live->thread->GetState() != kRecordThreadEnded) {
        Abandon(row.GetRecordId()); // the thread died inside its control
        return false;
    }
    if (live->thread->GetState() != kRecordThreadEnded)
        return true;
    // An ended thread is let go once it is gone (or after the bound).
    {
        CWaitCursor wait;
        // The result is not needed: Drop sets the slot aside when the thread is still running
        // after the bound.
        WaitForEnd(live->handle.get(), kRecordExitedWait);
    }
    Drop(row.GetRecordId());
    return false;
}

void CRecordThreads::ShowControl(CDiagnosticsRecordRow& row, bool show) {
    CRecordItemThread* thread = LiveThread(row);
    if (!thread || thread->GetState() != kRecordThreadReady)
        return;
    auto request = std::make_shared<CRecordRequest>();
    // Unlike in Ask, a missed deadline does not cost the thread its place. The flag travels in
    // lParam, so the message still says show or hide after its request has been withdrawn.
    if (thread->Submit(WM_SHOWWINDOW, request, CRecordItemThread::Route::PostToThread, 0,
                       show ? TRUE : FALSE) &&
        !WaitAnswer(row.GetRecordId(), *request, kRecordShowWait))
        thread->Withdraw(request); // a busy thread shows or hides when it gets to it
}

void CRecordThreads::HideAllControls() {
    // ShowControl does not give threads up, so it may be called while iterating over m_live. The
    // slot is hidden in any case, which takes the control off the page even when its thread did
    // not answer in time.
    for (auto& [id, live] : m_live) {
        if (CDiagnosticsRecordRow* row = FindRow(id); row && live.thread->IsControlVisible())
            ShowControl(*row, false);
        ShowSlot(live, false);
    }
}

void CRecordThreads::ShowSlot(Live& live, bool show) {
    if (!live.slot || !live.slot->m_hWnd)
        return;
    // A client rectangle starts at 0,0, so right and bottom serve as width and height. The size is
    // taken anew on each showing, as the parent may have been resized while the slot was hidden.
    if (show) {
        RECT area{};
        ::GetClientRect(::GetParent(live.slot->m_hWnd), &area);
        ::SetWindowPos(live.slot->m_hWnd, HWND_TOP, 0, 0, area.right, area.bottom,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else {
        ::ShowWindow(live.slot->m_hWnd, SW_HIDE);
    }
}

// Destroying a slot also destroys the windows inside it, which belong to the record thread, so a
// slot waits here until its thread's handle is signalled.
void CRecordThreads::ReapAbandoned(bool final) {
    for (auto it = m_abandonedSlots.begin(); it != m_abandonedSlots.end();) {
        if (::WaitForSingleObject(it->handle.get(), 0) == WAIT_OBJECT_0) {
            if (it->slot && it->slot->m_hWnd)
                it->slot->DestroyWindow();
            it = m_abandonedSlots.erase(it);
        } else if (final) {
            // Still hung: its window stays out of the way until the thread ends.
            if (it->slot)
                (void)it->slot->Detach();
            it = m_abandonedSlots.erase(it);
        } else {
            ++it;
        }
    }
}

// True means that the thread runs, not that the control is visible: for a new thread OnReady
// follows by message. Everything is hidden first because the slots of opened records fill the same
// parent.
bool CRecordThreads::OpenRecord(CDiagnosticsRecordRow& row) {
    HideAllControls();
    if (IsThreadAlive(row)) {
        CRecordItemThread* thread = LiveThread(row);
        ShowSlot(*FindLive(row.GetRecordId()), true);
        // Request number 0 means that nobody waits for an answer, so opening a live record does
        // not block on its thread.
        if (thread->GetState() == kRecordThreadReady)
            ::PostThreadMessage(thread->m_nThreadID, WM_SHOWWINDOW, 0, TRUE);
        if (m_listener)
            m_listener->OnRecordReady(row);
        if (CRecordThreadGroup* group = GetThreadGroup(row.GetRecordDataType()))
            group->Touch(row.GetRecordId());
        return true;
    }
    return StartThread(row, m_parent, false);
}

void CRecordThreads::SetVerticalToolbarState(int state) {
    // Kept as well for threads started later, which get it through CRecordStart.
    m_toolbarState = state;
    for (auto& [id, live] : m_live)
        live.thread->SetVerticalToolbarState(state);
}

bool CRecordThreads::ReadNote(CDiagnosticsRecordRow& row, CString& note) {
    CRecordItemThread* thread = LiveThread(row);
    if (!thread)
        return false;
    // Other records are answered from the cached text without a wait. A note record is asked for
    // its text, which can take up to 5 seconds and ends with the thread given up when no answer
    // comes.
    if (!thread->IsNoteRecord()) {
        note = thread->GetNote();
        return true;
    }
    RecordRequestPtr answer = Ask(row, RecordReadNoteMessage(), std::make_shared<CRecordRequest>(),
                                  CRecordItemThread::Route::PostToWindow, kRecordStepWait);
    if (!answer)
        return false;
    note = answer->note;
    return true;
}

// ---- messages from the threads ----

LRESULT CRecordThreads::COwnerWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        if (m_threads.HandleOwnerMessage(msg, wParam, lParam))
            return 0;
    } catch (...) {
        return 0; // nothing leaves a window procedure
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

bool CRecordThreads::HandleOwnerMessage(UINT msg, WPARAM wParam, LPARAM) {
    // The number is a record id only for the ready, failed and changed messages; the toolbar
    // message carries its state in the same place.
    const int recordId = static_cast<int>(wParam);
    switch (msg) {
    case WM_RECORD_READY:
        OnReady(recordId);
        return true;
    case WM_RECORD_START_FAILED:
        OnStartFailed(recordId);
        return true;
    case WM_RECORD_TOOLBAR_STATE:
        if (m_listener)
            m_listener->OnToolbarStateChanged(static_cast<int>(wParam));
        return true;
    case WM_RECORD_TAKE_FOCUS:
        if (m_listener)
            m_listener->OnTakeFocus();
        return true;
    case WM_RECORD_BATCH_NEXT:
        OnBatchNext();
        return true;
    case WM_RECORD_BATCH_EXPORT:
        OnBatchExport();
        return true;
    default:
        break;
    }
    // A registered message gets its number at run time, so it cannot be a case label above.
    if (msg == RecordChangedMessage()) {
        // A record thread's change reaches the document here, on the main thread.
        if (m_document)
            m_document->SetModifiedFlag(TRUE);
        if (CDiagnosticsRecordRow* row = FindRow(recordId); row && m_listener)
            m_listener->OnRecordChanged(*row);
        return true;
    }
    return false;
}

void CRecordThreads::OnReady(int recordId) {
    // The message was posted, so the record may have been closed or removed before it arrives;
    // both are looked up again by id.
    CDiagnosticsRecordRow* row = FindRow(recordId);
    CRecordItemThread* thread = row ? LiveThread(*row) : nullptr;
    if (!row || !thread)
        return;
    // While a batch runs, its own threads skip the groups and go straight to the export, so a
    // batch evicts none of the records the user has open.
    if (m_batch && thread->IsBatch()) {
        m_owner.PostMessage(WM_RECORD_BATCH_EXPORT, 0, 0);
        return;
    }
    if (m_listener)
        m_listener->OnRecordReady(*row);
    CRecordThreadGroup* group = GetThreadGroup(row->GetRecordDataType());
    if (!group)
        return;
    // With a limit of 5 and records 1 to 5 open, record 6 becoming ready gives back 1, which is
    // then saved and closed. Add returns a list of its own, so Evict may change the group during
    // the loop.
    for (int evicted : group->Add(recordId))
        Evict(evicted);
}

void CRecordThreads::OnStartFailed(int recordId) {
    CDiagnosticsRecordRow* row = FindRow(recordId);
    Live* live = FindLive(recordId);
    if (live) {
        // The thread told why; the user hears it from the main thread.
        for (const CString& text : live->thread->TakeStartFailure())
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        Drop(recordId); // it ends by itself
    }
    if (row && m_listener)
        m_listener->OnRecordStartFailed(*row);
    // A failed start uses up its turn in the batch. If the cursor stayed, OnBatchNext would start
    // the same row again and again.
    if (m_batch) {
        if (m_batchCursor < m_batchRows.size())
            ++m_batchCursor;
        m_owner.PostMessage(WM_RECORD_BATCH_NEXT, 0, 0);
    }
}

// ---- saving and closing ----

void CRecordThreads::Evict(int recordId) {
    Live* live = FindLive(recordId);
    if (!live || live->thread->GetState() != kRecordThreadReady)
        return; // a thread still starting only leaves its group
    // Record threads run at lowered priority; raising it here helps the save to finish within its
    // bound on a busy machine.
    live->thread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    // A false result has two meanings. With the entry gone, the thread was given up and nothing is
    // left to close; with the entry still there, the save itself failed and the control is closed
    // all the same.
    if (!SaveThread(recordId, kRecordStepWait) && !FindLive(recordId))
        return; // given up while saving
    CloseThread(recordId, false);
}

// The record thread only fills the request with its control's bytes; CommitSave then writes them
// to the document on this thread.
bool CRecordThreads::SaveThread(int recordId, DWORD timeout) {
    Live* live = FindLive(recordId);
    if (!live)
        return false;
    auto request = std::make_shared<CRecordRequest>();
    if (!live->thread->Submit(RecordSaveMessage(), request,
                              CRecordItemThread::Route::PostToThread)) {
        Abandon(recordId);
        return false;
    }
    if (!WaitAnswer(recordId, *request, timeout)) {
        // The request is taken back before Abandon, because Drop ends this side's hold on the
        // thread object.
        if (Live* still = FindLive(recordId))
            still->thread->Withdraw(request);
        Abandon(recordId);
        return false;
    }
    return CommitSave(recordId, *request);
}

// Returns true also when there was nothing to write, so false means that the control's state did
// not reach the document.
bool CRecordThreads::CommitSave(int recordId, const CRecordRequest& request) {
    if (FAILED(request.hr)) {
        // The record keeps its last saved data and its state; the thread
        // keeps it dirty for the next save.
        AfxMessageBox(request.errorText, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!request.saved || !m_document)
        return true; // nothing had changed
    kvcom::com_ptr<IStream> stream;
    if (!m_document->GetRecordItemStream(recordId, stream.put()) || !stream)
        return false;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER size{};
    size.QuadPart = request.bytes.size();
    ULONG written = 0;
    // SetSize comes first to cut off the old end: 200 new bytes over 500 old ones would otherwise
    // leave 300 stale bytes behind. For an empty state setting the size to 0 is the whole write.
    if (FAILED(stream->SetSize(size)) || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) ||
        (!request.bytes.empty() &&
         (FAILED(stream->Write(request.bytes.data(), static_cast<ULONG>(request.bytes.size()),
                               &written)) ||
          written != request.bytes.size()))) {
        if (Live* live = FindLive(recordId))
            live->thread->SetDirty(); // try again with the next save
        return false;
    }
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    // A record never stored keeps its state "new": the file does not hold it yet.
    CRecordItem* item = m_document->GetRecords().Find(recordId);
    if (!item || item->State != kRecordNew)
        m_document->SetRecordItemState(recordId, kRecordModified);
    m_document->SetModifiedFlag(TRUE);
    return true;
}

// The bytes of the answer are not looked at here, so a caller that wants the changes kept must use
// SaveThread first, as Evict does.
void CRecordThreads::CloseThread(int recordId, bool deleting) {
    Live* live = FindLive(recordId);
    if (!live)
        return;
    live->thread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    auto request = std::make_shared<CRecordRequest>();
    // Two bounds follow each other, one for the answer to the request and one for the thread's
    // end, so this can take 10 seconds at worst. Missing either gives the thread up.
    if (!live->thread->Submit(deleting ? WM_RECORD_DELETE : WM_RECORD_CLOSE, request,
                              CRecordItemThread::Route::SendToWindow, kRecordStepWait) ||
        !WaitForEnd(live->handle.get(), kRecordStepWait)) {
        Abandon(recordId);
        return;
    }
    Drop(recordId);
}

// Takes a record out of everything that names its thread: the row, the groups and m_live. It works
// for ended and running threads alike, and does nothing further when the id has no entry.
void CRecordThreads::Drop(int recordId) {
    if (CDiagnosticsRecordRow* row = FindRow(recordId))
        row->SetThread(nullptr);
    for (CRecordThreadGroup& group : m_groups)
        group.Remove(recordId);
    auto it = m_live.find(recordId);
    if (it == m_live.end())
        return;
    if (it->second.slot && it->second.slot->m_hWnd) {
        // Only a thread that is already gone has its slot destroyed on the spot.
        if (::WaitForSingleObject(it->second.handle.get(), 0) == WAIT_OBJECT_0)
            it->second.slot->DestroyWindow();
        else {
            // Windows of a thread still ending: out of the page until it has
            // ended, so that closing the page never waits for them.
            ::ShowWindow(it->second.slot->m_hWnd, SW_HIDE);
            ::SetParent(it->second.slot->m_hWnd, HWND_MESSAGE);
            // The handle moves along with the slot, because ReapAbandoned needs it to learn when
            // the thread has ended.
            m_abandonedSlots.push_back(
                Abandoned{std::move(it->second.handle), std::move(it->second.slot)});
        }
    }
    // Comes last, as it releases the owner's hold on the thread; a thread still running then
    // deletes its object itself.
    m_live.erase(it);
}

void CRecordThreads::Abandon(int recordId) {
    // Never terminated: a thread killed inside its control could leave the
    // process's heap or loader lock held. It is let go, told to close once
    // it answers again, and ends by itself.
    ++m_abandoned;
    // Posted, so that a hung thread cannot block the caller, and before Drop, after which the
    // window can no longer be asked for here.
    if (Live* live = FindLive(recordId))
        if (HWND window = live->thread->GetMessageWindow())
            ::PostMessage(window, WM_RECORD_CLOSE, 0, 0);
    Drop(recordId);
    if (CDiagnosticsRecordRow* row = FindRow(recordId)) {
        // The mark is set after Drop, so the listener sees a row without a thread. It stays until
        // StartThread succeeds for the row again.
        row->SetDead(true);
        if (m_listener)
            m_listener->OnRecordDead(*row);
    }
}

// Posts all saves, awaits them together, commits them one by one, and then either lowers the
// priorities again or closes the threads. The result speaks of the saves alone: a thread given up
// while closing does not turn it false. An unknown mode does nothing.
bool CRecordThreads::CloseAllRecordThreads(int mode) {
    if (mode != kSaveAndKeep && mode != kSaveAndClose && mode != kCloseWithoutSaving)
        return false;
    CWaitCursor wait;
    bool allSaved = true;
    std::vector<std::pair<int, RecordRequestPtr>> saves;
    for (auto& [id, live] : m_live) {
        // Threads that are not asked to save are raised too, since their closing has a deadline as
        // well.
        live.thread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
        if (mode == kCloseWithoutSaving || live.thread->GetState() != kRecordThreadReady)
            continue;
        auto request = std::make_shared<CRecordRequest>();
        if (live.thread->Submit(RecordSaveMessage(), request,
                                CRecordItemThread::Route::PostToThread))
            saves.emplace_back(id, request);
    }
    if (!saves.empty()) {
        // All saves under one deadline, however many threads there are.
        std::vector<CRecordWait> waits;
        // The entries can be used unchecked: nothing between the posting loop and this one removes
        // a thread from m_live.
        for (auto& [id, request] : saves)
            waits.push_back(CRecordWait{request->done.get(), FindLive(id)->handle.get()});
        // Ten threads take 15 seconds of waiting together at worst, where ten calls of SaveThread
        // could take 50.
        WaitForAllServingSent(waits, kRecordSaveAllWait);
        for (auto& [id, request] : saves) {
            if (::WaitForSingleObject(request->done.get(), 0) != WAIT_OBJECT_0) {
                if (Live* live = FindLive(id))
                    live->thread->Withdraw(request);
                Abandon(id); // hung in its save: the record stays as last saved
                allSaved = false;
                continue;
            }
            if (!CommitSave(id, *request))
                allSaved = false;
        }
    }
    // The ids are copied because Drop and Abandon erase entries, which would invalidate the
    // iterator of a loop over m_live itself.
    std::vector<int> ids;
    for (auto& [id, live] : m_live)
        ids.push_back(id);
    // The kept threads go back below normal priority, and those whose control is not visible to
    // the lowest.
    if (mode == kSaveAndKeep) {
        for (int id : ids)
            if (Live* live = FindLive(id))
                live->thread->SetThreadPriority(live->thread->IsControlVisible()
                                                    ? THREAD_PRIORITY_BELOW_NORMAL
                                                    : THREAD_PRIORITY_IDLE);
        return allSaved;
    }
    // Every thread is asked to close; their ends are awaited together.
    std::vector<int> closing;
    // The requests are sent one after the other, each with its own 5 seconds to be answered; only
    // the wait for the ends is shared.
    for (int id : ids) {
        Live* live = FindLive(id);
        auto request = std::make_shared<CRecordRequest>();
        if (live && live->thread->Submit(WM_RECORD_CLOSE, request,
                                         CRecordItemThread::Route::SendToWindow, kRecordStepWait))
            closing.push_back(id);
        else
            Abandon(id);
    }
    std::vector<CRecordWait> ends;
    for (int id : closing)
        if (Live* live = FindLive(id))
            ends.push_back(CRecordWait{live->handle.get(), nullptr});
    const std::vector<HANDLE> running = WaitForAllServingSent(ends, kRecordStepWait);
    for (int id : closing) {
        Live* live = FindLive(id);
        if (!live)
            continue;
        // A handle listed in running was not signalled in time, so its thread is given up. The
        // others have ended, and Drop can destroy their slots at once.
        if (std::find(running.begin(), running.end(), live->handle.get()) != running.end())
            Abandon(id);
        else
            Drop(id);
    }
    return allSaved;
}

// Only an open record can be deleted: it must stand in its group, where OnReady puts it, and have
// a thread that has not ended. An evicted record has to be opened again first.
bool CRecordThreads::CanDeleteRecord(const CDiagnosticsRecordRow& row) const {
    if (row.GetRecordDataType() == -1)
        return false;
    const int index = GetThreadGroupIndex(row.GetRecordDataType());
    if (index < 0 || !m_groups[static_cast<size_t>(index)].Contains(row.GetRecordId()))
        return false;
    CRecordItemThread* thread = LiveThread(row);
    return thread && thread->GetState() != kRecordThreadEnded;
}

bool CRecordThreads::DeleteRecord(CDiagnosticsRecordRow& row, bool ask) {
    if (!CanDeleteRecord(row))
        return false;
    if (ask && AfxMessageBox(IDS_DELETE_RECORD_PROMPT, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int recordId = row.GetRecordId();
    if (CRecordThreadGroup* group = GetThreadGroup(row.GetRecordDataType()))
        group->Remove(recordId);
    CloseThread(recordId, true); // given up when it does not end: the record goes all the same
    // A thread that answers late cannot bring the record back: its bytes stay in its own request,
    // and only CommitSave writes them to the document.
    if (m_document) {
        m_document->DeleteRecordItem(recordId);
        m_document->SetModifiedFlag(TRUE);
    }
    return true;
}

// ---- printing and export ----

RecordRequestPtr CRecordThreads::Ask(CDiagnosticsRecordRow& row, UINT msg, RecordRequestPtr request,
                                     CRecordItemThread::Route route, DWORD timeout, LPARAM lParam) {
    // One exchange with a record's thread. Null means that there is no thread or that it was given
    // up just now; a returned request was answered, but its hr may still hold a failure of the
    // control.
    CRecordItemThread* thread = LiveThread(row);
    if (!thread)
        return {};
    if (!thread->Submit(msg, request, route, timeout, lParam)) {
        Abandon(row.GetRecordId());
        return {};
    }
    // On the send route the answer is there when Submit returns; a posted request has to be
    // awaited on its event.
    if (route != CRecordItemThread::Route::SendToWindow &&
        !WaitAnswer(row.GetRecordId(), *request, timeout)) {
        // A request the thread has not taken yet is withdrawn, so that it does not start late on,
        // say, a page whose device context the caller has finished with.
        thread->Withdraw(request);
        Abandon(row.GetRecordId());
        return {};
    }
    return request;
}

bool CRecordThreads::WaitAnswer(int recordId, const CRecordRequest& request, DWORD timeout) {
    Live* live = FindLive(recordId);
    WaitForAllServingSent({CRecordWait{request.done.get(), live ? live->handle.get() : nullptr}},
                          timeout);
    // The event alone decides. The wait also returns when the thread ends, and an answer given
    // just before that end still counts.
    return ::WaitForSingleObject(request.done.get(), 0) == WAIT_OBJECT_0;
}

bool CRecordThreads::BeginPrint(CDiagnosticsRecordRow& row) {
    return Ask(row, WM_RECORD_BEGIN_PRINT, std::make_shared<CRecordRequest>(),
               CRecordItemThread::Route::PostToWindow, kRecordStepWait) != nullptr;
}

bool CRecordThreads::PrintPage(CDiagnosticsRecordRow& row, HDC dc, int page, int sectionFlag,
                               RECT& rect, bool& morePages, int& bottomReached) {
    auto request = std::make_shared<CRecordRequest>();
    request->dc = dc;
    request->page = page;
    request->sectionFlag = sectionFlag;
    request->rect = rect;
    request->morePages = morePages;
    request->bottomReached = bottomReached;
    // Each page is a request of its own: a thread that answers late writes
    // into its own request, never into the next page's.
    RecordRequestPtr answer = Ask(row, WM_RECORD_PRINT_PAGE, request,
                                  CRecordItemThread::Route::PostToWindow, kRecordStepWait);
    // Clearing morePages lets a caller that prints as long as it is true come to an end.
    if (!answer) {
        morePages = false; // finished, nothing printed
        return false;
    }
    if (FAILED(answer->hr) && !answer->errorText.IsEmpty())
        AfxMessageBox(answer->errorText, MB_OK | MB_ICONEXCLAMATION);
    morePages = answer->morePages;
    bottomReached = answer->bottomReached;
    return SUCCEEDED(answer->hr);
}

void CRecordThreads::EndPrint(CDiagnosticsRecordRow& row) {
    Ask(row, WM_RECORD_END_PRINT, std::make_shared<CRecordRequest>(),
        CRecordItemThread::Route::PostToWindow, kRecordStepWait);
}

bool CRecordThreads::GetExportFormats(CDiagnosticsRecordRow& row, VARIANT* formats) {
    // The caller's variant must come in empty, since VariantInit overwrites it without freeing
    // anything. On success the content is handed over and the caller has to clear it; on a later
    // failure it stays VT_EMPTY.
    if (!formats)
        return false;
    ::VariantInit(formats);
    RecordRequestPtr answer = Ask(row, WM_RECORD_EXPORT_FORMATS, std::make_shared<CRecordRequest>(),
                                  CRecordItemThread::Route::SendToWindow, kRecordStepWait);
    if (!answer || FAILED(answer->hr))
        return false;
    *formats = answer->data.release();
    return true;
}

bool CRecordThreads::Export(CDiagnosticsRecordRow& row, long format, VARIANT* data) {
    if (!data)
        return false;
    ::VariantInit(data);
    auto request = std::make_shared<CRecordRequest>();
    request->format = format;
    RecordRequestPtr answer = Ask(row, WM_RECORD_EXPORT, request,
                                  CRecordItemThread::Route::SendToWindow, kRecordStepWait);
    if (!answer || FAILED(answer->hr))
        return false;
    *data = answer->data.release();
    return true;
}

bool CRecordThreads::BeginExport(CDiagnosticsRecordRow& row) {
    RecordRequestPtr answer = Ask(row, WM_RECORD_BEGIN_EXPORT, std::make_shared<CRecordRequest>(),
                                  CRecordItemThread::Route::SendToWindow, kRecordStepWait);
    return answer && SUCCEEDED(answer->hr);
}

bool CRecordThreads::EndExport(CDiagnosticsRecordRow& row) {
    RecordRequestPtr answer = Ask(row, WM_RECORD_END_EXPORT, std::make_shared<CRecordRequest>(),
                                  CRecordItemThread::Route::SendToWindow, kRecordStepWait);
    return answer && SUCCEEDED(answer->hr);
}

// ---- batch export ----

void CRecordThreads::StartBatchExport(std::vector<CDiagnosticsRecordRow*> rows, HWND dialog) {
    // The batch is a chain of posted messages, one row at a time: one step finds or starts the
    // thread, the next exports and moves the cursor on. Between the steps the main thread gets
    // back to its message loop. The rows are held by pointer and must outlive the batch.
    m_batchDialog = dialog;
    m_exportItems.clear();
    m_batchRows = std::move(rows);
    m_batchRows.erase(std::remove(m_batchRows.begin(), m_batchRows.end(), nullptr),
                      m_batchRows.end());
    m_batchCursor = 0;
    m_batch = true;
    m_owner.PostMessage(WM_RECORD_BATCH_NEXT, 0, 0);
}

void CRecordThreads::OnBatchNext() {
    if (!m_batch)
        return;
    if (m_batchCursor >= m_batchRows.size()) {
        // Cleared before the dialog is told, so a batch message still in the queue finds nothing
        // to do.
        m_batch = false;
        if (m_batchDialog)
            ::PostMessage(m_batchDialog, WM_RECORD_BATCH_DONE, 0, 0);
        return;
    }
    CDiagnosticsRecordRow& row = *m_batchRows[m_batchCursor];
    // A thread that is already open serves the export too, without a second one being started.
    if (IsThreadAlive(row)) {
        m_owner.PostMessage(WM_RECORD_BATCH_EXPORT, 0, 0);
        return;
    }
    // A successful start posts nothing here: the chain goes on when the thread reports that it is
    // ready or has failed.
    if (!StartThread(row, m_hiddenParent, true)) {
        ++m_batchCursor;
        m_owner.PostMessage(WM_RECORD_BATCH_NEXT, 0, 0);
    }
}

void CRecordThreads::OnBatchExport() {
    if (!m_batch || m_batchCursor >= m_batchRows.size())
        return;
    CDiagnosticsRecordRow& row = *m_batchRows[m_batchCursor];
    // The result is not used: a row that gives nothing has no entry in m_exportItems, and the
    // batch goes on.
    ExportRow(row);
    // Looked up only now, because ExportRow may have given the thread up.
    if (CRecordItemThread* thread = LiveThread(row); thread && thread->IsBatch())
        CloseThread(row.GetRecordId(), false); // a thread the user opened stays
    ++m_batchCursor;
    m_owner.PostMessage(WM_RECORD_BATCH_NEXT, 0, 0);
}

bool CRecordThreads::ExportRow(CDiagnosticsRecordRow& row) {
    // Once BeginExport has succeeded, no return below skips EndExport, whatever the control
    // delivers. If the thread was given up in between, EndExport finds none and does nothing.
    if (!BeginExport(row))
        return false;
    bool exported = false;
    kvcom::unique_variant formats;
    if (GetExportFormats(row, formats.put()) && formats.get()->vt == (VT_ARRAY | VT_I4)) {
        const int kind = DecodeExportFormats(*formats.get());
        if (kind != 0) {
            kvcom::unique_variant data;
            if (Export(row, GetExportFormatForFileType(kind, FALSE), data.put())) {
                CExportItem item;
                item.recordType = row.GetRecordType();
                item.kind = kind;
                item.description = row.GetNote();
                const VARIANT& value = *data.get();
                // Kinds 1 to 3 come as wide text and are stored as ANSI. A null BSTR stands for an
                // empty string, so it still gives an item.
                if (kind >= 1 && kind <= 3 && value.vt == VT_BSTR) {
                    item.text = KvAnsiFromWide(value.bstrVal ? value.bstrVal : L"").GetString();
                    m_exportItems.push_back(std::move(item));
                    exported = true;
                } else if (kind == 6 && value.vt == VT_I4 && value.lVal) {
                    // For kind 6 the number is a global memory handle, and the block belongs to
                    // this side: it is freed whether or not a bitmap could be made from it.
                    HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(value.lVal));
                    if (const void* bits = ::GlobalLock(memory)) {
                        // GlobalSize tells the reader where the block ends; it can be somewhat
                        // more than was asked for at allocation.
                        exported = CreatePackedDib(bits, ::GlobalSize(memory), item.bitmap);
                        ::GlobalUnlock(memory);
                    }
                    ::GlobalFree(memory);
                    if (exported)
                        m_exportItems.push_back(std::move(item));
                }
            }
        }
    }
    EndExport(row);
    return exported;
}
