// Draws marks into a device context, picture pixel (x, y) at (x, y) * scale.
#pragma once

#include "LayerFile.h"

#include <windows.h>

#include <vector>

namespace kvnotate {

void paintMark(HDC dc, const Mark& mark, double scale, bool selected);
void paintMarks(HDC dc, const std::vector<Mark>& marks, double scale,
                const std::vector<bool>& selected);
// The rectangle a text mark takes with its font, from its top-left corner.
RECT measureText(HDC dc, const Mark& mark);
// Whether the picture point lies on or inside the mark (a few pixels' slack).
bool hitTest(const Mark& mark, int x, int y);

} // namespace kvnotate
