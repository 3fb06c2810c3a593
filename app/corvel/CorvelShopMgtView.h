// The view of a Corvel shop-management document: the RO viewer,
// diagnostics, parts and labor and vehicle history pages of one RO. Nothing
// of the RO viewer takes an edit but DezaveDire and Tech Notes, no section
// offers a menu and the vehicle cannot be modified: the partner's database
// is only read.
#pragma once

#include "../shopmgmt/ShopMgtView.h"
#include "../shopmgmt/VehicleHistoryPage.h"

#include "documents/ShopMgtROViewerPage.h"

class CCorvelShopMgtDocument;

// The RO viewer's requests of the Corvel document: edits mark it modified,
// a removed note is dropped at the next refresh, nothing reaches the partner.
class CCorvelShopMgtROViewerOwner : public CShopMgtROViewerOwner {
public:
    void Bind(CCorvelShopMgtDocument* document) { m_document = document; }
    void OnNoteDeleted(int type, int row) override;
    bool UpdatePartnerNotePrintFlag(CROWPrintableNoteItem&) override { return false; }
    void OnSectionModified(int type) override;
    void OnContentsPasted() override;

private:
    CCorvelShopMgtDocument* m_document = nullptr;
};

class CCorvelShopMgtROViewerPage : public CShopMgtROViewerPage {
public:
    explicit CCorvelShopMgtROViewerPage(CShopMgtROViewerOwner* owner)
        : CShopMgtROViewerPage(owner) {}
};

class CCorvelShopMgtView : public CShopMgtView {
public:
    CCorvelShopMgtView() = default;

    void CreatePages() override;
    void OnInitialUpdate() override;
    void OnSectionsAdded() override;

    CCorvelShopMgtDocument* GetShopDocument() const { return m_document; }
    void ReloadPartnerPages(BOOL keepExpansion) override;

private:
    // The third tab; its page comes from one place.
    CWnd* CreatePartsAndLaborPage();

    CCorvelShopMgtDocument* m_document = nullptr;
    CCorvelShopMgtROViewerOwner m_owner;
    // The tab control owns the page.
    CVehicleHistoryPage* m_history = nullptr;
};
