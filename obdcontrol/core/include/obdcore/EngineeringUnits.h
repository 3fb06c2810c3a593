// The engineering units: 57 unit codes with their names, and conversion of
// a value between the unit pairs that have a rule.
#pragma once

#include <cstdint>

#include "obdshared/CWString.h"

constexpr std::int32_t kUnitCount = 57;

// The empty text for 0 and for codes outside 0..56.
CWString GetUnitName(std::int32_t unit);
// The value unchanged when the units are equal or the pair has no rule.
double ConvertUnits(double value, std::int32_t fromUnit, std::int32_t toUnit);
