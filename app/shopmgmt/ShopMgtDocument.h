// The shop-management document bases: an event file that belongs to one
// partner RO. The application lists an open one under its RO number and,
// once it has a file, under the file's normalised path, so the browsers and
// File > Open both find it.
//
// CShopMgtDocument is the document both partners share: its RO viewer
// sections are filled from the partner's RO through the running RO browser
// and kept current while it is open; saving writes the event file under the
// RO number in the shop-management directory and points the RO's
// cross-reference entry at it (ShopMgtDocumentSave.cpp). A partner gives its
// hand-over values, its stored document type, which sections take edits and
// what it writes back to the partner.
#pragma once

#include "ROBrowserLink.h"
#include "VehicleHistoryPage.h"

#include "documents/DocumentPersistence.h"
#include "documents/EventStorage.h"
#include "documents/KelvarinDocArchDoc.h"
#include "frame/MainViewLinks.h"

#include <list>
#include <vector>

class CKelvarinHelperDoc : public CKelvarinDocArchDoc {
public:
    CKelvarinHelperDoc() = default;
};

class CShopMgtDocument : public CKelvarinHelperDoc,
                         public IRepairOrderDocument,
                         public IVehicleHistoryOwner {
public:
    CShopMgtDocument();
    ~CShopMgtDocument() override;

    // The partner RO the document holds (empty leaves the list).
    void SetRONumber(const CString& roNumber);
    const CString& GetRONumber() const { return m_roNumber; }
    // The normalised path of the document's event file (empty leaves the list).
    void SetRODocumentKey(const CString& key);
    const CString& GetRODocumentKey() const { return m_roKey; }
    // TRUE when either key equals the text.
    BOOL HasKey(const CString& key) const;
    bool IsShopMgtDocument() const override { return true; }

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    void OnFileSave() override;
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
    void OnFileSaveAs() override;
    int AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) override;
    bool GetRecordItemStream(int id, IStream** stream) override;
    bool DeleteRecordItem(int id) override;
    CString GetCustomerEmail() override { return GetSectionValue(CaptionEmail(), kROWCustomer); }

    // IRepairOrderDocument (the tabbed view)
    using CKelvarinDocArchDoc::GetSections;
    std::vector<const ROWSection*> GetSections() const override;
    CString GetEmailAddress() const override {
        return GetSectionValue(CaptionEmail(), kROWCustomer);
    }
    int GetStoredTab() const override { return m_layout.Selection; }
    BOOL GetDiagnosticsLayout(int values[8], BOOL visible[2]) const override;

    // Following the RO.
    BOOL RefreshFromRO(BOOL expandChanged, BOOL* changed);
    virtual void OnIdleRefresh();
    // The title from the file's name, or the RO number while there is no file.
    void UpdateROTitle();
    CString GetSectionValue(const CString& caption, int type) const;
    CString GetVehicleItem(int index) const;

    // The RO viewer's removal of a note the partner holds.
    void NoteRemoved(int type, int row);
    void UpdateCrossReference(const CString& path);
    // The partner's saved service views for the RO, kept with the
    // cross-reference entry; TRUE when the entry changed (none here).
    virtual BOOL StoreServiceTopic() { return FALSE; }

    // Read by the view and by tests.
    const CString& GetROId() const { return m_roId; }
    // The vehicle history tab reads the visits of this RO's vehicle.
    CString GetROIdText() const override { return m_roId; }
    const CString& GetDocumentRONumber() const { return m_baseRONumber; }
    BOOL IsDetached() const { return m_detached; }
    BOOL IsRefreshPending() const { return m_refreshPending; }
    void ClearRefreshPending() { m_refreshPending = FALSE; }
    BOOL IsVehicleChanged() const { return m_vehicleChanged; }
    void ClearVehicleChanged() { m_vehicleChanged = FALSE; }
    CServiceInfo& GetServiceInfo() { return m_serviceInfo; }
    CDocumentPersistence& GetLayout() { return m_layout; }
    const std::list<long>& GetRemovedNotes() const { return m_removedNotes; }
    int GetOpenedFromBrowseList() const { return m_openedFromBrowseList; }
    // The parts-and-labor page found lines on the RO.
    void SetHasPartsAndLabor(BOOL has) { m_hasPartsAndLabor = has; }
    // Whether the RO's parts and labor list at least one row, as read at
    // the last refresh (Tech Notes' rule).
    bool HasPartsLaborRows() const { return m_hasPartsAndLabor != FALSE; }

    // The file an RO number names in the shop-management directory: only
    // letters, digits, blanks, "_" and "-" of the number are kept; empty
    // when nothing is left or the result would lie outside the directory.
    static CString BuildROFilePath(const CString& directory, const CString& roNumber);

protected:
    // What the partner's browser handed over for the RO being opened.
    struct HandOver {
        CString roId;
        CString roNumber;
        int fromBrowseList = 0;
    };
    virtual HandOver ReadHandOver() const { return HandOver(); }
    // The partner's running browser view, or null.
    virtual IROBrowserLink* BrowserLink() const { return nullptr; }
    // The document type the event file is stored with.
    virtual int StoredDocumentType() const { return kEvnAshgroveFile; }
    // TRUE for the sections the technician edits; the partner's follow the RO.
    virtual bool TakesEdits(int type) const {
        return type == kROWDezaveDire || type == kROWTechNotes;
    }
    // After the event file was written: what goes back to the partner.
    // FALSE when some of it failed; *refreshDue when anything was written.
    virtual BOOL WriteBackToPartner(BOOL* refreshDue) {
        *refreshDue = FALSE;
        return TRUE;
    }
    // At the end of each refresh from the RO: the partner's own pages.
    virtual void OnRefreshedFromRO() {}
    CROWInfo* Section(int type) const;
    static CString CaptionEmail();
    // Another vehicle: the saved service views were of the one before.
    void ForgetServiceTopics(IROBrowserLink& link, long key);

    CServiceInfo m_serviceInfo;
    CString m_roId;
    // Partner ids of removed notes, the most recently removed first.
    std::list<long> m_removedNotes;

private:
    // Tech Notes (command 2003) needs the RO's parts and labor, opened from
    // the browse list.
    void OnUpdateTechNotes(CCmdUI* ui);
    void LeaveOpenLists();
    void CreateSections();
    BOOL LoadEventFile(LPCTSTR path);
    BOOL CheckSectionLayouts();
    void LockPartnerSections();
    void UpdateRONumber();
    BOOL RefreshVehicle(long roHandle);
    void JoinOpenROList(const CString& roKey);
    BOOL AskOverwrite(const CString& path);

    CString m_roNumber;
    CString m_roKey;
    CEventStorage m_storage;
    CDocumentPersistence m_layout;
    mutable std::vector<ROWSection> m_sectionView;
    BOOL m_readOnlyFile = FALSE;
    int m_openedFromBrowseList = 0;
    BOOL m_hasPartsAndLabor = FALSE;
    CString m_baseRONumber;
    BOOL m_detached = FALSE;
    BOOL m_savingAs = FALSE;
    BOOL m_refreshPending = FALSE;
    BOOL m_vehicleChanged = FALSE;
};
