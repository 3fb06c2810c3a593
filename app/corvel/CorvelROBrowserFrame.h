// The Corvel RO browser's MDI child frame: makes the hidden Corvel browser
// view over its client area and closes only the Corvel shop documents.
#pragma once

#include "../shopmgmt/ROBrowserFrame.h"

class CCorvelROBrowserFrame : public CROBrowserFrame {
public:
    BOOL CloseShopMgtDocuments() override;
    BOOL IsConnected() override;
    int OnCreateFrame(LPCREATESTRUCT cs) override;
};
