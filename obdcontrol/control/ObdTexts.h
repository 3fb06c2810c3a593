// Error information and the result texts of the control.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>

#include "obdshared/CWString.h"

#include "ObdResults.h"

namespace obdcontrol {

// Sets the string as the thread's error information (description only) and
// returns hr.
HRESULT ObdError(UINT stringId, HRESULT hr);
// The data server's "no device selected" failure, whatever its severity bits.
inline bool IsNoDevice(HRESULT hr) {
    constexpr std::uint32_t kCode = 0x7FFFF;
    return (static_cast<std::uint32_t>(hr) & kCode) ==
           (static_cast<std::uint32_t>(OBD_E_NO_DEVICE) & kCode);
}
// The text of a data server result code (after normalisation).
CWString FormatResultText(std::uint32_t code);
// The text of an ECU's negative response code.
CWString FormatNegativeResponseText(std::uint8_t code);
// The text of a failing HRESULT: its error information, else its number.
CWString ErrorText(HRESULT hr);
// The current local time as an automation date; false when it has no form.
bool LocalNow(DATE& date);

} // namespace obdcontrol
