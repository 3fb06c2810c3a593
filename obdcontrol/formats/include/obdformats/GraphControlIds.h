// The outside graph control's ids as the strip-chart windows name them: the
// shared hosting library declares them for every control that hosts it.
#pragma once

#include "kvdisplay/GraphControlIds.h"

namespace obdcontrol {

namespace graphctl = kvdisplay::graphctl;

} // namespace obdcontrol
