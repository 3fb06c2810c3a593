// The window layer's names for the GDI object holders, which are the COM
// layer's handle holders (kvcom/UniqueHandle.h).
#pragma once

#include "kvcom/UniqueHandle.h"

namespace kvatl {

using kvcom::unique_hbitmap;
using kvcom::unique_hbrush;
using kvcom::unique_hfont;
using kvcom::unique_hpen;

} // namespace kvatl
