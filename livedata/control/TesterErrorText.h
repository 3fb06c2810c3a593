// The texts the control shows for a tester's failure, by tester type.
#pragma once

#include <windows.h>

#include <string>

namespace kvlink {

// The string id for an HRESULT's low 12 bits under the tester type's table.
UINT MapTesterError(long testerType, HRESULT hr);
// That string, followed by " (Code: %4X)" with the code unless it is 0.
std::wstring BuildErrorText(long testerType, HRESULT hr);

} // namespace kvlink
