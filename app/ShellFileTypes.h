// The shell file types of the registered templates. A type or extension
// that another program owns is left alone: only missing entries and
// entries that already name this program are written.
#pragma once

#include "kvui/kvui.h"

#include <vector>

void RegisterOwnShellFileTypes(const std::vector<CDocTemplate*>& templates, LPCSTR exePath);
// TRUE when HKCR\<typeId> is missing or its open command starts this program.
BOOL IsFileTypeOursOrFree(LPCSTR typeId, LPCSTR exePath);
