// The view of an Ashgrove event file opened from disk: the RO viewer,
// diagnostics and service-information tabs. Only RO Notes takes edits; the
// Vehicle section offers Modify Vehicle, which reselects the vehicle from
// the partner's catalogue. The service information needs a complete
// vehicle and the partner's viewer.
#pragma once

#include "documents/FileROViewerOwner.h"
#include "mainview/FileOnlyView.h"

class CAGFileDocument;
class CAGFileOnlyView;

// The RO viewer's requests: the file view's, with Modify Vehicle going to
// the view.
class CAGFileROViewerOwner : public CFileROViewerOwner {
public:
    void SetView(CAGFileOnlyView* view) { m_view = view; }
    void ModifyVehicle() override;

private:
    CAGFileOnlyView* m_view = nullptr;
};

class CAGTSBsPage;

class CAGFileOnlyView : public CFileOnlyView {
public:
    CAGFileOnlyView();

    void CreatePages() override;
    void OnInitialUpdate() override;
    BOOL CanActivatePage(int index) override;
    void OnSectionsAdded() override;
    void UpdatePageToolbars() override;

    // The RO viewer's Modify Vehicle request; TRUE when the vehicle changed.
    virtual BOOL OnModifyVehicleRequest();

protected:
    CWnd* CreateROViewerPage() override;
    // The service-information tab's page.
    virtual CWnd* CreateServiceInfoPage();
    // The service-information page shows the document's vehicle, or its
    // saved state.
    virtual void ShowServiceInfo();
    // The vehicle changed: the service-information page loads it again at
    // its next show.
    virtual void MarkServiceInfoForReload();
    // The Vehicle section shown again, expanded; the relayout's result.
    int ExpandVehicleSection();
    CAGFileDocument* GetFileDocument() const;

    CAGFileROViewerOwner m_owner;
    // The tab control owns the page.
    CAGTSBsPage* m_pServiceInfoPage = nullptr;
};
