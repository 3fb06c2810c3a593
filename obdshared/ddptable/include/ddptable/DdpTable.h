// The constant description of the 352 diagnostic data parameters (DDPs):
// where each value sits in its PID's data, its type, scaling, limits, units
// and texts. Plain C++, shared by decoding and the DDP information methods.
#pragma once

#include <cstdint>

namespace vehilink {

constexpr int kDdpTableSize = 352;

enum DdpType : std::int32_t { kDdpTypeFloat = 1, kDdpTypeInteger = 2, kDdpTypeBoolean = 3 };

struct DdpDefinition {
    std::uint8_t byteOffset; // first data byte, 0 = data byte A
    std::uint8_t lastByte;
    std::uint8_t firstBit; // bit-field values: lowest bit in the byte
    std::uint8_t lastBit;
    std::uint8_t byteCount; // 1 to 4
    std::uint8_t bitCount;  // width of a one-byte value; 16 and 32 for wider ones
    const wchar_t* longDescription;
    const wchar_t* shortDescription;
    const wchar_t* acronym;    // shown to the user; not unique
    const wchar_t* keyAcronym; // names the DDP in stored snaplists
    std::int32_t dataType;
    std::int32_t pid; // the service $01 PID that carries the value
    std::int32_t unit;
    std::int32_t displayUnit; // unit of the decoded value
    double minimum;
    std::int32_t hasMinimum;
    double maximum;
    std::int32_t hasMaximum;
    double minimumDisplay;
    double maximumDisplay;
    double tolerance;
    std::int32_t precisionDigits;
    std::int32_t format;
    double scale; // display units per bit of the raw value
    double offset;
    std::int32_t isSigned; // a two-byte raw value is two's complement
    const wchar_t* onText;
    const wchar_t* offText;
    const wchar_t* valueErrorText;
};

inline bool IsValidDdp(std::int32_t ddp) noexcept {
    return ddp >= 0 && ddp < kDdpTableSize;
}

// The record of a DDP; ddp must be valid (callers check).
const DdpDefinition& DdpRecord(std::int32_t ddp) noexcept;
inline DdpDefinition GetDdpDefinition(std::int32_t ddp) noexcept {
    return DdpRecord(ddp);
}

// The lowest DDP whose key acronym equals text without regard to letter case.
bool FindDdpByAcronym(const wchar_t* text, std::int32_t& ddp) noexcept;

} // namespace vehilink
