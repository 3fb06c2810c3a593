// The diagnostics page's record transfers: the selected record (or, with the
// focus in the notes, the notes) copied to the clipboard in every format its
// control offers, all frames of a recorded snapshot, a clipboard picture
// pasted as a new image record, the record exported into a chosen file or a
// temporary one, and the checked records written as e-mail attachments. The
// record's content always comes from its control on its own thread, through
// the record list's export relay.
#pragma once

#include "kvui/kvui.h"

#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

class CDiagnosticsInfo;
class CDiagnosticsRecordRow;
class CExportFolder;
class COleDataSource;
struct CExportItem;

class CRecordTransfer {
public:
    // page: owner of the messages and the hidden picture control; notes: the
    // note control's window (may be null).
    CRecordTransfer(CWnd* page, CDiagnosticsInfo& list, HWND notes);
    virtual ~CRecordTransfer() = default;
    CRecordTransfer(const CRecordTransfer&) = delete;
    CRecordTransfer& operator=(const CRecordTransfer&) = delete;

    // The notes pane is shown and the focus is inside the note control.
    bool IsNoteFocused() const;

    // FALSE when nothing went to the clipboard (it is then left empty).
    BOOL Copy();
    BOOL CopyAllFrames();
    BOOL CanCopy();
    BOOL CanCopyAllFrames();
    BOOL CanExport();
    BOOL CanPaste() const;
    // A clipboard picture filed as a new image record through Add Record.
    BOOL Paste();

    // Through the export dialog.
    void ExportRecord();
    BOOL ExportRecordToFile(const CString& path, int fileType, BOOL allFrames);
    // "Result.<ext>" in folder (made fresh when it has no path yet).
    BOOL ExportRecordToTempFile(CExportFolder& folder, CString& path);

    // The checked records exported in turn; 1161 goes to dialog at the end.
    BOOL StartBatchExport(HWND dialog);
    // Every export item of the batch written into folder (made fresh when it
    // has no path yet); the paths of the files written.
    std::vector<CString> WriteExportedRecordFiles(CExportFolder& folder);
    BOOL WriteExportItem(const CExportItem& item, CExportFolder& folder, CString& path);

protected:
    // The export dialog chose a path, a file type and the frames; FALSE when
    // cancelled or the formats give no file type.
    virtual BOOL ChooseExportFile(const VARIANT& formats, CString& path, int& fileType,
                                  BOOL& allFrames);
    // Add Record over the pasted picture control.
    virtual BOOL FilePastedControl(IUnknown* control);

private:
    CDiagnosticsRecordRow* SelectedRow() const;
    bool ReadFormats(CDiagnosticsRecordRow& row, VARIANT* formats);
    bool ExportText(CDiagnosticsRecordRow& row, long format, std::string& text);
    bool FillFromRecord(COleDataSource* source, CDiagnosticsRecordRow& row);
    bool FillAllFrames(COleDataSource* source, CDiagnosticsRecordRow& row);
    BOOL CopyNotes();
    // Opens the file (62470), then asks for its text (62471 without).
    BOOL WriteTextFile(const CString& path, const std::function<bool(std::string&)>& produce);

    CWnd* m_page;
    CDiagnosticsInfo& m_list;
    HWND m_notes;
};
