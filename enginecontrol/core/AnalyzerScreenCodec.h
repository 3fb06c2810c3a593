// The engine analyzer's 640 x 480 x 8 screen and its two codes: a whole
// screen as a run-length coded (RLE8) bitmap file, and changed lines sent as
// the run-length coded XOR of the new and old packed line. Plain C++ over
// byte spans, so that it also builds natively for fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvanalyzer {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr std::size_t kPixelBytes = 307200;
constexpr std::size_t kColourTableOffset = 54;
constexpr std::size_t kColourTableBytes = 1024;
constexpr std::size_t kBitsOffset = 1078;
constexpr std::size_t kBitmapFileSize = kBitsOffset + kPixelBytes; // 308278
// Shorter whole-screen bitmaps are refused before any header is read.
constexpr std::size_t kMinScreenBitmap = 310;

// Writes the file and information headers of the picture (offsets 0-53).
void WriteScreenFileHeaders(std::uint8_t* file);

// Decodes a bitmap file of the screen into colours (1024 bytes: blue, green,
// red, 0) and pixels (480 rows of 640, bottom row first). Both are written
// whatever the result; the caller decodes into scratch space and keeps the
// result only on success.
bool DecodeScreenBitmap(const std::uint8_t* data, std::size_t length, std::uint8_t* colours,
                        std::uint8_t* pixels);

struct LineUpdate {
    bool ok = false;
    int lines = 0;   // lines applied
    int lowRow = -1; // lowest and highest row touched (bottom-up numbering)
    int highRow = -1;
};

// The 2-bit code of a palette index and the index of a 2-bit code.
std::uint8_t TwoBitCode(std::uint8_t index);
std::uint8_t TwoBitLevel(std::uint8_t code);

// Applies a changed-lines reply (from its line count on) at depth 2 or 4.
// The whole reply is checked before any row is written, so a reply that
// fails leaves the pixels as they were.
LineUpdate ApplyScreenLines(const std::uint8_t* data, std::size_t length, int depth,
                            std::uint8_t* pixels);

} // namespace kvanalyzer
