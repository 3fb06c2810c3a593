/*
 * Opens a stored event file in the base view's pages, clears the states of its RO sections, and
 * lets a vehicle change through only once the document has accepted it.
 */
#include "CorvelFileOnlyView.h"

#include "shopmgmt/AGFileDocument.h"

#include <algorithm>

void CCorvelFileOnlyView::CreatePages() {
    CFileOnlyView::CreatePages();
}

void CCorvelFileOnlyView::OnSectionsAdded() {
    if (!m_pROViewerPage)
        return;
    // Sections past the seventh keep their states; a page with four has all four visited.
    const int count = std::min(7, m_pROViewerPage->GetSectionCount());
    for (int i = 0; i < count; ++i) {
        IROSectionWindow* section = m_pROViewerPage->GetSection(i);
        if (!section)
            continue;
        section->SetState1(FALSE);
        section->SetState2(FALSE);
        if (section->GetType() == kROWVehicle)
            section->SetState3(FALSE);
    }
}

void CCorvelFileOnlyView::UpdatePageToolbars() {
    CFileOnlyView::UpdatePageToolbars();
}

BOOL CCorvelFileOnlyView::OnModifyVehicleRequest() {
    CAGFileDocument* document = GetFileDocument();
    if (!document || !document->OnModifyVehicle())
        return FALSE;
    return ExpandVehicleSection();
}
