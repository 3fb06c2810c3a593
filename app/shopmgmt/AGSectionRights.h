// The Ashgrove RO's sections as the technician meets them, in the RO's
// document and in its event file opened from disk alike.
#pragma once

class IROViewerPage;

// RO Notes take edits with their menu; the technician and the vehicle are
// read-only with their menus (the vehicle changes through Modify Vehicle
// only, without its combo boxes); the other partner sections are read-only
// without a menu.
void ApplyAGSectionRights(IROViewerPage* page);
