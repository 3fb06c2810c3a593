// Umbrella header of the window and control layer.
#pragma once

#include "kvatlwin/ContainedWindow.h"
#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/MessageMap.h"
#include "kvatlwin/Module.h"
#include "kvatlwin/Window.h"
#include "kvatlwin/WindowImpl.h"
#include "kvatlwin/WndClassInfo.h"
