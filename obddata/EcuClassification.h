// What kind of ECU an id names, from the id and the protocol's id type.
// Plain C++: the texts are either fixed or string-table ids of this module.
#pragma once

#include <cstdint>

namespace vehilink {

enum EcuIdType : std::int32_t {
    kEcuIdNone = 0,
    kEcuIdOneByte = 1, // J1850 and ISO 9141/14230 physical address
    kEcuIdCan11 = 2,
    kEcuIdCan29 = 3, // low byte = the ECU's source address
};

enum EcuType : std::int32_t {
    kEcuUnknown = 0,
    kEcuEngine = 1,
    kEcuTransmission = 2,
    kEcuPowertrain = 3,
    kEcuBattery = 4,
    kEcuChassis = 5,
    kEcuBody = 6,
};

struct EcuClass {
    bool classified = false; // false: the id type is none of the three
    std::int32_t type = kEcuUnknown;
    const wchar_t* fixedText = nullptr; // CAN names and "BAT"
    unsigned int textId = 0;            // else a string of this module
};

EcuClass ClassifyEcu(std::uint32_t ecuId, std::int32_t idType) noexcept;

} // namespace vehilink
