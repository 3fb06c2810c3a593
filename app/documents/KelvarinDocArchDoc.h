// The base of every document that holds a repair order: its sections, its
// records under the record lock, the pages of its tabbed view, and the save
// roads of event files (the plain one and the repair-order one).
#pragma once

#include "DocumentPages.h"
#include "EventStorage.h"

#include "kvui/CWinThread.h"

#include <vector>

class CKelvarinDocArchDoc : public CDocument {
public:
    CKelvarinDocArchDoc();
    ~CKelvarinDocArchDoc() override;

    // The pages of the document's tabbed view.
    CROViewerPageTab* GetROViewerPage() { return &m_roViewer; }
    CDiagnosticsPage* GetDiagnosticsPage() { return &m_diagnostics; }
    void SetVerticalToolbarState(int state) {
        m_verticalToolbarState = state;
        m_diagnostics.SetVerticalToolbarState(state);
    }
    int GetVerticalToolbarState() const { return m_verticalToolbarState; }
    // The main tabbed view of the document (its first view).
    CView* GetKelvarinView() const;
    CFrameWnd* GetFirstFrame() const;
    // A shop-management system's repair order: its tab and lists show its file name.
    virtual bool IsShopMgtDocument() const { return false; }

    BOOL OnNewDocument() override;
    // Called by the derived documents after they wrote the file.
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    // path null or empty asks for a name on the road the settings choose.
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
    void OnFileSave() override;
    void OnFileSaveAs() override;

    // Records. The base takes no lock; the derived documents call these
    // under RecordLock.
    virtual int AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream);
    virtual bool DeleteRecordItem(int id);
    virtual void CommitROViewer() { m_roViewer.CommitEdits(); }
    virtual bool SetRecordItemDescription(int id, const CString& text);
    virtual bool GetRecordItemStream(int id, IStream** stream);
    virtual bool RewindRecordItemStream(int id);
    void ResetRecordIterator() { m_records.Reset(); }
    bool HasNextRecordItem() const { return m_records.HasNext(); }
    bool GetNextRecordItem(int& id, CRecordItemInfo*& header);
    bool SetRecordItemState(int id, int state);
    CRecordItemList& GetRecords() { return m_records; }

    // Sections (owned by the document).
    virtual bool GetSections(std::vector<CROWInfo*>& sections);
    CROWInfoArray& GetSections() { return m_sections; }
    virtual CROWInfo* FindSection(int type) const;
    virtual bool SaveSectionDefaults();
    virtual bool SelectTechnician();
    virtual CString GetCustomerEmail() { return CString(); }
    virtual CString GetCustomerDescription();
    virtual CString GetVehicleDescription();

    void UpdateTitle();
    CString GetDefaultFileName() const;
    CString GetFileNameFromRONumber() const;
    bool GetVehicleFields(CString& year, CString& make, CString& model, CString& bodyStyle,
                          CString& engine) const;
    // The first five items of the Vehicle section (those that exist); FALSE
    // without a Vehicle section.
    BOOL SetVehicleFields(const CString& year, const CString& make, const CString& model,
                          const CString& bodyStyle, const CString& engine);
    CString GetSectionItemValue(int type, const CString& caption) const;
    CString GetVehicleYearMakeModel() const;

    const CString& GetDefaultTitle() const { return m_defaultTitle; }
    BOOL IsNew() const { return m_bIsNew; }
    BOOL SaveFailed() const { return m_bSaveFailed; }

    int m_nLayout = 1; // while 0 the tabbed view ignores WM_SIZE
    BOOL m_bFrameActive = FALSE;

protected:
    // The name dialogs of the two save roads; TRUE with the chosen path.
    // Replaceable so a test can answer them.
    virtual BOOL AskPlainSaveName(CString& name, UINT titleId);
    virtual BOOL AskRepairOrderSaveName(CString& name, UINT titleId, int protectedEnd);
    // The "Select User" dialog over the technician's three fields; TRUE
    // with the chosen user's fields.
    virtual BOOL ChooseTechnician(CString& lastName, CString& firstName, CString& userId);

    // The event-file road every document over a CEventStorage takes
    // (EventFileRoad.cpp): the file is held while the document is open,
    // records are read from it on demand and a save writes a temporary file
    // that then replaces the target.
    // Records, sections and layout of the file; nothing changes on failure.
    // A file from before the DezaveDire and Tech Notes sections gets copies
    // of the document's own (empty) ones.
    bool LoadEventFileContent(CEventStorage& storage, LPCTSTR path, CDocumentPersistence& layout);
    // The view's pending edits, the diagnostics panes and the selected tab.
    void CollectEventFileLayout(CDocumentPersistence& layout);
    static void CopyDiagnosticsLayout(const CDocumentPersistence& layout, int values[8],
                                      BOOL visible[2]);
    // Writes and holds the file again; the modified flag is cleared.
    BOOL WriteEventFileWith(CEventStorage& storage, LPCTSTR path,
                            const CDocumentPersistence& layout, int docType,
                            const CServiceInfo* serviceInfo);
    // The record operations over the storage, each under the record lock.
    int AddStoredRecordItem(CEventStorage& storage, CRecordItemInfo& header,
                            kvcom::com_ptr<IStream>& stream);
    bool DeleteStoredRecordItem(CEventStorage& storage, int id);
    bool GetStoredRecordItemStream(CEventStorage& storage, int id, IStream** stream);
    // The sections as the tabbed view reads them, kept in store.
    std::vector<const ROWSection*> BuildSectionView(std::vector<ROWSection>& store) const;

    CROWInfoArray m_sections;
    CMutex m_recordMutex;
    CRecordItemList m_records;
    CString m_defaultTitle;
    BOOL m_bIsNew = FALSE;
    BOOL m_bSaveFailed = FALSE;

private:
    int m_verticalToolbarState = 2;
    CROViewerPageTab m_roViewer;
    CDiagnosticsPage m_diagnostics;
};

// Holds a document's record lock for a scope (infinite wait).
class CRecordLock {
public:
    explicit CRecordLock(CMutex& mutex) : m_lock(&mutex, TRUE) {}

private:
    CSingleLock m_lock;
};
