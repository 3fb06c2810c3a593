// The view of an Ashgrove shop-management document: the tabbed view with
// the RO viewer, diagnostics, parts and labor, service information and
// vehicle history pages of one RO; it restores the saved tab and layout and
// sets which sections take edits.
#pragma once

#include "ShopMgtView.h"
#include "VehicleHistoryPage.h"

#include "documents/ShopMgtROViewerPage.h"

class CAGShopMgtDocument;
class CAGShopMgtView;
class CAGTSBsPage;

// The RO viewer's requests of the Ashgrove view and document.
class CAGShopMgtROViewerOwner : public CShopMgtROViewerOwner {
public:
    void Bind(CAGShopMgtView* view, CAGShopMgtDocument* document);
    void ModifyVehicle() override;
    void OnNoteDeleted(int type, int row) override;
    bool UpdatePartnerNotePrintFlag(CROWPrintableNoteItem& note) override;
    void OnSectionModified(int type) override;
    void OnContentsPasted() override;

private:
    CAGShopMgtView* m_view = nullptr;
    CAGShopMgtDocument* m_document = nullptr;
};

class CAGShopMgtROViewerPage : public CShopMgtROViewerPage {
public:
    explicit CAGShopMgtROViewerPage(CShopMgtROViewerOwner* owner) : CShopMgtROViewerPage(owner) {}
};

class CAGShopMgtView : public CShopMgtView {
public:
    CAGShopMgtView();

    void CreatePages() override;
    void OnInitialUpdate() override;
    void OnSectionsAdded() override;

    // The RO viewer's Modify Vehicle request.
    void OnModifyVehicleRequest();
    CAGShopMgtDocument* GetShopDocument() const { return m_document; }
    void ReloadPartnerPages(BOOL keepExpansion) override;
    // The service-information tab's page, or null.
    CAGTSBsPage* GetServiceInfoPage() const { return m_pServiceInfoPage; }

protected:
    // The service-information tab was shown: the viewer shows the RO's
    // vehicle or the view saved for the RO.
    void OnServiceInfoPageShown() override { ShowServiceInfoPage(); }

private:
    void ShowServiceInfoPage();

    CAGShopMgtDocument* m_document = nullptr;
    CAGTSBsPage* m_pServiceInfoPage = nullptr;
    CAGShopMgtROViewerOwner m_owner;
    // The tab control owns the page.
    CVehicleHistoryPage* m_history = nullptr;
};
