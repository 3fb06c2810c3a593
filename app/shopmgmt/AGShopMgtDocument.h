// One Ashgrove repair order opened from the RO browser: the shop-management
// document (document type 3) whose technician's notes and changed vehicle
// go back to the partner with each save (AGShopMgtDocumentSave.cpp).
#pragma once

#include "AGROBrowserLink.h"
#include "PartsLaborPage.h"
#include "PartsLaborPage.h"
#include "ShopMgtDocument.h"

#include "documents/KvServiceFileDocument.h"

#include <vector>

class CROWPrintableNoteItem;

class CAGShopMgtDocument : public CShopMgtDocument, public IPartsLaborOwner {
public:
    CAGShopMgtDocument();
    ~CAGShopMgtDocument() override;

    // Write-back (the view's and the RO viewer's requests).
    BOOL ModifyVehicle(BOOL* idsChanged);
    BOOL WriteNoteToRO(CROWPrintableNoteItem& note);
    BOOL SetVehicleItems(const CString& year, const CString& make, const CString& model,
                         const CString& bodyStyle, const CString& engine, long odometerIn,
                         long odometerOut, const CString& license, const CString& vin);
    // The service-information page's viewer state becomes the RO's
    // cross-reference topic (written with the next cross-reference update);
    // TRUE when the RO's entry changed.
    BOOL StoreServiceTopic() override;
    // The topic saved for the RO in the cross-reference map (empty without
    // one); FALSE without an RO browser.
    BOOL GetStoredServiceTopic(CString& topic) const;
    // The first lines of a technician note: RO, vehicle, license, customer.
    CString BuildTechNoteHeader() const;
    // The parts-and-labor and vehicle history tabs read this RO's lines
    // and visits.
    CString GetROIdText() const override { return m_roId; }

protected:
    HandOver ReadHandOver() const override;
    // Overridable for tests of the document alone.
    IAGROBrowserLink* BrowserLink() const override { return FindAGROBrowserLink(); }
    // The service-information page of the document's view, or null.
    virtual CServiceInfoSource* ServiceInfoPage() const;
    int StoredDocumentType() const override { return kEvnAshgroveFile; }
    // The RO's notes are the technician's to write as well.
    bool TakesEdits(int type) const override {
        return type == kROWRONotes || CShopMgtDocument::TakesEdits(type);
    }
    BOOL WriteBackToPartner(BOOL* refreshDue) override;
    void OnRefreshedFromRO() override;

private:
    // Tech Notes (command 2003): the note dialog for the RO.
    void OnTechNotes();
    // The note's sender: the current user's "First Last", else the generic
    // user's name.
    static CString TechNoteSenderName();
    // "First Last" of each of the shop's technicians, as the partner lists them.
    static std::vector<CString> LoadTechnicians();
    // Whether the RO's lines give parts-and-labor rows, read from the
    // partner at each refresh for Tech Notes' rule (AGShopMgtTechNotes.cpp).
    void ReadPartsLaborRows();
    // The parts-and-labor tab reads the RO's lines again and tells whether
    // it listed any.
    void RefreshPartsAndLabor();
    BOOL WriteNotesToRO(BOOL* written);
    BOOL WriteVehicleToRO(BOOL* written);

    BOOL m_vehicleWritten = TRUE;
};
