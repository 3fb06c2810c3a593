// The run-length code of the testers' screen images and the turn of a decoded
// image into bottom-up DIB rows. Plain C++ over bytes (no Windows headers), so
// that it also builds natively for the fuzz target.
//
// A run starts with a header byte h: with bit 7 set it is a literal run, the
// (h & 0x7F) bytes that follow copied as they are; with bit 7 clear it is a
// repeat run, the one byte that follows repeated h times. Headers 0x80 and
// 0x00 yield nothing but still take their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace dnvwbits {

struct DecodeProgress {
    // Index of the first byte not decoded: the header of a run whose bytes
    // have not all arrived, or the end.
    std::size_t position = 0;
    // Bytes the complete runs yielded (stored or not).
    std::size_t produced = 0;
};

// Decodes the complete runs of bytes[position, bytes.size()), appending their
// output to decoded while it holds fewer than keep bytes (what lies beyond
// is counted, never stored, so an overlong frame cannot grow the buffer).
// A cut run is left for the next call, from its header. Decoding stops after
// the run that brings the output of this call to stopAt or beyond.
DecodeProgress DecodeRuns(std::span<const std::uint8_t> bytes, std::size_t position,
                          std::vector<std::uint8_t>& decoded,
                          std::size_t keep = std::numeric_limits<std::size_t>::max(),
                          std::size_t stopAt = std::numeric_limits<std::size_t>::max());

// The device's picture (rows top to bottom, a set bit dark) as the rows of a
// bottom-up one-bit DIB whose colour 0 is black: row r of the result is the
// device's row (rows - 1 - r), every bit inverted. bytesPerRow must divide
// the size; otherwise the result is empty.
std::vector<std::uint8_t> ToDibRows(std::span<const std::uint8_t> decoded, std::size_t bytesPerRow);

} // namespace dnvwbits
