// The tabbed view of an event file: the RO viewer and diagnostics pages, the
// stored tab and the diagnostics layout restored on first display.
#pragma once

#include "KelvarinView.h"
#include "documents/FileROViewerOwner.h"

class CFileOnlyView : public CKelvarinView {
public:
    CFileOnlyView() = default;

    void CreatePages() override;
    void OnInitialUpdate() override;
    void OnSectionsAdded() override;

protected:
    // The RO Viewer tab over the document's sections.
    virtual CWnd* CreateROViewerPage();
    // The diagnostics tab: the document's record list.
    virtual CWnd* CreateDiagnosticsPage();

private:
    CFileROViewerOwner m_roViewerOwner;
};
