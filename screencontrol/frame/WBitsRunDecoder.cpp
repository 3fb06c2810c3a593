/*
 * Expands run-length data into image bytes and turns a finished image into DIB rows. DecodeRuns
 * keeps no state between calls: the caller hands the returned position back in to go on at a cut
 * run.
 */
#include "WBitsRunDecoder.h"

namespace dnvwbits {

DecodeProgress DecodeRuns(std::span<const std::uint8_t> bytes, std::size_t position,
                          std::vector<std::uint8_t>& decoded, std::size_t keep,
                          std::size_t stopAt) {
    DecodeProgress progress{position, 0};
    const std::size_t end = bytes.size();
    auto append = [&](const std::uint8_t* from, std::size_t count, bool repeat) {
        // Counted in full even where storing is capped: with keep 3200 and 3198 bytes held, a run
        // of 5 stores 2 and counts 5.
        progress.produced += count;
        const std::size_t room = decoded.size() < keep ? keep - decoded.size() : 0;
        const std::size_t take = count < room ? count : room;
        if (repeat)
            decoded.insert(decoded.end(), take, *from);
        else
            decoded.insert(decoded.end(), from, from + take);
    };
    std::size_t p = position;
    while (p < end && progress.produced < stopAt) {
        const std::uint8_t h = bytes[p];
        if (h & 0x80) {
            const std::size_t n = h & 0x7F;
            if (end - p < n + 1)
                break;
            append(bytes.data() + p + 1, n, false);
            p += 1 + n;
        } else {
            if (end - p < 2)
                break;
            append(bytes.data() + p + 1, h, true);
            p += 2;
        }
    }
    progress.position = p;
    return progress;
}

std::vector<std::uint8_t> ToDibRows(std::span<const std::uint8_t> decoded,
                                    std::size_t bytesPerRow) {
    const std::size_t n = decoded.size();
    const std::size_t d = bytesPerRow;
    if (d == 0 || n == 0 || n % d != 0)
        return {};
    std::vector<std::uint8_t> dib(n);
    // Reading backwards reverses the rows and the bytes in them; the mirrored column index
    // restores the byte order. With n 6 and d 3, c 0 to 2 fill dib[2], dib[1] and dib[0] from
    // decoded[5], [4] and [3].
    for (std::size_t c = 0; c < n; ++c)
        dib[(c / d) * d + (d - 1 - c % d)] = static_cast<std::uint8_t>(~decoded[n - 1 - c]);
    return dib;
}

} // namespace dnvwbits
