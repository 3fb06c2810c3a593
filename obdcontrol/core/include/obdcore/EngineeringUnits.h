// The engineering units: 57 unit codes with their names, conversion of a
// value between the unit pairs that have a rule, and the per-DDP tables of
// the Metric and English default units and of the units a DDP may switch to.
#pragma once

#include <cstdint>

#include "obdshared/CWString.h"

namespace obdcontrol {

constexpr std::int32_t kUnitCount = 57;

// The empty text for 0 and for codes outside 0..56.
CWString GetUnitName(std::int32_t unit);
// The value unchanged when the units are equal or the pair has no rule.
double ConvertUnits(double value, std::int32_t fromUnit, std::int32_t toUnit);

// Fills the per-DDP tables; the first controller of a process calls it
// before any view reads them. Building again gives the same content.
void BuildUnitTables();
// The DDP's default unit in that system; 0 when it has none (and for ids
// outside the DDP table).
std::int32_t GetMetricUnit(std::int32_t ddp);
std::int32_t GetEnglishUnit(std::int32_t ddp);
// The units the user may switch the DDP to, ended by a 0 entry; null when
// the DDP has no alternatives. Owned by the table.
const std::int32_t* GetAlternativeUnits(std::int32_t ddp);
// Both null, or the same codes in the same order up to their 0 end.
bool SameUnitList(const std::int32_t* a, const std::int32_t* b);

} // namespace obdcontrol
