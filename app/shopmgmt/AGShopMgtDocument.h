// One Ashgrove repair order opened from the RO browser: an event file
// (document type 3) whose RO viewer sections are filled from the partner's
// RO and kept current while it is open. Saving writes the event file under
// the RO number in the shop-management directory, then the technician's
// notes and a changed vehicle back to the partner, and points the RO's
// cross-reference entry at the file (AGShopMgtDocumentSave.cpp).
#pragma once

#include "AGROBrowserLink.h"
#include "PartsLaborPage.h"
#include "ShopMgtDocument.h"
#include "VehicleHistoryPage.h"

#include "documents/DocumentPersistence.h"
#include "documents/EventStorage.h"
#include "frame/MainViewLinks.h"

#include <list>
#include <vector>

class CROWPrintableNoteItem;

class CAGShopMgtDocument : public CShopMgtDocument,
                           public IRepairOrderDocument,
                           public IVehicleHistoryOwner,
                           public IPartsLaborOwner {
public:
    CAGShopMgtDocument();
    ~CAGShopMgtDocument() override;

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
    void OnIdleRefresh() override;
    // The title from the file's name, or the RO number while there is no file.
    void UpdateROTitle();
    CString GetSectionValue(const CString& caption, int type) const;
    CString GetVehicleItem(int index) const;

    // Write-back (the view's and the RO viewer's requests).
    BOOL ModifyVehicle(BOOL* idsChanged);
    void NoteRemoved(int type, int row);
    BOOL WriteNoteToRO(CROWPrintableNoteItem& note);
    BOOL SetVehicleItems(const CString& year, const CString& make, const CString& model,
                         const CString& bodyStyle, const CString& engine, long odometerIn,
                         long odometerOut, const CString& license, const CString& vin);
    void UpdateCrossReference(const CString& path);

    // Read by the view and by tests.
    const CString& GetROId() const { return m_roId; }
    // The vehicle history and parts-and-labor tabs read this RO's visits and
    // lines.
    CString GetROIdText() const override { return m_roId; }
    // Whether the parts-and-labor tab listed a line at its last fill (Tech
    // Notes needs one).
    BOOL HasPartsLaborRows() const { return m_hasPartsAndLabor; }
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

    // The file an RO number names in the shop-management directory: only
    // letters, digits, blanks, "_" and "-" of the number are kept; empty
    // when nothing is left or the result would lie outside the directory.
    static CString BuildROFilePath(const CString& directory, const CString& roNumber);

protected:
    // Overridable for tests of the document alone.
    virtual IAGROBrowserLink* BrowserLink() const { return FindAGROBrowserLink(); }

private:
    // Tech Notes (command 2003) needs the RO's parts and labor, opened from
    // the browse list.
    void OnUpdateTechNotes(CCmdUI* ui);
    void CreateSections();
    BOOL LoadEventFile(LPCTSTR path);
    BOOL CheckSectionLayouts();
    void LockPartnerSections();
    void UpdateRONumber();
    BOOL RefreshVehicle(long roHandle);
    // The parts-and-labor tab reads the RO's lines again.
    void RefreshPartsAndLabor();
    // The vehicle history tab reads the visits of the RO's vehicle again.
    void RefreshVehicleHistory(BOOL keepExpansion);
    template <class Page> Page* FindPage() const;
    void JoinOpenROList(const CString& roKey);
    CROWInfo* Section(int type) const;
    static CString CaptionEmail();

    // Saving and write-back.
    BOOL WriteNotesToRO(BOOL* written);
    BOOL WriteVehicleToRO(BOOL* written);
    BOOL AskOverwrite(const CString& path);

    CEventStorage m_storage;
    CDocumentPersistence m_layout;
    CServiceInfo m_serviceInfo;
    mutable std::vector<ROWSection> m_sectionView;
    BOOL m_readOnlyFile = FALSE;
    int m_openedFromBrowseList = 0;
    BOOL m_hasPartsAndLabor = FALSE;
    CString m_roId;
    CString m_baseRONumber;
    BOOL m_detached = FALSE;
    BOOL m_savingAs = FALSE;
    BOOL m_refreshPending = FALSE;
    BOOL m_vehicleWritten = TRUE;
    BOOL m_vehicleChanged = FALSE;
    // Partner ids of removed notes, the most recently removed first.
    std::list<long> m_removedNotes;
};
