// The link frame: FCS-16, wrapping with escapes, and the byte-by-byte
// receiver that collects one frame between flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dnv {

// CRC-16/X.25 register without the final complement (preset 0xFFFF).
std::uint16_t crcRegister(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0xFFFF) noexcept;
// The frame check sequence: the register complemented.
std::uint16_t frameCheck(std::span<const std::uint8_t> bytes) noexcept;

enum class ControlKind { Information, Supervisory, Sabm, Sabme, Dm, Frmr, Disc, Ua, Invalid };
ControlKind classifyControl(std::uint8_t control) noexcept;

constexpr std::uint8_t kControlInfo = 0x00;
constexpr std::uint8_t kControlSabm = 0x2F;
constexpr std::uint8_t kControlDm = 0x0F;
constexpr std::uint8_t kControlFrmr = 0x87;
constexpr std::uint8_t kControlUa = 0x63;
constexpr std::uint8_t kEscape = 0x7D;

struct FrameFlags {
    std::uint8_t start = 0x7E;
    std::uint8_t end = 0x7E;
};

// The longest frame wrapping `info` bytes can give: every byte between the
// flags escaped.
constexpr std::size_t worstCaseFrameLength(std::size_t info) noexcept {
    return 2 + 2 * (1 + info + 2);
}

// Wraps control + info into out (at most out.size() bytes); returns the frame
// length, or 0 when the frame would not fit.
std::size_t wrapFrame(std::uint8_t control, std::span<const std::uint8_t> info, FrameFlags flags,
                      std::span<std::uint8_t> out) noexcept;

// One received frame, or what the receiver made of a byte.
struct ReceiveEvent {
    enum Kind { None, Frame, BadCheck, TooBig } kind = None;
    std::uint8_t control = 0;
    std::span<const std::uint8_t> info; // valid until the next call
};

class FrameReceiver {
public:
    explicit FrameReceiver(std::size_t capacity) : m_buffer(capacity) {}
    void setFlags(FrameFlags flags) noexcept { m_flags = flags; }
    void reset() noexcept {
        m_count = 0;
        m_escape = false;
    }
    ReceiveEvent feed(std::uint8_t byte) noexcept;

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_count = 0;
    bool m_escape = false;
    FrameFlags m_flags;
};

} // namespace dnv
