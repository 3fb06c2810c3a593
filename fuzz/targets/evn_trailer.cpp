// The event file's trailer test over the whole input as a file: a file is an
// event file exactly when it is longer than the trailer and its last bytes
// are the trailer, and the test never reads outside what it is given.
#include "EvnFileBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<char> file(data, data + size);
    const std::size_t tailSize = size < evnbytes::kTrailerSize ? size : evnbytes::kTrailerSize;
    // Copied to an allocation of its own, so that a read past the tail is seen.
    const std::vector<char> tail(file.end() - static_cast<long>(tailSize), file.end());
    const bool valid = evnbytes::IsEventFileTail(size, tail.data(), tail.size());
    const bool expected = size > evnbytes::kTrailerSize &&
                          std::memcmp(tail.data(), evnbytes::kTrailer, tailSize) == 0;
    if (valid != expected)
        std::abort();
    // A short read of the tail is never a trailer.
    if (tailSize > 0 && evnbytes::IsEventFileTail(size, tail.data() + 1, tailSize - 1))
        std::abort();
    return 0;
}
