// The record stream of a screen capture, as the tester screen and engine
// analyzer controls write it for the image viewer: a 32-bit version 1, a
// 16-bit language 1033, texts (a 32-bit byte count and that many bytes of
// UTF-16LE characters with their terminator; 0 and no bytes for a missing
// text), an 8-byte DATE, a 32-bit float 1.0, a 32-bit 1, an optional image
// block (a 32-bit byte count and the image file) and a closing 32-bit 0.
// Plain C++ over bytes, so that it also builds natively for fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvcontractsim {

struct CaptureRecord {
    using Text = std::optional<std::u16string>; // nullopt: a missing text
    Text progId;
    Text notes;
    double captureTime = 0; // a DATE; 0 when none was set
    Text recordType;
    Text maker;
    Text equipment;
    Text auxiliary;
    std::vector<std::uint8_t> image; // empty without an image block
};

// The first bytes of the layout (version 1, language 1033): a stream that
// starts so is read with ReadCaptureRecord, not as the double's own record.
bool LooksLikeCaptureRecord(const std::uint8_t* data, std::size_t size);

// The whole record from its bytes; nullopt for a short, damaged or unknown
// stream (a text of an odd count or without its terminator, a float or
// marker other than the layout's, bytes missing before the closing 0).
std::optional<CaptureRecord> ReadCaptureRecord(const std::uint8_t* data, std::size_t size);

} // namespace kvcontractsim
