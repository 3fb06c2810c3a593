// The control's texts from its string table, and the time as an OLE date.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace scan {

std::wstring LoadText(UINT id);
DATE NowAsDate();

} // namespace scan
