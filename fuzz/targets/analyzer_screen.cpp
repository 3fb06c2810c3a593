// The engine analyzer's screen codes: the first byte picks the whole-screen
// decoder (the rest is the bitmap file after a fixed header, so the fuzzer
// reaches the pixel code) or the line updates at depth 2 or 4. A line update
// that fails must leave the pixels as they were; one that succeeds must
// leave every untouched row alone.
#include "core/AnalyzerScreenCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kvanalyzer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static std::vector<std::uint8_t> colours(kColourTableBytes), pixels(kPixelBytes),
        before(kPixelBytes);
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        std::vector<std::uint8_t> file(kBitsOffset, 0);
        WriteScreenFileHeaders(file.data());
        file[30] = 1; // RLE8
        file.insert(file.end(), data, data + size);
        DecodeScreenBitmap(file.data(), file.size(), colours.data(), pixels.data());
        // The raw input as a file, headers and all.
        DecodeScreenBitmap(data, size, colours.data(), pixels.data());
        return 0;
    }
    const int depth = mode == 1 ? 2 : 4;
    for (std::size_t i = 0; i < kPixelBytes; ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    before = pixels;
    const LineUpdate r = ApplyScreenLines(data, size, depth, pixels.data());
    if (!r.ok && pixels != before)
        std::abort();
    if (r.ok && r.lines > 0) {
        if (r.lowRow < 0 || r.highRow >= kScreenHeight || r.lowRow > r.highRow)
            std::abort();
        const std::size_t low = static_cast<std::size_t>(r.lowRow) * kScreenWidth;
        const std::size_t high = static_cast<std::size_t>(r.highRow + 1) * kScreenWidth;
        if (std::memcmp(pixels.data(), before.data(), low) != 0 ||
            std::memcmp(pixels.data() + high, before.data() + high, kPixelBytes - high) != 0)
            std::abort();
    }
    return 0;
}
