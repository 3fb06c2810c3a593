#include "LiveGenericOBDChildFrame.h"

#include "resource.h"

CLiveGenericOBDChildFrame::CLiveGenericOBDChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_GENERIC_OBD_VIEW) {}
