// The image record stream through its reader: a record that reads is one the
// writer gives back byte for byte, every block lies within the input, and a
// refused stream hands nothing out.
#include "kvimagerecord/ImageRecordStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the input leaves the allocation.
    const std::vector<std::uint8_t> bytes(data, data + size);
    kvimagerecord::ImageRecord record;
    record.header.annotate = 12345;
    std::size_t used = 0;
    if (kvimagerecord::readRecord(bytes, record, &used) != kvimagerecord::ReadResult::Ok) {
        if (record.header.annotate != 12345 || !record.image.empty())
            std::abort(); // nothing half-read is kept
        return 0;
    }
    if (used > size || record.image.size() + record.annotations.size() > size)
        std::abort();
    if (kvimagerecord::writeRecord(record) !=
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(used)))
        std::abort();
    return 0;
}
