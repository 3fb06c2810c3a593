// The Pax1 tester's messages as plain bytes: the requests the tester object
// sends and what it reads out of each reply. A reply is a whole message as
// the port control hands it on (identifier, length code, payload, checksum);
// every reader checks that the fields it needs are inside it, so a short or
// odd reply gives a fault and nothing is read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace pax1 {

using Message = std::vector<std::uint8_t>;
using Reply = std::span<const std::uint8_t>;

// What a reply says when it is not the answer looked for.
enum class Fault {
    None,
    WrongMode,     // the tester is not where the request needs it
    ResponseError, // shorter than its fields, or the data do not add up
    NoSnapshot,    // no snapshot is stored
    BadCount,      // an impossible snapshot sample count
    Dtc,           // the trouble-code table is being written
    NoCodes,       // no trouble codes stored
};

// Identifier, length code 0x54 + N, the parameter bytes and the checksum.
Message request(std::uint8_t identifier, std::initializer_list<std::uint8_t> parameters);
Message memoryRead(std::uint8_t hi, std::uint8_t lo, std::uint8_t count);
Message textRequest(const std::uint8_t* key, std::uint8_t kind);
Message sampleRequest(long number);

namespace requests {
extern const Message kStartLive;
extern const Message kStopLive;
extern const Message kCartridge;
extern const Message kFileId;
extern const Message kSnapshotInfo;
extern const Message kSampleInterval;
extern const Message kAutoStart;
extern const Message kAutoPoll;
extern const Message kDtcHeader;
} // namespace requests

constexpr std::uint8_t kTextSystemCode = 0x23;
constexpr std::uint8_t kTextDescriptor = 0x31;

// The payload: reply bytes 2 up to the checksum; empty for a reply without one.
Reply payloadOf(Reply reply);

// E0 replies: bit 2 of byte 3 tells that live data run.
bool liveRunning(Reply reply);
// Byte 3 of an auto-mode poll's reply; -1 when the reply has none.
int autoModeStage(Reply reply);
Fault cartridgeSupported(Reply reply, bool& supported);
Fault fileIdentifier(Reply reply, std::uint8_t& id);

struct DtcHeader {
    std::uint8_t format = 0;
    std::uint8_t hi = 0, lo = 0;
};
Fault dtcHeader(Reply reply, DtcHeader& header);

struct SnapshotRange {
    long first = 0, last = 0;
    long count = 0;   // last - first + 1, also when it is refused
    long trigger = 0; // index of sample 0, or first + count without one
};
Fault snapshotRange(Reply reply, SnapshotRange& range);
// 100 x A / B ms, from 5 to 20,000.
Fault sampleInterval(Reply reply, long& ms);

// One memory read of a block: at most 60 bytes; the next read's address
// steps the high byte when the low byte was 0xC4 or more.
struct MemoryChunk {
    std::uint8_t hi, lo, count;
};
std::vector<MemoryChunk> memoryChunks(std::uint8_t hi, std::uint8_t lo, std::size_t total);

// A text reply's text: after leading spaces and one '$' or control byte, up
// to the '@' (or the payload's end), at most 254 characters, with '#', '!'
// and control bytes as spaces and no trailing spaces.
std::string replyText(Reply reply);

} // namespace pax1
