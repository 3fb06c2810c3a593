// The calls the meter windows make on the display controls by dispid: the
// helpers every control that hosts them shares.
#pragma once

#include "kvdisplay/DisplayCalls.h"

namespace obdcontrol {

namespace metercalls = kvdisplay::calls;

} // namespace obdcontrol
