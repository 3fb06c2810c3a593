// The COM face of the OBD record stream: saving and loading a record with
// the control's error information.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "kvbytes/ComByteStream.h"
#include "obdcore/ObdRecord.h"

namespace obdcontrol {

// An IStream as a byte stream: the shared byte layer's COM face.
using kvbytes::CComByteStream;

// E_FAIL with the texts 327 (version or language not accepted) or 102 (a
// damaged or unreadable stream) as error information; `record` is set only
// on success.
HRESULT LoadObdRecord(IStream* stream, const CObdRecord::ConfigFactory& factory,
                      std::unique_ptr<CObdRecord>& record);
HRESULT SaveObdRecord(IStream* stream, CObdRecord& record);

} // namespace obdcontrol
