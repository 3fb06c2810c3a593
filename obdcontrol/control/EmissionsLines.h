// The per-ECU lines the clear-codes and leak-test dialogs show, the order
// they list the ECUs in, and how a report of their runs reaches them.
#pragma once

#include "OperationResultDialog.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdshared/CWString.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CBusyCursor;

// "<name> (<id>)..." from a string-table format: the ECU's name, its id and
// a third text, or the ECU's name, its id and a number.
CWString EcuLine(CEcuRecord& ecu, UINT id, const wchar_t* third = nullptr, unsigned code = 0);
// The primary ECU first, then every other in list order.
std::vector<CEcuRecord*> PrimaryFirst(CEcuList& list);
// A run's report read into its open dialog: true for a success to go on
// with; a cancel finishes the dialog, a failure shows its text with the
// cursor put back, and nothing shows once the dialog has closed.
bool TakeReport(std::uint32_t rawCode, IOperationResultDialog& dialog, CBusyCursor& cursor);

} // namespace obdcontrol
