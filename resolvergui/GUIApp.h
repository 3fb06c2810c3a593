// The test program's application: runs its one dialog and ends.
#pragma once

#include "kvui/kvui.h"

class CGUIApp : public CWinApp {
public:
    CGUIApp();
    BOOL InitInstance() override;
};
