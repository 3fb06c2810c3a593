// The record list of the diagnostics tab: one grid row per record of the
// document, newest first, with the check column the e-mail takes its records
// from. Selecting a row opens the record's control on a thread of its own in
// the record frame after a short delay (the record threads), and the page's
// note control shows and edits the selected record's note. Every grid call
// is guarded: a grid that refuses ends the operation with its failure result.
#pragma once

#include "DiagnosticsRecordRow.h"
#include "RecordThreads.h"

#include "documents/DocumentPages.h"
#include "shell/MSFlexGrid.h"

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CKelvarinDocArchDoc;
struct INotepaneCtrl;

class CDiagnosticsInfo : public CMSFlexGrid, public CRecordThreadsListener {
public:
    static constexpr int kColumns = 8;
    static constexpr UINT kOpenDelayMs = 500;
    static constexpr UINT kReopenDelayMs = 10;
    static constexpr COLORREF kSelectionFocused = RGB(29, 67, 109);
    static constexpr COLORREF kSelectionUnfocused = RGB(0, 128, 255);

    CDiagnosticsInfo();
    ~CDiagnosticsInfo() override;

    // Binds the grid control id of page and sets the grid up; FALSE when the
    // grid cannot be bound or refuses.
    virtual BOOL Create(CWnd* page, UINT id, CKelvarinDocArchDoc* document);
    // Where the records' controls are shown; the record threads start here.
    void SetRecordParent(HWND parent);
    void SetNoteControl(INotepaneCtrl* notes);

    // Adds the record's row and sorts the list; the grid row written, or -1.
    virtual int AddRecordRow(int recordId, CRecordItemInfo* header);
    // Many records at once (an opened file's): the same rows, sorted once.
    void AddRecordRows(const std::vector<std::pair<int, CRecordItemInfo*>>& records);
    // The row shown in a grid row; null for the placeholder or none.
    virtual CDiagnosticsRecordRow* GetRowAt(long gridRow);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    bool HasRow(int recordId) const { return m_rows.count(recordId) != 0; }

    void SelectRow();
    void EnsureSelectedRowVisible();
    void SelectFirstRow();
    virtual void OpenSelectedRecord();
    long GetSelectedRow() const { return m_selectedRow; }
    bool IsBusy() const { return m_busy; }

    void CheckAllRecords(bool checked);
    int GetCheckedCount() const;

    virtual bool CanDeleteRecord();
    virtual bool DeleteSelectedRecord();
    virtual bool CloseAllRecordThreads(int mode);
    virtual void SetVerticalToolbarState(int state);

    void ShowRecordNotes(CDiagnosticsRecordRow* row);
    // The note control fired its change: the selected record takes its text.
    void OnNotesChanged();

    // The grid's events, forwarded by the page.
    void OnMouseDown(short button, short shift, long x, long y);
    void OnKeyDown(short* key, short shift);

    CKelvarinDocArchDoc* GetDocument() const { return m_pDocument; }

    // The pane height (pixels) that shows every row; 0 without a window.
    int GetListHeight();
    // Moves the grid into its pane; the note column takes what is left when
    // that is more than its own width, else both scroll bars are offered.
    void SizeToPane(const CRect& pane);
    // Column widths 3 to 7 and the selected row into values, and back (a
    // width of -1 keeps the column's and becomes the default in values).
    void SaveLayout(CDiagnosticsLayoutValues& values);
    void ApplyLayout(CDiagnosticsLayoutValues& values);
    // Fits the selected record's live control into the record frame again.
    void ShowSelectedControl();
    CRecordThreads* GetRecordThreads() const { return m_threads.get(); }

    // CRecordThreadsListener
    void OnRecordReady(CDiagnosticsRecordRow& row) override;
    void OnRecordStartFailed(CDiagnosticsRecordRow& row) override;
    void OnRecordDead(CDiagnosticsRecordRow& row) override;
    void OnToolbarStateChanged(int state) override;
    void OnTakeFocus() override;

private:
    bool InsertRecordRow(int recordId, CRecordItemInfo* header);
    void SortRows();
    void SetColumnHeader(long column, UINT stringId, long width);
    void SetColumnPicture(long column, UINT bitmapId);
    void WriteRow(long gridRow, const CDiagnosticsRecordRow& row);
    void ShowCheck(long gridRow, const CDiagnosticsRecordRow& row);
    // The grid keeps no empty picture: an unchecked row is written afresh.
    void WriteRowAgain(long gridRow, const CDiagnosticsRecordRow& row);
    void UpdateNoteCell(long gridRow, const CDiagnosticsRecordRow& row);
    long FindGridRow(int recordId);
    void ArmOpenTimer();
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnFocusMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);
    CDiagnosticsRecordRow* SelectedRecordRow() const;

    static int s_timerCounter;
    std::map<int, std::unique_ptr<CDiagnosticsRecordRow>> m_rows;
    CKelvarinDocArchDoc* m_pDocument = nullptr;
    CWnd* m_pPage = nullptr;
    kvcom::com_ptr<INotepaneCtrl> m_notes;
    CWnd m_hidden;
    CFont m_font;
    kvcom::com_ptr<IDispatch> m_checkPicture;
    std::map<UINT, kvcom::com_ptr<IDispatch>> m_kindPictures;
    std::unique_ptr<CRecordThreads> m_threads;
    int m_lastButton = 0;
    long m_openRow = -1;
    long m_selectedRow = -1;
    int m_selectedRecordId = -1;
    UINT_PTR m_timerId;
    bool m_busy = false;
};
