/*
 * Gives the shared device frame the generic OBD view's window id.
 */
#include "LiveGenericOBDChildFrame.h"

#include "areas/kelvarin_ids.h"

CLiveGenericOBDChildFrame::CLiveGenericOBDChildFrame()
    : CLiveDeviceChildFrame(IDC_LIVE_GENERIC_OBD_VIEW) {}
