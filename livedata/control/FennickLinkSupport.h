// What the Fennick link's files share: the failures it reports in the
// server's own codes, and the conversion every text from the tester takes.
#pragma once

#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvlink/RecordBasics.h"

#include <windows.h>

namespace kvlink {

constexpr HRESULT FennickFailure(long code) {
    return static_cast<HRESULT>(0x80040000u | static_cast<unsigned long>(code));
}
constexpr HRESULT kFennickNoResponse = FennickFailure(ErrDnvNoResponse);
constexpr HRESULT kFennickWrongProtocol = FennickFailure(ErrDnvWrongProtocol);
constexpr HRESULT kFennickTimeout = FennickFailure(ErrDnvTimeout);
constexpr HRESULT kFennickNoSelectedVehicle = FennickFailure(ErrDnvNoSelectedVehicle);

// A text from the tester, moved from its OEM code page to the ANSI one.
Text FromOem(const kvcom::unique_bstr& text);
// A variant's text (changed to a BSTR when it holds another type), from OEM.
Text VariantTextFromOem(const VARIANT& value);

} // namespace kvlink
