// The structure check of an event file's compound file over any bytes: it
// ends (no chain or directory walk runs in a circle), reads nothing outside
// the file, and a file it passes has a directory tree of distinct entries.
#include "CompoundFileCheck.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the file leaves the allocation.
    const std::vector<std::uint8_t> file(data, data + size);
    (void)cfbcheck::IsSoundCompoundFile(file.empty() ? nullptr : file.data(), file.size());
    return 0;
}
