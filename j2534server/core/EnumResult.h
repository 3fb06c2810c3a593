#pragma once
// Results shared by the engine, the service and protocol classes and the events.
#include <cstdint>

namespace qm8800 {

using EnumResult = std::int32_t;

inline constexpr EnumResult kResultOk = 0x40500;
inline constexpr EnumResult kResultNoResponse = 0x40501;
inline constexpr EnumResult kResultIgnore = 0x40504;
inline constexpr EnumResult kResultAborted = 0x40505;
inline constexpr EnumResult kResultConnectionLost = 0x40506;
inline constexpr EnumResult kResultGeneralFailure = 0x40507;
inline constexpr EnumResult kResultBadMessageCount = 0x40508;
inline constexpr EnumResult kResultReadFailed = 0x4050B;
inline constexpr EnumResult kResultWriteFailed = 0x4050C;
inline constexpr EnumResult kResultDllException = 0x4050D;
inline constexpr EnumResult kResultConditionsNotCorrect = 0x40511;
inline constexpr EnumResult kResultNotSupported = 0x40512;
inline constexpr EnumResult kResultDeviceNotOpened = 0x40513;

} // namespace qm8800
