// Replies of a Pax1 tester through every reader of the tester object: the
// first byte is the trouble-code format, the second the record count, the
// rest both a reply (for the fixed readers and the text cleaning) and the
// block read from the table. Copied, so a read past either leaves the
// allocation; a table taken whole must give one record per count.
#include "pax1/DtcTable.h"
#include "pax1/Messages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    const pax1::Reply reply(bytes);

    bool supported = false;
    std::uint8_t id = 0;
    pax1::DtcHeader header;
    pax1::SnapshotRange range;
    long interval = -1;
    pax1::cartridgeSupported(reply, supported);
    pax1::fileIdentifier(reply, id);
    pax1::dtcHeader(reply, header);
    if (pax1::snapshotRange(reply, range) == pax1::Fault::None &&
        (range.count < 1 || range.count > 999 ||
         ((range.trigger < 0 || range.trigger >= range.count) &&
          range.trigger != range.first + range.count)))
        std::abort();
    if (pax1::sampleInterval(reply, interval) == pax1::Fault::None &&
        (interval < 5 || interval > 20000))
        std::abort();
    pax1::liveRunning(reply);
    pax1::autoModeStage(reply);
    if (pax1::replyText(reply).size() > 254 || pax1::payloadOf(reply).size() > bytes.size())
        std::abort();

    const pax1::DtcFormat format(data[0]);
    const std::uint8_t count = data[1];
    std::vector<pax1::DtcRecord> records;
    if (pax1::dtcCount(count) == pax1::Fault::None &&
        pax1::dtcRecords(format, count, reply, records) == pax1::Fault::None) {
        if (records.size() != count)
            std::abort();
        for (const pax1::DtcRecord& r : records) {
            pax1::dtcGroupLetter(r, r.systemChars);
            if (r.hasStatus)
                pax1::dtcStatuses(r.status);
        }
    }
    std::size_t bytesRead = 0;
    for (const pax1::MemoryChunk& c : pax1::memoryChunks(data[0], data[1], bytes.size()))
        bytesRead += c.count;
    if (bytesRead != bytes.size())
        std::abort();
    return 0;
}
