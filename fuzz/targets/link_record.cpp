// The live-data control's record stream an event file holds: read into fresh
// objects; a stream that made a record is written again, and that writing
// read back and written once more must give the same bytes.
#include "kvlink/RecordSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kvlink;

namespace {

std::vector<std::uint8_t> Write(const RecordHeader& header, CDataContent* content) {
    kvbytes::CMemoryStream out;
    CRecordStream s(out, false);
    WriteRecord(s, header, content);
    if (s.Finish() != StreamFault::None)
        std::abort(); // a record read whole can always be written
    return out.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvbytes::CMemoryStream bytes(std::vector<std::uint8_t>(data, data + size));
    CRecordStream in(bytes, true);
    RecordHeader header;
    std::unique_ptr<CDataContent> content;
    if (ReadRecord(in, header, content) != ReadOutcome::Read)
        return 0;
    const std::vector<std::uint8_t> first = Write(header, content.get());

    kvbytes::CMemoryStream again(first);
    CRecordStream back(again, true);
    RecordHeader header2;
    std::unique_ptr<CDataContent> content2;
    if (ReadRecord(back, header2, content2) != ReadOutcome::Read || again.Remaining() != 0)
        std::abort(); // what we wrote must read back whole
    if (Write(header2, content2.get()) != first)
        std::abort();
    return 0;
}
