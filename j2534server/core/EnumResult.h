#pragma once
// Results shared by the engine, the service and protocol classes and the events.
#include <cstdint>

#include "ObdResults.h"

namespace qm8800 {

using EnumResult = std::int32_t;

inline constexpr EnumResult kResultOk = J1979_OK;
inline constexpr EnumResult kResultNoResponse = J1979_NO_RESPONSE;
inline constexpr EnumResult kResultIgnore = J1979_IGNORE;
inline constexpr EnumResult kResultAborted = J1979_ABORTED;
inline constexpr EnumResult kResultConnectionLost = J1979_CONNECTION_LOST;
inline constexpr EnumResult kResultGeneralFailure = J1979_GENERAL_FAILURE;
inline constexpr EnumResult kResultBadMessageCount = J1979_BAD_MESSAGE_COUNT;
inline constexpr EnumResult kResultReadFailed = J1979_READ_FAILED;
inline constexpr EnumResult kResultWriteFailed = J1979_WRITE_FAILED;
inline constexpr EnumResult kResultDllException = J1979_DLL_EXCEPTION;
inline constexpr EnumResult kResultConditionsNotCorrect = J1979_CONDITIONS_NOT_CORRECT;
inline constexpr EnumResult kResultNotSupported = J1979_NOT_SUPPORTED;
inline constexpr EnumResult kResultDeviceNotOpened = J1979_DEVICE_NOT_OPENED;

} // namespace qm8800
