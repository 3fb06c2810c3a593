// One Corvel repair order opened from the Corvel RO browser: the
// shop-management document over the Corvel data source, saved as an event
// file of document type 4 and cross-referenced in "Corvel_Crossref.bin".
// The partner's database is only read: nothing goes back to the RO, and
// only DezaveDire and Tech Notes take edits.
#pragma once

#include "../shopmgmt/PartsLaborPage.h"
#include "../shopmgmt/ShopMgtDocument.h"

class CCorvelShopMgtDocument : public CShopMgtDocument, public IPartsLaborOwner {
public:
    CCorvelShopMgtDocument();
    ~CCorvelShopMgtDocument() override;

    // The parts-and-labor and vehicle history tabs read this RO's lines
    // and visits.
    CString GetROIdText() const override { return m_roId; }

protected:
    HandOver ReadHandOver() const override;
    // Overridable for tests of the document alone.
    IROBrowserLink* BrowserLink() const override;
    int StoredDocumentType() const override { return kEvnCorvelFile; }
    // The parts-and-labor tab reads the RO's lines again (Tech Notes' rule).
    void OnRefreshedFromRO() override;

private:
    // Tech Notes (command 2003) is offered under the Ashgrove rule and has
    // no action of its own here.
    void OnTechNotes() {}
};

// The link of the main frame's RO browser when it is the Corvel one.
IROBrowserLink* FindCorvelROBrowserLink();
