// The packed-DIB reader the clipboard and the record pictures go through:
// the layout check, the BMP file image and the expansion to 32-bit pixels.
#include "PackedDib.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A block of its own, so that any read past the input leaves the allocation.
    std::vector<std::uint8_t> block(data, data + size);
    PackedDibLayout layout;
    const bool read = ReadPackedDibLayout(block.data(), block.size(), layout);
    std::vector<std::uint8_t> file;
    if (BuildBmpFileImage(block.data(), block.size(), file) != read)
        std::abort();
    std::vector<std::uint8_t> plain;
    if (ExpandPackedDibTo32Bits(block.data(), block.size(), plain)) {
        // The expansion is itself a DIB the reader takes, of the same size.
        PackedDibLayout again;
        if (!ReadPackedDibLayout(plain.data(), plain.size(), again) ||
            again.width != layout.width || again.height != layout.height || again.bitCount != 32)
            std::abort();
    }
    return 0;
}
