/*
 * Turns the data bytes of one PID answer into a typed value, guided by the DDP's row in the shared
 * table. Decoding has two stages: a raw integer is put together from the row's byte offset, width,
 * sign and bit position, and is then scaled, limited or reduced to 0 or 1 according to the data
 * type. DecodeDdpValue reads bytes that are not there as 0, so a caller that must tell a real zero
 * from a short answer asks DdpBytesArrived first. Nothing is kept between calls; an invalid DDP
 * gives false from one function and a value of type 0 from the other.
 */
#include "ddptable/DdpDecoder.h"

#include <algorithm>
#include <cmath>

namespace vehilink {

namespace {

// Bounds check for every data access in the decoder: an index past the answer reads as 0 and
// touches no memory.
std::uint32_t byteAt(const std::uint8_t* block, std::size_t size, std::size_t i) {
    return i < size ? block[i] : 0u;
}

} // namespace

// Compares the last byte the DDP needs with the length of the answer. An invalid DDP counts as not
// arrived, so the caller needs no separate check.
bool DdpBytesArrived(std::int32_t ddp, std::size_t count) noexcept {
    if (!IsValidDdp(ddp))
        return false;
    const DdpDefinition& def = DdpRecord(ddp);
    // A byte count of 0 is treated as 1; the subtraction below then can't go under the offset.
    const std::size_t width = def.byteCount > 1 ? def.byteCount : 1;
    // Takes the later of the table's last byte and the end that follows from offset and width, so
    // the stricter of the two decides. Engine speed (DDP 39) has offset 0 and width 2, so its last
    // index is 1 and it needs at least two bytes; DDP 326 ends at index 40 and needs 41.
    const std::size_t last = std::max<std::size_t>(def.lastByte, def.byteOffset + width - 1);
    return last < count;
}

// The scale is passed in and not taken from the row, so a caller can use a factor of its own;
// offset, limits and layout always come from the table.
DdpValue DecodeDdpValue(std::int32_t ddp, const std::uint8_t* block, std::size_t size,
                        double scale) noexcept {
    DdpValue out;
    // Type stays 0, which tells the caller that there is no value.
    if (!IsValidDdp(ddp) || !block)
        return out;
    const DdpDefinition& def = DdpRecord(ddp);
    const std::size_t at = def.byteOffset;
    // All four bytes are fetched whatever the width; the ones outside the answer are 0, and the
    // switch uses only those the row asks for.
    const std::uint32_t b0 = byteAt(block, size, at);
    const std::uint32_t b1 = byteAt(block, size, at + 1);
    const std::uint32_t b2 = byteAt(block, size, at + 2);
    const std::uint32_t b3 = byteAt(block, size, at + 3);

    // Collects the unscaled number, which the second switch then interprets.
    std::int32_t raw = 0;
    switch (def.byteCount) {
    case 2:
        // High byte first. Engine speed bytes 1A F8 give 26 * 256 + 248 = 6904, which the scale
        // 0.25 turns into 1726 rpm.
        raw = static_cast<std::int32_t>(b0 * 256 + b1);
        // Two's complement for rows marked as signed: FF FE is 65534, less 65536 gives -2. The
        // flag is looked at for two-byte values only.
        if (def.isSigned && b0 >= 0x80)
            raw -= 65536;
        break;
    case 3:
        raw = static_cast<std::int32_t>(b0 * 65536 + b1 * 256 + b2);
        break;
    case 4:
        raw = static_cast<std::int32_t>((b0 << 24) | (b1 << 16) | (b2 << 8) | b3);
        break;
    // One-byte values, either the whole byte or a bit field in it.
    default:
        // For a narrower field the byte is shifted down to its lowest bit and masked to its width.
        // DDP 309 has first bit 4 and width 4, so byte A3 gives A, that is 10; DDP 1 has first bit
        // 7 and width 1 and gives 1 for the same byte.
        if (def.bitCount >= 8)
            raw = static_cast<std::int32_t>(b0);
        else
            raw = static_cast<std::int32_t>((b0 >> def.firstBit) & ((1u << def.bitCount) - 1));
        break;
    }

    // The type is set only in the branches that produce a value.
    switch (def.dataType) {
    case kDdpTypeFloat: {
        // The result is already in the display unit. Coolant temperature (DDP 28) with byte 5A
        // gives 90 * 1.8 - 40 = 122 F, which is 50 C.
        double v = raw * scale + def.offset;
        // The limits apply only where the row's flags say so; a limit of 0.0 with flag 0 means no
        // limit. DDP 344 needs its upper one: 65535 * 0.001526 is about 100.006 and is cut to 100.
        if (def.hasMinimum && v < def.minimum)
            v = def.minimum;
        if (def.hasMaximum && v > def.maximum)
            v = def.maximum;
        out.type = kDdpTypeFloat;
        out.real = static_cast<float>(v);
        break;
    }
    // Integers are the raw number: neither scale nor offset is applied, which is why many of these
    // rows have a scale of 0.
    case kDdpTypeInteger: {
        // The limits are stored as double and cut to whole numbers for the comparison.
        if (def.hasMinimum && raw < static_cast<std::int32_t>(def.minimum))
            raw = static_cast<std::int32_t>(def.minimum);
        if (def.hasMaximum && raw > static_cast<std::int32_t>(def.maximum))
            raw = static_cast<std::int32_t>(def.maximum);
        out.type = kDdpTypeInteger;
        out.integer = raw;
        break;
    }
    // Gives the state of the bit and not its meaning. The row's on and off texts supply that: for
    // the readiness bits, such as DDP 5, a 1 reads as "NO".
    case kDdpTypeBoolean:
        out.type = kDdpTypeBoolean;
        out.integer = raw != 0 ? 1 : 0;
        break;
    // An unknown data type leaves the type at 0, the same answer as for an invalid DDP.
    default:
        break;
    }
    return out;
}

} // namespace vehilink
