// A user-interface thread that shows one record of the diagnostics tab: it
// creates the record's control by its ProgID under a window of the main
// thread, loads it from a private copy of the record's data, and prints,
// exports and saves it when the main thread asks through its hidden
// "MsgWnd" window or its thread messages. The thread never touches the
// document: saved data, changes and failures go back to the main thread,
// which stores them and tells the user.
#pragma once

#include "RecordRequest.h"

#include "kvui/COleAdviseSink.h"
#include "kvui/kvui.h"

#include "kvcom/ComPtr.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct IDiagnosticPrint;
struct IDiagnosticExport;
struct IVerticalToolbar;
namespace kvatl {
class SimpleEventSink;
}

// Thread states.
enum RecordThreadState {
    kRecordThreadConstructed = 0,
    kRecordThreadOleReady = 1,
    kRecordThreadStreamOpen = 2,
    kRecordThreadControlMade = 3,
    kRecordThreadLoaded = 4,
    kRecordThreadReady = 5,
    kRecordThreadSaving = 7,
    kRecordThreadEnded = 8,
};

// What a record thread is started with; the main thread fills it.
struct CRecordStart {
    HWND parent = nullptr; // the window the control fills
    HWND owner = nullptr;  // receives ready, failure, change and toolbar messages
    int recordId = -1;
    CString progId;
    bool hasData = false; // false: the record's stream could not be opened
    std::string data;     // a copy of the record's stream
    bool batch = false;   // started for a batch export: never shown
    int toolbarState = 2;
};

class CRecordItemThread;

// The owner's hold on a record thread: dropping it leaves the object to the
// thread when the thread still runs (the thread deletes it at its end).
struct CRecordThreadRelease {
    void operator()(CRecordItemThread* thread) const noexcept;
};
using RecordThreadPtr = std::unique_ptr<CRecordItemThread, CRecordThreadRelease>;

class CRecordMessageWnd : public CWnd {
public:
    explicit CRecordMessageWnd(CRecordItemThread& thread) : m_thread(thread) {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CRecordItemThread& m_thread;
};

class CRecordItemThread : public CWinThread {
public:
    // How a request reaches the thread.
    enum class Route { PostToWindow, SendToWindow, PostToThread };

    // Creates the thread suspended, lowers its priority and resumes it;
    // null when the thread cannot be created. thread handle: a duplicate the
    // caller owns, to wait on the thread's end.
    static RecordThreadPtr Start(CRecordStart start, kvcom::unique_handle& threadHandle);

    // ---- main thread ----
    int GetState() const noexcept { return m_state.load(); }
    int GetRecordId() const noexcept { return m_start.recordId; }
    const CString& GetProgId() const noexcept { return m_start.progId; }
    bool IsBatch() const noexcept { return m_start.batch; }
    bool IsNoteRecord() const;
    HWND GetMessageWindow() const noexcept { return m_msgHwnd.load(); }
    bool IsControlVisible() const;
    // The cached note text.
    CString GetNote() const;
    // A new note for the record: FALSE when it equals the cached one;
    // otherwise cached, the record marked dirty and the owner told.
    bool SedAdaze(const CString& text);
    // The record changed: it is saved on the next request; the owner is told.
    void SetDirty();
    bool IsDirty() const noexcept { return m_dirty.load(); }
    // The message boxes the failed start leaves to the main thread, in order.
    std::vector<CString> TakeStartFailure();

    // Queues a request and posts or sends msg with its number. Post routes
    // return at once (false when the message could not be posted); the send
    // route waits up to timeout and fails when the thread does not answer.
    bool Submit(UINT msg, const RecordRequestPtr& request, Route route, DWORD timeout = 0,
                LPARAM lParam = 0);
    // Forgets a request the thread has not taken (after a time-out).
    void Withdraw(const RecordRequestPtr& request);
    // Mirrors the main window's toolbar state into the control (posted).
    void SetVerticalToolbarState(int state);

    // ---- record thread ----
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The last of the owner and the thread to let go deletes the object.
    void Delete() override;
    void ReleaseFromOwner() noexcept;

    ~CRecordItemThread() override;

private:
    explicit CRecordItemThread(CRecordStart start);

    bool StartFailed(std::vector<CString> messages);
    bool CreateRecordControl();
    // WM_SHOWWINDOW as a thread message: request number (0 none), show flag.
    void OnShowMessage(WPARAM number, LPARAM show);
    void OnSaveMessage(WPARAM number, LPARAM);
    void Save(CRecordRequest& request);
    void PrintPage(CRecordRequest& request);
    void Export(UINT msg, CRecordRequest& request);
    void TearDown();
    void Close(bool deleted);
    CString ReportError(HRESULT hr) const;
    RecordRequestPtr Take(WPARAM number);
    void CacheNote();
    void FitControl();

    CRecordStart m_start;
    std::atomic<int> m_state{kRecordThreadConstructed};
    std::atomic<bool> m_dirty{false};
    std::atomic<HWND> m_msgHwnd{nullptr};
    std::atomic<HWND> m_controlHwnd{nullptr};
    std::atomic<int> m_handoff{0};

    mutable std::mutex m_lock; // the state shared with the main thread below
    CString m_note;
    std::vector<CString> m_failure;
    std::map<UINT, RecordRequestPtr> m_mailbox;
    UINT m_nextRequest = 1;

    // Only on the record thread.
    CRecordMessageWnd m_msgWnd{*this};
    CWnd m_controlWnd;
    kvcom::com_ptr<IStream> m_stream;
    kvcom::com_ptr<IUnknown> m_control;
    kvcom::com_ptr<IDiagnosticPrint> m_print;
    kvcom::com_ptr<IDiagnosticExport> m_export;
    kvcom::com_ptr<IVerticalToolbar> m_toolbar;
    COleAdviseSink m_adviseSink;
    std::unique_ptr<kvatl::SimpleEventSink> m_toolbarSink;
    bool m_errorInfo = false;
    bool m_oleInitialized = false;
    bool m_tornDown = false;
    bool m_cancelled = false; // set before the thread runs: it ends at once
};

// The program's own record controls and the OBD control may show records;
// every other ProgID an exchanged file names is refused.
bool IsAllowedRecordControl(const CString& progId);
