// The child window an image object shows its picture in.
#pragma once

#include <windows.h>

namespace kvkits {

class ImageObject;

HWND createControlWindow(ImageObject* owner, HWND parent, long x, long y, long width, long height,
                         bool visible);

} // namespace kvkits
