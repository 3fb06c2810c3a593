// CAN frames and ISO 15765-2 transport framing (single, first, consecutive
// and flow-control frames), shared by the simulated ECUs and the device.
#pragma once

#include "Bytes.h"

namespace j2534sim {

struct CanFrame {
    uint32_t id = 0;
    bool extended = false; // 29-bit identifier
    uint8_t dlc = 0;
    uint8_t data[8] = {};
};

namespace isotp {

enum class FrameType { Single, First, Consecutive, FlowControl, Invalid };
enum FlowStatus : uint8_t { ContinueToSend = 0, Wait = 1, Overflow = 2 };

constexpr size_t kMaxPayload = 4095;
constexpr uint64_t kNbsUs = 1000000; // wait for flow control
constexpr uint64_t kNcrUs = 1000000; // wait for the next consecutive frame

FrameType typeOf(const CanFrame& f);
// Payload of a valid single frame; nullopt otherwise.
std::optional<Bytes> singlePayload(const CanFrame& f);
// Total length announced by a first frame (8..4095); 0 when invalid.
size_t firstLength(const CanFrame& f);

CanFrame single(uint32_t id, bool ext, const uint8_t* data, size_t n, bool pad, uint8_t padByte);
CanFrame first(uint32_t id, bool ext, const Bytes& payload); // carries bytes 0..5
CanFrame consecutive(uint32_t id, bool ext, uint8_t seq, const uint8_t* data, size_t n, bool pad,
                     uint8_t padByte);
CanFrame flowControl(uint32_t id, bool ext, FlowStatus fs, uint8_t bs, uint8_t stmin, bool pad);
// Separation time of an STmin byte in microseconds (0xF1..0xF9 are 100..900 us).
uint64_t stminUs(uint8_t stmin);

// Reassembly of one segmented message.
class Receiver {
public:
    // Starts with a first frame; false when it is malformed.
    bool start(const CanFrame& ff);
    // Adds a consecutive frame: false on a sequence error (reassembly ends).
    bool add(const CanFrame& cf);
    bool active() const { return m_active; }
    bool complete() const { return m_active && m_data.size() >= m_expected; }
    Bytes take();
    void reset() {
        m_active = false;
        m_data.clear();
    }
    uint32_t framesInBlock = 0; // consecutive frames since the last flow control

private:
    bool m_active = false;
    size_t m_expected = 0;
    uint8_t m_nextSeq = 1;
    Bytes m_data;
};

} // namespace isotp
} // namespace j2534sim
