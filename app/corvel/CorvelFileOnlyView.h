// The view of a Corvel event file opened from disk: the RO viewer and
// diagnostics tabs, every section read-only without a context menu and the
// vehicle controls hidden.
#pragma once

#include "shopmgmt/AGFileOnlyView.h"

class CCorvelFileOnlyView : public CAGFileOnlyView {
public:
    void CreatePages() override;
    BOOL CanActivatePage(int) override { return TRUE; }
    void OnSectionsAdded() override;
    void UpdatePageToolbars() override;
    BOOL OnModifyVehicleRequest() override;
};
