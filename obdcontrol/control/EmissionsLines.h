// The per-ECU lines the clear-codes and leak-test dialogs show, and the
// order they list the ECUs in.
#pragma once

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdshared/CWString.h"

#include <windows.h>

#include <vector>

namespace obdcontrol {

// "<name> (<id>)..." from a string-table format: the ECU's name, its id and
// a third text, or the ECU's name, its id and a number.
CWString EcuLine(CEcuRecord& ecu, UINT id, const wchar_t* third = nullptr, unsigned code = 0);
// The primary ECU first, then every other in list order.
std::vector<CEcuRecord*> PrimaryFirst(CEcuList& list);

} // namespace obdcontrol
