// How a frame's bytes become parameter values by the parameter file's
// definitions. Plain C++: the frame is the whole message (identifier, length
// code 0x54 + N, payload, checksum); a parameter numbered n sits at byte n + 2.
#pragma once

#include "pax1/DefinitionFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pax1 {

using FrameBytes = std::vector<std::uint8_t>;

// The property type of a definition: 4 number, 8 text, 11 boolean.
enum PropertyType : short { TypeNumber = 4, TypeText = 8, TypeBoolean = 11 };
short propertyType(const ParRecord& definition);

// Whether a definition joins the parameter list when this is the first
// frame: its bytes lie within the data and are not 0xFF (for the bit types
// also the bit above the value is clear).
bool presentInFirstFrame(const ParRecord& definition, const FrameBytes& frame);

struct DecodedValue {
    bool has = false;
    float number = 0;
    std::string text;
    bool boolean = false;
};

struct DecodeTexts {
    std::string yes = "YES", no = "NO";
};

// The value of a definition in `frame`; `previous` is the frame decoded
// just before, nullptr when there is none.
DecodedValue decodeValue(const ParRecord& definition, const FrameBytes& frame,
                         const FrameBytes* previous, const std::vector<EnmRecord>& entries,
                         const DecodeTexts& texts);

} // namespace pax1
