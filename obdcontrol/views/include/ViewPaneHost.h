// What a view pane asks of the control that shows it: the facts its title
// bar, status strip and tool bar show, and the subviews' shared settings.
// The panes know their host only through it, so that the views do not
// depend on the control's class.
#pragma once

#include "SubviewHost.h"

#include "obdshared/CWString.h"

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

namespace obdcontrol {

class IViewPaneHost : public ISubviewController {
public:
    // The vertical tool bar's state (0 hidden, 1 minimized, 2 maximized).
    virtual long ToolBarState() const = 0;
    // The way from the vehicle selection view to the shown view, as view
    // kinds; the views' title bars show it as links.
    virtual const std::vector<std::int32_t>& GetNavigationPath() const = 0;
    // Status strip texts.
    virtual CWString GetProtocolText() const = 0;
    virtual CWString GetVinText() const = 0;
    // The record's time (0 for data retrieved live).
    virtual DATE RecordTime() const = 0;
    // Whether the vehicle health or the snaplist data view exists.
    virtual bool HoldsHealthFrame() const = 0;
    virtual bool HoldsSnaplistFrame() const = 0;
    // Appends the recent-vehicles items to the vehicle selection menu.
    virtual void FillVehicleHistoryMenu(HMENU menu) const = 0;

protected:
    ~IViewPaneHost() = default;
};

} // namespace obdcontrol
