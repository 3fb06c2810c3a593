/*
 * Wipes the record bytewise, so every field must stay plain data.
 */
#include "CorvelRow.h"

#include <cstring>

void CCorvelRow::Reset() {
    std::memset(this, 0, sizeof(*this));
    rohRoId = static_cast<SQLUINTEGER>(-1);
}
