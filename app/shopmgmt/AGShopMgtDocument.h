// One Ashgrove repair order opened from the RO browser: the shop-management
// document (document type 3) whose technician's notes and changed vehicle
// go back to the partner with each save (AGShopMgtDocumentSave.cpp).
#pragma once

#include "AGROBrowserLink.h"
#include "ShopMgtDocument.h"

#include "documents/KvServiceFileDocument.h"

class CROWPrintableNoteItem;

class CAGShopMgtDocument : public CShopMgtDocument {
public:
    CAGShopMgtDocument() = default;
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

private:
    BOOL WriteNotesToRO(BOOL* written);
    BOOL WriteVehicleToRO(BOOL* written);

    BOOL m_vehicleWritten = TRUE;
};
