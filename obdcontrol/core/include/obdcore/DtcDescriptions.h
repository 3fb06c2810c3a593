// Descriptions of the generic trouble codes, with system, category and
// location; codes outside the tables get their block's category.
#pragma once

#include <cstdint>

#include "obdshared/CWString.h"

namespace obdcontrol {

// True when the code is a generic code of its letter's table. The qualifier
// is left as passed for a code that is not.
bool LookupDtcDescription(std::uint32_t dtc, CWString& description, CWString& system,
                          CWString& category, CWString& qualifier);
// The string-table id of a category code; 0 for codes without a text.
unsigned int DtcCategoryTextId(unsigned int category);

} // namespace obdcontrol
