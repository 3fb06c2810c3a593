// The tabbed view base of both partners' shop-management documents: it
// follows the page with the main frame's tool bars and runs the document's
// refresh (command Refresh), at once or, for a refresh that came due while
// the view was inactive, at its next activation.
#pragma once

#include "mainview/KelvarinView.h"

class CShopMgtDocument;

class CShopMgtView : public CKelvarinView {
public:
    CShopMgtView();

    void UpdatePageToolbars() override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void OnRefresh();
    // The pages read from the partner for the document's RO (vehicle
    // history): loaded at the initial update (the pages exist before the
    // document has its RO) and again with each refresh from the RO.
    virtual void ReloadPartnerPages(BOOL /*keepExpansion*/) {}

protected:
    // The service-information tab was chosen (after its tool bars show).
    virtual void OnServiceInfoPageShown() {}
    CShopMgtDocument* ShopDocument() const;

private:
    void OnUpdateRefresh(CCmdUI* ui);
};
