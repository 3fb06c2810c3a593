// The image viewer double's reader of a screen capture's record stream: the
// layout check and the whole record, texts and image block included.
#include "CaptureRecordReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A block of its own, so that any read past the input leaves the allocation.
    std::vector<std::uint8_t> block(data, data + size);
    const bool looks = kvcontractsim::LooksLikeCaptureRecord(block.data(), block.size());
    const auto record = kvcontractsim::ReadCaptureRecord(block.data(), block.size());
    // A record that reads has the layout's head.
    if (record && !looks)
        std::abort();
    if (record && record->image.size() > size)
        std::abort();
    return 0;
}
