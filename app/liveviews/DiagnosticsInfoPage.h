// The diagnostics tab of an event file as far as its record list goes: the
// list (grid 184), the frame the selected record's control is shown in
// (1112) and the note control (1130), from template 160. The splitters,
// banner and menus of the full page are not part of it yet; its record
// transfers (clipboard, export, e-mail) are in DiagnosticsInfoPageCommands.cpp.
#pragma once

#include "DiagnosticsInfo.h"
#include "ExportFolder.h"
#include "RecordTransfer.h"

#include "documents/DocumentPages.h"
#include "mainview/MainViewLinks.h"

#include "kvui/CDialog.h"

#include <memory>

class CKelvarinDocArchDoc;

class CDiagnosticsInfoPage : public CDialog, public IDiagnosticsPage, public IRecordListSink {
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

    // IDiagnosticsPage
    BOOL HasChildWindow() const override { return m_hWnd != nullptr; }
    // A record is checked: what the e-mail takes.
    BOOL HasRecords() const override { return m_list.m_hWnd && m_list.GetCheckedCount() > 0; }
    BOOL CanPaste() const override; // the copy test
    BOOL IsClipboardTextAvailable() const override { return FALSE; }
    BOOL CanExport() const override;
    BOOL CanExportSelection() const override;
    BOOL IsListFocused() const override;
    BOOL IsNoteMode() const override { return FALSE; }
    BOOL IsShowingRecordList() const override { return TRUE; }
    void OnRecordSelected(BOOL) override {}
    void ImportRecords() override {}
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

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnGridMouseDown(short button, short shift, long x, long y);
    void OnGridKeyDown(short* key, short shift);
    void OnNoteDataChange();
    void Layout(int cx, int cy);

    CKelvarinDocArchDoc* m_pDocument;
    CDiagnosticsInfo m_list;
    CWnd m_frame;
    kvcom::com_ptr<INotepaneCtrl> m_notes;
    std::unique_ptr<CRecordTransfer> m_transfer;
    CExportFolder m_attachments;
    bool m_bPrinting = false;
};
