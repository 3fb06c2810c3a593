// Record streams written and read the way the host does it: through the
// contract test control's IPersistStreamInit, created by its ProgID.
#pragma once

#include "documents/RecordItem.h"

#include <objbase.h>

#include <string>

namespace evntest {

// Creates the control of the header's ProgID, gives it the header, note and
// data, and saves it into stream. False (with a test failure) on any error.
bool SaveRecordThroughControl(IStream* stream, const CRecordItemInfo& header,
                              const std::wstring& data);
// Loads a record stream into a new control and gives back its data ("" and a
// test failure when the control refuses the stream).
std::wstring LoadRecordThroughControl(IStream* stream, const CRecordItemInfo& header);

} // namespace evntest
