// The record list's control threads: opening a record's control on a thread
// of its own, the seven thread groups with their eviction, saving and
// closing them all, deleting a record, and relaying printing and export to a
// record's thread, one record or a batch of checked ones. Every wait on a
// record thread is bounded; a thread that does not answer is given up (its
// row marked dead, its record as last saved) and left to end by itself. Only
// this main-thread object touches the document.
#pragma once

#include "DiagnosticsRecordRow.h"
#include "RecordItemThread.h"
#include "RecordThreadGroup.h"

#include "kvui/kvui.h"

#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"

#include <array>
#include <memory>
#include <map>
#include <string>
#include <vector>

class CKelvarinDocArchDoc;
struct IDiagnosticPrint;

// What the record list hears from its threads (all on the main thread).
class CRecordThreadsListener {
public:
    virtual ~CRecordThreadsListener() = default;
    virtual void OnRecordReady(CDiagnosticsRecordRow&) {}
    virtual void OnRecordStartFailed(CDiagnosticsRecordRow&) {}
    virtual void OnRecordChanged(CDiagnosticsRecordRow&) {}
    virtual void OnRecordDead(CDiagnosticsRecordRow&) {}
    virtual void OnToolbarStateChanged(int) {}
    virtual void OnTakeFocus() {}
};

// One exported record of a batch.
struct CExportItem {
    CString recordType;
    int kind = 0;             // 1 text, 2 tab-separated, 3 comma-separated, 6 bitmap
    std::string text;         // kinds 1 to 3, in the system code page
    std::vector<BYTE> bitmap; // kind 6, a packed device-independent bitmap
    CString description;      // the record's note
};

class CRecordThreads {
public:
    static constexpr int kGroups = 7;
    enum CloseMode { kSaveAndKeep = 2, kSaveAndClose = 3, kCloseWithoutSaving = 4 };

    // parent: where record controls are shown; hidden parent: where a batch
    // export's controls live unseen. Groups take 5 records on the NT family, else 1.
    CRecordThreads(CKelvarinDocArchDoc* document, HWND parent, HWND hiddenParent,
                   CRecordThreadsListener* listener = nullptr);
    ~CRecordThreads();
    CRecordThreads(const CRecordThreads&) = delete;
    CRecordThreads& operator=(const CRecordThreads&) = delete;

    // The window the threads post to; null when it could not be made.
    HWND GetOwnerWindow() const { return m_owner.m_hWnd; }
    void SetGroupLimit(unsigned limit);
    void SetToolbarState(int state) { m_toolbarState = state; }

    // The rows whose records the threads show (owned by the list).
    void AddRow(CDiagnosticsRecordRow* row);
    void RemoveRow(int recordId);
    CDiagnosticsRecordRow* FindRow(int recordId) const;

    // The group of a record data type: 0, 1, 2, 4, 5 -> 0; 3 -> 1; 8 -> 2;
    // 6 -> 3; 7 -> 4; 9 -> 6; -1 for none.
    static int GetThreadGroupIndex(int recordDataType);
    CRecordThreadGroup* GetThreadGroup(int recordDataType);

    // Shows the record's live control (moving it to its group's recent end)
    // or starts a thread for it. False when no thread could be started.
    bool OpenRecord(CDiagnosticsRecordRow& row);
    // Has a thread that has not ended; an ended one is dropped.
    bool IsThreadAlive(CDiagnosticsRecordRow& row);
    void ShowControl(CDiagnosticsRecordRow& row, bool show);
    void HideAllControls();
    void SetVerticalToolbarState(int state);
    // The record's note: for a note record read again from its control on
    // its thread, else the thread's cached note; false without a thread.
    bool ReadNote(CDiagnosticsRecordRow& row, CString& note);

    // 2 saves every record and keeps the threads, 3 saves and closes them,
    // 4 closes them without saving. False when a record could not be saved.
    bool CloseAllRecordThreads(int mode);
    // The record's control is live (so its record may be deleted).
    bool CanDeleteRecord(const CDiagnosticsRecordRow& row) const;
    // Asks 62293 when asked to, closes the record's thread and deletes the
    // record from the document; false when nothing was deleted.
    bool DeleteRecord(CDiagnosticsRecordRow& row, bool ask = true);

    // Printing one record's result section (the device context's own
    // coordinates). A step that times out prints nothing and ends the record.
    bool BeginPrint(CDiagnosticsRecordRow& row);
    bool PrintPage(CDiagnosticsRecordRow& row, HDC dc, int page, int sectionFlag, RECT& rect,
                   bool& morePages, int& bottomReached);
    void EndPrint(CDiagnosticsRecordRow& row);

