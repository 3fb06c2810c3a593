// Unit conversions controls need: pixels <-> HIMETRIC (0.01 mm) at the
// screen's resolution, and dialog units of a template's font -> pixels.
#pragma once

#include <windows.h>

namespace kvatl {

SIZEL PixelsToHimetric(SIZE pixels);
SIZE HimetricToPixels(SIZEL himetric);
// Size in pixels of a dialog template's DLU extent in the template's own font
// (the size the dialog window gets); {0,0} when the template is missing.
SIZE DialogTemplatePixels(HINSTANCE resources, UINT templateId);

} // namespace kvatl
