// The Ashgrove RO browser's MDI child frame: makes the hidden browser view
// over its client area and closes only the Ashgrove shop documents.
#pragma once

#include "ROBrowserFrame.h"

class CAGROBrowserFrame : public CROBrowserFrame {
public:
    BOOL CloseShopMgtDocuments() override;
    int OnCreateFrame(LPCREATESTRUCT cs) override;
};
