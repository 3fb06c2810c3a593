// The diagnostics tab of an event file, from template 160: from top to
// bottom the record list (grid 184), its splitter bar (1045), the frame the
// selected record's control is shown in (1112), the notes splitter (1046) and
// the notes pane: the banner (1113) and the note control (1130). Its layout
// and splitters are in DiagnosticsInfoPageLayout.cpp, its record transfers
// (clipboard, export, e-mail) in DiagnosticsInfoPageCommands.cpp.
#pragma once

#include "DiagnosticsBanner.h"
#include "DiagnosticsInfo.h"
#include "RecordControlFrame.h"
#include "ExportFolder.h"
#include "MemoDlg.h"
#include "RecordTransfer.h"

#include "documents/DocumentPages.h"
#include "frame/MainViewLinks.h"

#include "kvui/CDialog.h"

#include <memory>

class CKelvarinDocArchDoc;

class CDiagnosticsInfoPage : public CDialog,
                             public IDiagnosticsPage,
                             public IRecordListSink,
                             public IDiagnosticsLayoutSource {
public:
    explicit CDiagnosticsInfoPage(CKelvarinDocArchDoc* document);
    ~CDiagnosticsInfoPage() override;

    // Made as a child of parent (the view's tab control).
    BOOL CreatePage(CWnd* parent);
    // Lists the document's records not listed yet (an opened file's records
    // arrive after the page is made).
    void LoadRecords();
    CDiagnosticsInfo& GetList() { return m_list; }
    CWnd* GetRecordFrame() { return &m_frame; }
    INotepaneCtrl* GetNoteControl() const { return m_notes.get(); }
    CRecordTransfer& GetTransfer();
    // Where the last attachments were written (empty once released).
    const CExportFolder& GetAttachmentFolder() const { return m_attachments; }

    // IRecordListSink
    void OnRecordFiled(int recordId, CRecordItemInfo* header) override;
    bool SaveRecords() override;
    // The open records take the state and the banner follows it.
    void OnVerticalToolbarState(int state) override;

    // IDiagnosticsPage
    BOOL HasChildWindow() const override { return m_hWnd != nullptr; }
    // A record is checked: what the e-mail takes.
    BOOL HasRecords() const override { return m_list.m_hWnd && m_list.GetCheckedCount() > 0; }
    BOOL CanPaste() const override; // the copy test
    BOOL IsClipboardTextAvailable() const override { return FALSE; }
    BOOL CanExport() const override;
    BOOL CanExportSelection() const override;
    BOOL IsListFocused() const override;
    BOOL IsNoteMode() const override { return m_layout.notesVisible; }
    BOOL IsShowingRecordList() const override { return m_layout.listVisible; }
    void OnRecordSelected(BOOL memo) override; // TRUE: New Memo
    void ImportRecords() override;             // Import from File
    void ExportRecord() override;
    void CopyRecord() override;
    void CopyAllFrames() override;
    void PasteRecord() override;
    // The checked records exported behind the wait dialog and written as
    // files into a folder of their own.
    std::vector<CString> GetSelectedRecordNames() override;
    void ReleaseAttachments() override;
    CString GetNoteText() override;
    void SetPreviewFlag(BOOL) override {}
    // The selected record's print-out after the repair order: its notes,
    // then its own pages, through its thread.
    void PreparePrinting(CPrintInfo* info) override;
    BOOL PrintRecords(CDC* dc, CPrintInfo* info, const CRect& rest, BOOL pageEmpty) override;
    void EndPrinting() override;

    // The layout values the document stored, and what the page has now
    // (the list's column widths and selected row included).
    void SetLayout(const int values[8], const BOOL visible[2]) override;
    CDiagnosticsLayoutValues GetLayout() override;
    // The panes' rectangles from the client area and the layout values (the
    // pane heights as the rules bend them), then the windows moved there.
    void ComputeLayout();
    void ApplyLayout();
    const CRect& GetListSplitterRect() const { return m_listSplitter; }
    const CRect& GetNotesSplitterRect() const { return m_notesSplitter; }
    // The context menu's popup with its checks and enabling as they are now.
    // Loads menu 246 into menu; its popup 0, or null.
    CMenu* MakeContextMenu(CMenu& menu);
    BOOL CanDeleteRecord() const;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnGridMouseDown(short button, short shift, long x, long y);
    void OnGridKeyDown(short* key, short shift);
    void OnNoteDataChange();
    void MapLayoutMessages();
    void OnFirstLayout();
    LRESULT OnFirstLayoutMessage(WPARAM, LPARAM);
    LRESULT OnToggleListMessage(WPARAM, LPARAM);
    LRESULT OnToggleNotesMessage(WPARAM, LPARAM);
    LRESULT OnDeleteRecordMessage(WPARAM, LPARAM);
    LRESULT OnRightButtonDown(WPARAM, LPARAM);
    LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
    LRESULT OnLeftButtonDown(WPARAM, LPARAM);
    LRESULT OnLeftButtonUp(WPARAM, LPARAM);
    LRESULT OnSetFocusMessage(WPARAM, LPARAM);
    void OnToggleList();
    void OnToggleNotes();
    void OnAutoResize();
    void OnDeleteRecord();
    void OnNewMemoCommand();
    void OnCheckAll();
    void OnUncheckAll();
    void OnLoadRecordsCommand();
    int BannerWidth() const;
    void DrawTracker(int y);
    void EraseTracker();
    void SetFrameTracking(bool on);

    CKelvarinDocArchDoc* m_pDocument;
    CDiagnosticsInfo m_list;
    CRecordControlFrame m_frame;
    kvcom::com_ptr<INotepaneCtrl> m_notes;
    std::unique_ptr<CRecordTransfer> m_transfer;
    CExportFolder m_attachments;
    bool m_bPrinting = false;
    CWnd m_listBar;
    CWnd m_notesBar;
    CDiagnosticsBanner m_banner;
    CDiagnosticsLayoutValues m_layout;
    bool m_bLaidOut = false;
    int m_bannerWideWidth = 150;
    CRect m_listSplitter;
    CRect m_notesSplitter;
    CRect m_notesPane;
    CRect m_tracker;
    int m_tracking = 0;
    HCURSOR m_sizeCursor = nullptr;
    HCURSOR m_arrowCursor = nullptr;

    // Filing from the page (DiagnosticsInfoPageCommands.cpp): New Memo and
    // the memo dialog's request to file its note (1137).
    void OnNewMemo();
    LRESULT OnFileMemo(WPARAM, LPARAM);
    std::unique_ptr<CNotepaneDlg> m_memo;
};
