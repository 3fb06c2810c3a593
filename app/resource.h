// The program's ids under the name the resource script and app/ use; the
// folders below app/ include areas/kelvarin_ids.h itself.
#pragma once

#include "areas/kelvarin_ids.h"
