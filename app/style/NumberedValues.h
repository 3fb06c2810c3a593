// Lists in the registry are values named stem + 1 ... stem + "Count". A list
// may have gaps and a damaged "Count" may be huge, so readers go by the
// values the key really holds instead of asking for every number.
#pragma once

#include "RegistryKey.h"

#include <vector>

// The numbers n in 1 ... count, ascending, for which the open key holds a
// value named stem + n (names compared as the registry does, ignoring case).
std::vector<DWORD> FindNumberedValues(CRegistryKey& key, LPCSTR stem, DWORD count);
// The value name stem + n.
CString NumberedValueName(LPCSTR stem, DWORD n);
