// The views built so far, by view type; the control's factory falls back
// to its stand-in for the others.
#pragma once

#include "LiveDataView.h"

namespace kvlink {

bool IsBuiltView(long viewType);
// Null when the type is not built or its window cannot be made.
std::unique_ptr<ILiveDataView> MakeBuiltView(long viewType, HWND parent, const RECT& area,
                                             IViewOwner& owner);

} // namespace kvlink
