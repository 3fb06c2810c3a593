/*
 * Sets the edit and menu state of the RO viewer's partner sections from each window's section
 * type. A null page or a missing window is passed over.
 */
#include "AGSectionRights.h"

#include "documents/ROWInfo.h"
#include "frame/MainViewLinks.h"

#include <algorithm>

namespace {
// The submenus of menu 193 the Vehicle and RO Notes sections show.
constexpr int kVehicleMenu = 4, kRONotesMenu = 5;
// The partner's sections come first; DezaveDire and Tech Notes follow.
constexpr int kPartnerSections = 7;
} // namespace

void ApplyAGSectionRights(IROViewerPage* page) {
    if (!page)
        return;
    // Keeps the loop inside a page with fewer sections: with nine it visits indices 0 to 6, with
    // four 0 to 3.
    const int count = std::min(kPartnerSections, page->GetSectionCount());
    for (int i = 0; i < count; ++i) {
        IROSectionWindow* section = page->GetSection(i);
        if (!section)
            continue;
        switch (section->GetType()) {
        case kROWRONotes:
            section->SetState1(TRUE);
            section->SetState2(TRUE);
            section->SetDisplayMode(kRONotesMenu);
            break;
        case kROWTechnician:
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            break;
        case kROWVehicle:
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            section->SetDisplayMode(kVehicleMenu);
            section->SetState3(FALSE);
            break;
        // A partner section of another type gets neither edits nor a menu, so a new type starts
        // locked.
        default:
            section->SetState1(FALSE);
            section->SetState2(FALSE);
            break;
        }
    }
}
