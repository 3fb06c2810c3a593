// Import from File of the diagnostics page: the program's open dialog with
// its preview picks a file, the file's importer makes the control that holds
// its record, and the Add Record dialog ("Import from File") decides where
// the record is filed. Kept apart from the page so that the road can be
// driven without the page's record list.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CAddRecordDlg;
class CDataImporter;
class CImporterBase;
class CKelvarinDocArchDoc;

class CDiagnosticsImport {
public:
    // page: owner of the dialogs and parent of the importer's controls.
    explicit CDiagnosticsImport(CWnd* page) : m_page(page) {}
    virtual ~CDiagnosticsImport() = default;

    // The whole command. TRUE when a record was filed.
    BOOL ImportFromFile();
    // The file the dialog chose, with the importer it selected. TRUE when a
    // record was filed; a file that cannot be imported is reported (62361,
    // 62362), a cancelled Add Record files nothing.
    BOOL ImportChosenFile(CDataImporter& importer, CImporterBase* chosen);
    // A record's control made elsewhere (a pasted picture) through Add
    // Record with the caption string; TRUE when it was filed.
    BOOL FileControl(IUnknown* control, UINT captionId);

protected:
    virtual INT_PTR RunAddRecord(CAddRecordDlg& dlg);
    // Where the record goes after Add Record (the main frame's filing).
    virtual BOOL FileRecord(IUnknown* control, const CString& notes, CKelvarinDocArchDoc* doc);
    virtual CKelvarinDocArchDoc* TargetDocument() const;

private:
    BOOL FillAndRunAddRecord(IUnknown* control, CAddRecordDlg& dlg, UINT captionId);

    CWnd* m_page;
};
