/*
 * Builds the tester's request messages and reads fields out of its replies. Every request goes
 * through request(), which adds the length code and the checksum. The reply readers work on the
 * whole message, so payload byte k is reply[k + 2], and each tests the size before it indexes.
 * They do not verify the checksum themselves. Readers with an output parameter report trouble as a
 * Fault.
 */
#include "pax1/Messages.h"

namespace pax1 {
namespace {

void addChecksum(Message& m) {
    unsigned sum = 0;
    for (std::uint8_t b : m)
        sum += b;
    // The whole message then sums to a multiple of 0x100: E0 57 09 00 sums to 0x140, so C0 is
    // added. When the low byte is already 0, the cast turns 0x100 into 0x00.
    m.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
}

std::uint16_t word(Reply r, std::size_t at) {
    return static_cast<std::uint16_t>((r[at] << 8) | r[at + 1]);
}

} // namespace

Message request(std::uint8_t identifier, std::initializer_list<std::uint8_t> parameters) {
    Message m;
    m.push_back(identifier);
    // The length code counts the bytes after it, the checksum included: two parameters give 0x54 +
    // 3 = 0x57.
    m.push_back(static_cast<std::uint8_t>(0x54 + parameters.size() + 1));
    m.insert(m.end(), parameters.begin(), parameters.end());
    addChecksum(m);
    return m;
}

Message memoryRead(std::uint8_t hi, std::uint8_t lo, std::uint8_t count) {
    return request(0xE2, {hi, lo, count});
}

Message textRequest(const std::uint8_t* key, std::uint8_t kind) {
    return request(0xE2, {key[0], key[1], key[2], kind});
}

Message sampleRequest(long number) {
    // The low 16 bits go out high byte first, so a negative number travels in two's complement: -2
    // becomes FF FE.
    return request(0xE3, {0x80, static_cast<std::uint8_t>((number >> 8) & 0xFF),
                          static_cast<std::uint8_t>(number & 0xFF)});
}

namespace requests {
// These constants are built at run time, before main. Static initialisers in other source files
// must not use them, as the order between files is not fixed.
const Message kStartLive = request(0xE0, {0x09, 0x00});
const Message kStopLive = request(0xE0, {0x0A, 0x00});
const Message kCartridge = memoryRead(0x40, 0x01, 0x01);
const Message kFileId = request(0xE2, {0x07, 0x44, 0x01, 0x00});
const Message kSnapshotInfo = request(0xE0, {0x0F, 0x00});
const Message kSampleInterval = request(0xE0, {0x0D, 0x00});
const Message kAutoStart = request(0xE0, {0x17, 0x00});
const Message kAutoPoll = request(0xE0, {0x18, 0x00});
const Message kDtcHeader = memoryRead(0x07, 0x2E, 0x03);
} // namespace requests

Reply payloadOf(Reply reply) {
    if (reply.size() < 3)
        return {};
    return reply.subspan(2, reply.size() - 3);
}

bool liveRunning(Reply reply) {
    return reply.size() >= 5 && (reply[3] & 0x04);
}

int autoModeStage(Reply reply) {
    return reply.size() >= 5 ? reply[3] : -1;
}

Fault cartridgeSupported(Reply reply, bool& supported) {
    if (reply.size() < 4)
        return Fault::ResponseError;
    supported = reply[2] != 0xC1;
    return Fault::None;
}

Fault fileIdentifier(Reply reply, std::uint8_t& id) {
    if (reply.size() < 4)
        return Fault::ResponseError;
    id = reply[2];
    return Fault::None;
}

Fault dtcHeader(Reply reply, DtcHeader& header) {
    // Format, the table's address, the checksum.
    if (reply.size() < 6)
        return Fault::ResponseError;
    // The fields are stored before the format is judged, so WrongMode leaves the header filled
    // while ResponseError leaves it untouched.
    header.format = reply[2];
    header.hi = reply[3];
    header.lo = reply[4];
    if (header.format == 0xFF || header.format == 0x00)
        return Fault::WrongMode;
    return Fault::None;
}

Fault snapshotRange(Reply reply, SnapshotRange& range) {
    // Status, two bytes, first and last, the checksum.
    if (reply.size() < 10)
        return Fault::ResponseError;
    const std::uint8_t status = reply[2];
    if (!(status & 0x80))
        return Fault::NoSnapshot;
    if ((status & 0x10) || !(status & 0x20))
        return Fault::WrongMode;
    range.first = static_cast<std::int16_t>(word(reply, 5));
    range.last = static_cast<std::int16_t>(word(reply, 7));
    // First, last and count are already written when BadCount is returned; the trigger is not.
    range.count = range.last - range.first + 1;
    if (range.count < 1 || range.count >= 1000)
        return Fault::BadCount;
    // With 0 inside the range the trigger is its index from the start: -2..2 gives 2. Otherwise it
    // is last + 1: 3..5 gives 6.
    range.trigger = range.first <= 0 && range.last >= 0 ? -range.first : range.first + range.count;
    return Fault::None;
}

Fault sampleInterval(Reply reply, long& ms) {
    // A and B and the checksum: a shorter reply holds no interval.
    if (reply.size() < 7)
        return Fault::WrongMode;
    const long a = word(reply, 2);
    const long b = word(reply, 4);
    if (a == 0 || b == 0)
        return Fault::WrongMode;
    // Integer division drops the fraction: 1 and 20 give 5, the lowest value accepted, and 1 and
    // 40 give 2, which is refused.
    const long value = 100 * a / b;
    if (value < 5 || value > 20000)
        return Fault::WrongMode;
    ms = value;
    return Fault::None;
}

std::vector<MemoryChunk> memoryChunks(std::uint8_t hi, std::uint8_t lo, std::size_t total) {
    std::vector<MemoryChunk> chunks;
    while (total > 0) {
        const std::size_t n = total < 61 ? total : 60;
        chunks.push_back({hi, lo, static_cast<std::uint8_t>(n)});
        total -= n;
        // The carry must be taken from the old low byte: 0xC4 + 60 is exactly 0x100, so from there
        // on the addition below wraps.
        if (lo >= 0xC4)
            ++hi;
        lo = static_cast<std::uint8_t>(lo + 60);
    }
    return chunks;
}

std::string replyText(Reply reply) {
    const Reply text = payloadOf(reply);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    // One lead character at most is dropped. Spaces after it are kept, since the skipping of
    // spaces is over by now.
    if (at < text.size() && (text[at] == '$' || (text[at] >= 0x01 && text[at] <= 0x10)))
        ++at;
    std::string out;
    for (; at < text.size() && text[at] != '@' && out.size() < 254; ++at) {
        const std::uint8_t c = text[at];
        const bool blank = c == '#' || c == '!' || (c >= 0x01 && c <= 0x10);
        out.push_back(blank ? ' ' : static_cast<char>(c));
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace pax1
