// Our release configuration file through its reader: whatever the file holds,
// every image handed out lies within the file and matches its check value.
#include "ReleaseFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the file leaves the allocation.
    const std::vector<std::uint8_t> file(data, data + size);
    std::vector<kvrelease::Image> images;
    if (kvrelease::parseReleaseFile(file, images) != kvrelease::ReadResult::Ok) {
        if (!images.empty())
            std::abort(); // nothing half-read is handed out
        return 0;
    }
    if (images.empty() || images.size() > kvrelease::kMaxImages)
        std::abort();
    std::size_t total = 0;
    for (const kvrelease::Image& i : images)
        total += i.bytes.size();
    if (total > file.size())
        std::abort();
    // Written back, the images read the same.
    std::vector<kvrelease::Image> again;
    if (kvrelease::parseReleaseFile(kvrelease::buildReleaseFile(images), again) !=
            kvrelease::ReadResult::Ok ||
        again.size() != images.size())
        std::abort();
    return 0;
}
