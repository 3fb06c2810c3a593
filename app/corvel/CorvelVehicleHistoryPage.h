// The Corvel vehicle history tab: the Ashgrove page over the Corvel history
// records. A labor text of several lines shows its first line while its
// visit is collapsed and all of it, wrapped in the item column, expanded.
#pragma once

#include "../shopmgmt/AGVehicleHistoryPage.h"

class CCorvelVehicleHistoryPage : public CAGVehicleHistoryPage {
public:
    explicit CCorvelVehicleHistoryPage(IVehicleHistoryOwner* owner = nullptr);

    // The part of a labor text a collapsed visit shows: up to its first
    // carriage return, then up to its first line feed.
    static CString FirstLineOf(const CString& text);

protected:
    int DrawLaborText(CDC* dc, const CVehicleHistoryVisit& visit, const CVehicleHistoryEntry& entry,
                      int top) override;
};
