// A tester file through every reader of the Pax1 files (the parameter,
// enumeration and keyed text layouts), then the parameters it defines
// decoded from a frame made of the same bytes.
#include "pax1/DefinitionFiles.h"
#include "pax1/ValueDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied so that a read past the file leaves the allocation.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const pax1::ReadLimits limits{63, 999, true};
    std::vector<pax1::ParRecord> records;
    std::vector<pax1::EnmRecord> entries;
    std::vector<pax1::KeyedText> keyed;
    const pax1::ReadResult par = pax1::readParFile(bytes, limits, records);
    pax1::readEnmFile(bytes, limits, entries);
    pax1::readKeyedFile(bytes, limits, keyed);
    if (!par && !records.empty())
        std::abort(); // a failed read leaves nothing
    for (const pax1::ParRecord& r : records)
        if (r.name.size() > 63 || r.units.size() > 63)
            std::abort();
    pax1::linkEnumerations(records, entries);
    const pax1::FrameBytes frame(data, data + (size < 160 ? size : 160));
    pax1::FrameBytes previous = frame;
    if (!previous.empty())
        previous.back() ^= 0x5A;
    for (const pax1::ParRecord& r : records) {
        pax1::cleanText(r.name, true, nullptr);
        pax1::presentInFirstFrame(r, frame);
        pax1::decodeValue(r, frame, &previous, entries, pax1::DecodeTexts{});
        pax1::decodeValue(r, frame, nullptr, entries, pax1::DecodeTexts{});
    }
    return 0;
}
