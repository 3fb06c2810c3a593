// Base of every class written into the OBD record stream.
#pragma once

#include <cstdint>

#include "obdcore/ByteStream.h"

namespace obdcontrol {

// Record versions of the OBD record stream.
constexpr std::uint32_t kRecordVersion = 200610002;
// Versions above this one carry the freeze-frame trouble code of an ECU.
constexpr std::uint32_t kVersionFreezeFrameDtc = 200609028;
// From this version on the ECU record carries its ready-monitor list.
constexpr std::uint32_t kVersionMonitorsReady = 200610002;

class CSerializable {
public:
    virtual ~CSerializable() = default;
    // Writes (loading false) or reads the members in one fixed order.
    virtual void Serialize(CByteStream& stream, bool loading, std::uint32_t version) = 0;
};

} // namespace obdcontrol
