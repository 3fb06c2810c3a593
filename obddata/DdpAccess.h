// The DDP table as the COM methods need it: PID lookup, decoding into a
// VARIANT and the description fields, by DDP number (0..351).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>

namespace vehilink {

inline bool IsDdpNumber(LONG ddp) noexcept {
    return ddp >= 0 && ddp < 352;
}

// The service $01 PID that carries the DDP.
BYTE DdpPid(LONG ddp) noexcept;
// The decoded value of the DDP from its PID's 64-byte data block (data byte A
// first) with the given units per bit: VT_R4, VT_I4 or VT_BOOL (1 for true).
void DecodeDdp(LONG ddp, const BYTE* block, double scale, VARIANT& out) noexcept;
// The table's own units per bit.
double DdpTableScale(LONG ddp) noexcept;

// The description fields the DDP information methods report.
struct DdpFacts {
    LONG dataType = 0; // 1 float, 2 integer, 3 boolean
    BYTE pid = 0;
    double minimum = 0, maximum = 0, tolerance = 0;
    double minimumDisplay = 0, maximumDisplay = 0;
    LONG precisionDigits = 0, displayUnit = 0, format = 0;
    const wchar_t* shortDescription = L"";
    const wchar_t* longDescription = L"";
    const wchar_t* acronym = L"";
    const wchar_t* onText = L"";
    const wchar_t* offText = L"";
    const wchar_t* valueErrorText = L"";
};
bool GetDdpFacts(LONG ddp, DdpFacts& facts) noexcept;

} // namespace vehilink
