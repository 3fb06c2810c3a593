/*
 * Reads one parameter out of a raw frame: first whether it is there at all, then its value as a
 * boolean, number or text. presentInFirstFrame and decodeValue take their bytes through the same
 * bounds check, byteAt, and treat a byte of 0xFF, or 0xFFFF for a word type, as no value. No state
 * is kept here; parameters that tell of a change get the previous frame from the caller.
 */
#include "pax1/ValueDecoder.h"

#include <cstdio>

namespace pax1 {
namespace {

// N: the count of bytes after the length code, as the frame announces it.
unsigned dataLength(const FrameBytes& frame) {
    if (frame.size() < 2 || frame[1] < 0x54)
        return 0;
    return frame[1] - 0x54u;
}

// The byte at p when it lies within the data and within the bytes held.
bool byteAt(const FrameBytes& frame, unsigned p, std::uint8_t& b) {
    // N counts the checksum too, so the last data byte is at index N: with length code 0x57, N is
    // 3, bytes 2 and 3 are data and byte 4 is the checksum. The test p < 2 also catches a number +
    // 2 that wrapped.
    if (p < 2 || p > dataLength(frame) || p >= frame.size())
        return false;
    b = frame[p];
    return true;
}

bool twoBytesAt(const FrameBytes& frame, unsigned p, std::uint8_t& b0, std::uint8_t& b1) {
    if (!byteAt(frame, p, b0) || !byteAt(frame, p + 1, b1))
        return false;
    return true;
}

bool isWordType(char type) {
    return type == 'W' || type == 'D' || type == 'L';
}

bool isBitType(char type) {
    return type == '0' || type == '2' || type == '4' || type == '6';
}

bool isSpecial(char type) {
    return type == 'N' || type == 'T';
}

std::string duration(unsigned seconds) {
    char text[32] = {};
    // 3725 seconds give 1:02:05 after the leading blank.
    std::snprintf(text, sizeof text, " %1u:%02u:%02u", seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}

std::string fixed(double v) {
    char text[64] = {};
    std::snprintf(text, sizeof text, " %6.2f", v);
    return text;
}

} // namespace

// Has to agree with decodeValue, which fills the boolean, text or number according to the same
// types.
short propertyType(const ParRecord& d) {
    switch (d.type) {
    case '0':
    case '2':
    case '4':
    case '6':
    case 'F':
        return TypeBoolean;
    case 'E':
    case 'D':
    case 'K':
        return TypeText;
    case 'N':
    case 'T':
        return d.number == 19 || d.number == 65 ? TypeText : TypeNumber;
    default:
        return TypeNumber;
    }
}

bool presentInFirstFrame(const ParRecord& d, const FrameBytes& frame) {
    const unsigned p = d.number + 2;
    std::uint8_t b0 = 0, b1 = 0;
    if (isWordType(d.type))
        return twoBytesAt(frame, p, b0, b1) && !(b0 == 0xFF && b1 == 0xFF);
    if (!byteAt(frame, p, b0) || b0 == 0xFF)
        return false;
    // The type digit names the value's bit, and the bit above it, when set, marks the value as not
    // available: for type '2' bit 3 is tested here and decodeValue reads bit 2.
    if (isBitType(d.type))
        return !(b0 & (1u << (d.type - '0' + 1)));
    return true;
}

DecodedValue decodeValue(const ParRecord& d, const FrameBytes& frame, const FrameBytes* previous,
                         const std::vector<EnmRecord>& entries, const DecodeTexts& texts) {
    DecodedValue v;
    const unsigned p = d.number + 2;
    std::uint8_t b0 = 0, b1 = 0;
    if (isWordType(d.type)) {
        if (!twoBytesAt(frame, p, b0, b1) || (b0 == 0xFF && b1 == 0xFF))
            return v;
    } else if (isSpecial(d.type) && d.number == 65) {
        if (!twoBytesAt(frame, p, b0, b1) || b0 == 0xFF)
            return v;
    } else if (!byteAt(frame, p, b0) || b0 == 0xFF) {
        return v;
    }
    std::uint8_t before = 0;
    const bool hasPrevious = previous && byteAt(*previous, p, before);
    const unsigned word = b0 * 256u + b1;
    v.has = true;
    switch (d.type) {
    case '0':
    case '2':
    case '4':
    case '6': {
        const int bit = d.type - '0';
        v.boolean = (b0 & (1u << bit)) && !(b0 & (1u << (bit + 1)));
        break;
    }
    case 'F': {
        const double x = static_cast<std::int8_t>(b0) * d.scale + d.offset;
        // The cast cuts toward zero and an odd result is true. The test is against 0, not 1,
        // because -3 % 2 is -1.
        v.boolean = static_cast<long long>(x) % 2 != 0;
        break;
    }
    case 'B':
        v.number = b0 * d.scale + d.offset;
        break;
    case 'S':
        v.number = static_cast<std::int8_t>(b0) * d.scale + d.offset;
        break;
    case 'L':
        v.number = word * d.scale + d.offset;
        break;
    case 'W':
        // The word is signed: 0xFFFE counts as -2, while 0xFFFF was turned away above.
        v.number = static_cast<std::int16_t>(word) * d.scale + d.offset;
        break;
    case 'E': {
        // With scale 0.5 and offset 0, a byte of 3 gives 1.5; when no entry lies near it, the
        // number itself becomes the text.
        const double x = b0 * static_cast<double>(d.scale) + d.offset;
        const EnmRecord* entry = findEnumeration(entries, d.number, x);
        v.text = entry ? entry->text : fixed(x);
        break;
    }
    case 'D':
        v.text = duration(word);
        break;
    case 'K':
        v.text = !hasPrevious ? "    " : (b0 != before ? texts.yes : texts.no);
        break;
    case 'N':
    case 'T':
        // Numbers 20 and 61 give the step since the previous frame modulo 256, so a count that
        // went from 250 to 4 gives 10.
        if (d.number == 19)
            v.text = !hasPrevious ? "    " : (b0 != before ? texts.yes : texts.no);
        else if (d.number == 20 || d.number == 61)
            v.number = hasPrevious ? static_cast<std::uint8_t>(b0 - before) : 0;
        else if (d.number == 65)
            v.text = duration(word);
        else
            v.has = false;
        break;
    default: // X and anything else: listed, never decoded
        v.has = false;
        break;
    }
    return v;
}

} // namespace pax1