    // The whole print-out of the selected record (row may be null): with the
    // setting "Print Diagnostic Notes" on and a note, the notes under
    // "Record Notes" through the page's note control, then the record's
    // pages under "Diagnostic Result", in the context's MM_TWIPS. False when
    // the note control fails.
    bool BeginPrintSections(CDiagnosticsRecordRow* row, IDiagnosticPrint* notePrinter,
                            bool noteHasText);
    bool PrintPageSections(CDC* dc, CDiagnosticsRecordRow* row, int page, int sectionFlag,
                           RECT& rect, bool& morePages, int& bottomReached);
    void EndPrintSections(CDiagnosticsRecordRow* row);

    // Export relay to the record's thread: false when there is no thread or
    // it did not answer in time (the row is then given up).
    bool GetExportFormats(CDiagnosticsRecordRow& row, VARIANT* formats);
    bool Export(CDiagnosticsRecordRow& row, long format, VARIANT* data);
    bool BeginExport(CDiagnosticsRecordRow& row);
    bool EndExport(CDiagnosticsRecordRow& row);

    // Exports every given row in turn (each row's live thread, or a thread
    // started unseen for it) and posts 1161 to the dialog at the end.
    void StartBatchExport(std::vector<CDiagnosticsRecordRow*> rows, HWND dialog);
    bool IsBatchRunning() const { return m_batch; }
    const std::vector<CExportItem>& GetExportItems() const { return m_exportItems; }

    // Threads given up so far (for the list and for tests).
    size_t GetAbandonedCount() const { return m_abandoned; }

private:
    struct Live {
        RecordThreadPtr thread;
        kvcom::unique_handle handle;
        // The main thread's window the record thread's windows live in: a
        // thread that hangs takes it along out of the page, so that closing
        // the page never waits for the hung thread's windows.
        std::unique_ptr<CWnd> slot;
    };
    struct Abandoned {
        kvcom::unique_handle handle;
        std::unique_ptr<CWnd> slot;
    };

    class COwnerWnd : public CWnd {
    public:
        explicit COwnerWnd(CRecordThreads& threads) : m_threads(threads) {}
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    private:
        CRecordThreads& m_threads;
    };

    bool HandleOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnReady(int recordId);
    void OnStartFailed(int recordId);
    void OnBatchNext();
    void OnBatchExport();

    bool StartThread(CDiagnosticsRecordRow& row, HWND parent, bool batch);
    Live* FindLive(int recordId);
    CRecordItemThread* LiveThread(const CDiagnosticsRecordRow& row) const;
    void Evict(int recordId);
    // Asks the thread to save and waits; the saved data is stored. False when
    // the save failed or did not finish in time (the thread is then given up).
    bool SaveThread(int recordId, DWORD timeout);
    bool CommitSave(int recordId, const CRecordRequest& request);
    // Sends 1140 (or 1141) and waits for the thread's end; gives it up otherwise.
    void CloseThread(int recordId, bool deleting);
    // Lets go of a thread that answers no more: never terminated, its row dead.
    void Abandon(int recordId);
    void Drop(int recordId);
    void ShowSlot(Live& live, bool show);
    void ReapAbandoned(bool final);
    // A request answered within timeout; the thread is given up otherwise.
    RecordRequestPtr Ask(CDiagnosticsRecordRow& row, UINT msg, RecordRequestPtr request,
                         CRecordItemThread::Route route, DWORD timeout, LPARAM lParam = 0);
    bool ExportRow(CDiagnosticsRecordRow& row);
    // The request's answer within timeout (false also when the thread ended).
    bool WaitAnswer(int recordId, const CRecordRequest& request, DWORD timeout);

    CKelvarinDocArchDoc* m_document;
    HWND m_parent;
    HWND m_hiddenParent;
    CRecordThreadsListener* m_listener;
    COwnerWnd m_owner{*this};
    std::array<CRecordThreadGroup, kGroups> m_groups;
    std::map<int, CDiagnosticsRecordRow*> m_rows;
    std::map<int, Live> m_live;
    std::vector<Abandoned> m_abandonedSlots;
    int m_toolbarState = 2;
    size_t m_abandoned = 0;

    HWND m_batchDialog = nullptr;
    bool m_batch = false;
    std::vector<CDiagnosticsRecordRow*> m_batchRows;
    size_t m_batchCursor = 0;
    std::vector<CExportItem> m_exportItems;
    kvcom::com_ptr<IDiagnosticPrint> m_notePrinter;
};

// One awaited answer: its event, and the handle of the thread that should
// set it (its end means no answer will come).
struct CRecordWait {
    HANDLE answer;
    HANDLE thread;
};
// Waits up to timeout for every answer (any number of them, in batches the
// system can wait on, all under one deadline) while answering messages other
// threads send to this one; an answer whose thread has ended is waited for
// no more. The events still unset come back.
std::vector<HANDLE> WaitForAllServingSent(const std::vector<CRecordWait>& waits, DWORD timeout);
