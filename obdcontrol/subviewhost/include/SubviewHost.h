// What a subview needs of the control that hosts its pane: the control's
// window, its vehicle facts and the settings every subview shares.
#pragma once

#include "obdcore/EcuList.h"
#include "obdcore/ViewSettings.h"

#include <windows.h>

namespace obdcontrol {

class ISubviewController {
public:
    // Target of the message-dialog request (1193) and of context menus.
    virtual HWND GetControllerWindow() = 0;
    // The vehicle talks ISO 15765.
    virtual bool IsCanVehicle() = 0;
    virtual CViewSettings& GetViewSettings() = 0;
    virtual CEcuList& GetEcuList() = 0;
    // FALSE in *supported when the vehicle interface cannot tell.
    virtual HRESULT IsSupports20ElementIpt(BOOL* supported) = 0;
    virtual void SetModified() = 0;
    // The Split Line's "Cursors" and "Grid Lines" options (off where the
    // host keeps none).
    virtual bool AreCursorsShown() { return false; }
    virtual bool AreGridLinesShown() { return false; }

protected:
    ~ISubviewController() = default;
};

} // namespace obdcontrol
