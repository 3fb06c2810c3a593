// The bitmaps the views draw on their buttons and pictures: one table for
// every control of the process, filled by the first control and emptied by
// the last.
#pragma once

#include <windows.h>

#include <array>

namespace obdcontrol {

inline constexpr std::size_t kSharedBitmapCount = 77;

// The bitmap resources of the table, in table order.
const std::array<UINT, kSharedBitmapCount>& SharedBitmapIds();
// Loads every bitmap of the table from the module; one that cannot be
// loaded leaves its entry empty.
void LoadSharedBitmaps(HINSTANCE module);
// Deletes every bitmap of the table.
void FreeSharedBitmaps();
// The loaded bitmap of that resource number; null when it is not loaded.
HBITMAP SharedBitmap(UINT id);

} // namespace obdcontrol
