#pragma once
// The SAE J2534-1 types and constants the server uses.
#include "j2534/J2534.h"
