// The note record stream through its reader: a record that reads is one the
// writer gives back byte for byte, and a refused stream hands nothing out.
#include "kvnoterecord/NoteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the input leaves the allocation.
    const std::vector<std::uint8_t> bytes(data, data + size);
    kvnoterecord::NoteRecord record;
    record.timeStamp = 12345;
    record.note = u"kept";
    std::size_t used = 0;
    if (kvnoterecord::readNote(bytes, record, &used) != kvnoterecord::NoteReadResult::Ok) {
        if (record.timeStamp != 12345 || record.note != u"kept")
            std::abort(); // nothing half-read is kept
        return 0;
    }
    if (used > size)
        std::abort();
    const std::vector<std::uint8_t> again = kvnoterecord::writeNote(record);
    // A record cut short between fields writes its missing fields as absent.
    if (again.size() < used ||
        !std::equal(bytes.begin(), bytes.begin() + long(used), again.begin()))
        std::abort();
    return 0;
}
