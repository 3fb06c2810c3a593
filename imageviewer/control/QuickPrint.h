// Printing the shown picture on the default printer without a host: 4 by 3
// inches, centred in an 8 by 10.5 inch area.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvkits/ImagingKit.h"

#include <windows.h>

namespace kvviewer {

// A device context of the default printer; empty when there is none.
kvcom::unique_hdc DefaultPrinterDC();

// One page with the picture on the device context, as PrintImage prints it.
HRESULT PrintQuickPage(kvkits::IImagingKit* kit, HDC dc);

} // namespace kvviewer
