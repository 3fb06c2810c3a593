/*
 * Builds and decodes frames whose type sits in the high nibble of the first byte, and reassembles
 * segmented messages. The decoding functions rely on typeOf to reject frames too short for their
 * type. A Receiver is used in the order start, add until complete, then take, which readies it for
 * the next message.
 */
#include "IsoTp.h"

#include <algorithm>

namespace j2534sim::isotp {

FrameType typeOf(const CanFrame& f) {
    if (f.dlc < 1)
        return FrameType::Invalid;
    switch (f.data[0] >> 4) {
    case 0:
        return FrameType::Single;
    case 1:
        return f.dlc == 8 ? FrameType::First : FrameType::Invalid;
    case 2:
        return FrameType::Consecutive;
    case 3:
        return f.dlc >= 3 ? FrameType::FlowControl : FrameType::Invalid;
    default:
        return FrameType::Invalid;
    }
}

std::optional<Bytes> singlePayload(const CanFrame& f) {
    if (typeOf(f) != FrameType::Single)
        return std::nullopt;
    size_t n = f.data[0] & 0x0F;
    // The length byte counts too: 5 payload bytes need a dlc of at least 6. A larger dlc is
    // accepted as padding.
    if (n < 1 || n > 7 || n + 1 > f.dlc)
        return std::nullopt;
    return Bytes(f.data + 1, f.data + 1 + n);
}

size_t firstLength(const CanFrame& f) {
    if (typeOf(f) != FrameType::First)
        return 0;
    size_t n = (size_t(f.data[0] & 0x0F) << 8) | f.data[1];
    // Anything under 8 bytes belongs in a single frame. Bytes 0x10 0x14 announce 20.
    return n >= 8 ? n : 0;
}

static CanFrame frame(uint32_t id, bool ext) {
    CanFrame f;
    f.id = id;
    f.extended = ext;
    return f;
}

// The caller keeps n within 7, the room after the length byte.
CanFrame single(uint32_t id, bool ext, const uint8_t* data, size_t n, bool pad, uint8_t padByte) {
    CanFrame f = frame(id, ext);
    f.data[0] = uint8_t(n);
    std::copy(data, data + n, f.data + 1);
    f.dlc = uint8_t(n + 1);
    if (pad) {
        std::fill(f.data + f.dlc, f.data + 8, padByte);
        f.dlc = 8;
    }
    return f;
}

// The payload must hold at least 6 bytes and at most 4095; a length of 300 (0x12C) is sent as 0x11
// 0x2C.
CanFrame first(uint32_t id, bool ext, const Bytes& payload) {
    CanFrame f = frame(id, ext);
    f.data[0] = uint8_t(0x10 | ((payload.size() >> 8) & 0x0F));
    f.data[1] = uint8_t(payload.size());
    std::copy(payload.begin(), payload.begin() + 6, f.data + 2);
    f.dlc = 8;
    return f;
}

CanFrame consecutive(uint32_t id, bool ext, uint8_t seq, const uint8_t* data, size_t n, bool pad,
                     uint8_t padByte) {
    CanFrame f = frame(id, ext);
    f.data[0] = uint8_t(0x20 | (seq & 0x0F));
    std::copy(data, data + n, f.data + 1);
    f.dlc = uint8_t(n + 1);
    if (pad) {
        std::fill(f.data + f.dlc, f.data + 8, padByte);
        f.dlc = 8;
    }
    return f;
}

CanFrame flowControl(uint32_t id, bool ext, FlowStatus fs, uint8_t bs, uint8_t stmin, bool pad) {
    CanFrame f = frame(id, ext);
    f.data[0] = uint8_t(0x30 | fs);
    f.data[1] = bs;
    f.data[2] = stmin;
    f.dlc = 3;
    // The padding here is zero, from CanFrame's initializer.
    if (pad)
        f.dlc = 8;
    return f;
}

uint64_t stminUs(uint8_t stmin) {
    if (stmin <= 0x7F)
        return uint64_t(stmin) * 1000;
    // 0xF3 gives 300 us.
    if (stmin >= 0xF1 && stmin <= 0xF9)
        return uint64_t(stmin - 0xF0) * 100;
    return 127000; // reserved values: the longest time
}

// A malformed first frame leaves a running reassembly untouched; a valid one replaces it.
bool Receiver::start(const CanFrame& ff) {
    size_t n = firstLength(ff);
    if (n == 0)
        return false;
    m_active = true;
    m_expected = n;
    m_nextSeq = 1;
    framesInBlock = 0;
    m_data.assign(ff.data + 2, ff.data + 8);
    return true;
}

bool Receiver::add(const CanFrame& cf) {
    if (!m_active || typeOf(cf) != FrameType::Consecutive)
        return false;
    // A skipped or repeated frame discards the whole message.
    if ((cf.data[0] & 0x0F) != m_nextSeq) {
        reset();
        return false;
    }
    m_nextSeq = uint8_t((m_nextSeq + 1) & 0x0F);
    // Keeps padding out of the message: 16 bytes arrive as 6, 7 and 3, and the last frame needs a
    // dlc of only 4.
    size_t want = std::min<size_t>(m_expected - m_data.size(), 7);
    if (size_t(cf.dlc) < want + 1) {
        reset();
        return false;
    }
    m_data.insert(m_data.end(), cf.data + 1, cf.data + 1 + want);
    ++framesInBlock;
    return true;
}

// Meant to be called once complete() holds; the resize would otherwise fill the missing bytes with
// zeros.
Bytes Receiver::take() {
    Bytes out = std::move(m_data);
    out.resize(m_expected);
    reset();
    return out;
}

} // namespace j2534sim::isotp
