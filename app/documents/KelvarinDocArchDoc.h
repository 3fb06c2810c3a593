// Documents of the main tabbed view: the base of event files and of the
// partners' shop-management documents, and the event file document.
#pragma once

#include "DocumentPages.h"
#include "EventStorage.h"

class CKelvarinDocArchDoc : public CDocument {
public:
    CKelvarinDocArchDoc() = default;
    CROViewerPageTab* GetROViewerPage() { return &m_roViewer; }
    CDiagnosticsPage* GetDiagnosticsPage() { return &m_diagnostics; }
    void CommitROViewer() { m_roViewer.CommitEdits(); }
    void SetVerticalToolbarState(int state) { m_verticalToolbarState = state; }
    int GetVerticalToolbarState() const { return m_verticalToolbarState; }
    // The main tabbed view of the document (its first view).
    CView* GetKelvarinView() const;

    int m_nLayout = 1; // while 0 the tabbed view ignores WM_SIZE
    BOOL m_bFrameActive = FALSE;

private:
    int m_verticalToolbarState = 2;
    CROViewerPageTab m_roViewer;
    CDiagnosticsPage m_diagnostics;
};

// An event file (".evn"). Listed among the application's open event files
// under its normalised full path while it is open. Its sections, records and
// layout are read from the file and written back by a save through its
// storage; the file stays held while the document is open.
class CKvFileDocument : public CKelvarinDocArchDoc {
public:
    CKvFileDocument();
    ~CKvFileDocument() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    const CString& GetFileKey() const { return m_fileKey; }

    CEventStorage& GetStorage() { return m_storage; }
    CRecordItemList& GetRecords() { return m_records; }
    CROWInfoArray& GetSections() { return m_sections; }
    CDocumentPersistence& GetLayout() { return m_layout; }

private:
    void ForgetKey();
    void SetFileKey(LPCTSTR path);
    bool LoadFile(LPCTSTR path);
    void ShowSectionsOnPage();
    void TakeSectionsFromPage();
    CString m_fileKey;
    CEventStorage m_storage;
    CRecordItemList m_records;
    CROWInfoArray m_sections;
    CDocumentPersistence m_layout;
};
