// The views built so far, by view type; the control's factory falls back
// to its stand-in for the others.
#pragma once

#include "LiveDataView.h"

namespace kvlink {

bool IsBuiltView(long viewType);
// Null when the type is not built or its window cannot be made.
std::unique_ptr<ILiveDataView> MakeBuiltView(long viewType, HWND parent, const RECT& area,
                                             IViewOwner& owner);
// The child of a custom data slot: views 2-6 showing only that slot's
// parameter, a plain child window over the area. Null for another type or
// when its window cannot be made.
std::unique_ptr<ILiveDataView> MakeSlotView(long viewType, long slot, HWND parent, const RECT& area,
                                            IViewOwner& owner);

} // namespace kvlink
