// The scan tool control's event sink in the S2 view: each event of
// IZuzeZudiEvents becomes a message to the view or the main window, or a
// main-frame call. Texts go through the main frame's posted-text queue, so a
// notice carries no pointer.
#pragma once

#include "kvui/COleDispatchSink.h"

class CLiveS2View;

class CZuzeZudiEventSink : public COleDispatchSink {
public:
    explicit CZuzeZudiEventSink(CLiveS2View* owner);

private:
    void OnConnected(long version);
    void OnDisconnected();
    void OnGraphicalViews();
    void OnInvalidConfiguration();
    void OnAppNotInstalled(LPCTSTR application);
    void OnSubApplication(long id);
    void OnVCISetup();
    void OnVCIBusy(LPCTSTR application);
    void OnVCIConnect();
    void PostToMain(UINT message, WPARAM wParam = 0) const;

    CLiveS2View* m_owner;
};
