#include "testercomm/LinkFrame.h"

#include <array>

namespace dnv {
namespace {

constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t v = static_cast<std::uint16_t>(i);
        for (int b = 0; b < 8; ++b)
            v = (v & 1) ? static_cast<std::uint16_t>((v >> 1) ^ 0x8408)
                        : static_cast<std::uint16_t>(v >> 1);
        t[i] = v;
    }
    return t;
}
constexpr auto kTable = makeTable();

bool needsEscape(std::uint8_t b, FrameFlags f) noexcept {
    return b == f.start || b == f.end || b == kEscape;
}

} // namespace

std::uint16_t crcRegister(std::span<const std::uint8_t> bytes, std::uint16_t crc) noexcept {
    for (std::uint8_t b : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
    return crc;
}

std::uint16_t frameCheck(std::span<const std::uint8_t> bytes) noexcept {
    return static_cast<std::uint16_t>(~crcRegister(bytes));
}

ControlKind classifyControl(std::uint8_t c) noexcept {
    if ((c & 0x01) == 0)
        return ControlKind::Information;
    if ((c & 0x03) == 0x01)
        return (c & 0x0F) == 0x0D ? ControlKind::Invalid : ControlKind::Supervisory;
    switch (c & ~0x10) {
    case 0x2F:
        return ControlKind::Sabm;
    case 0x6F:
        return ControlKind::Sabme;
    case 0x0F:
        return ControlKind::Dm;
    case 0x87:
        return ControlKind::Frmr;
    case 0x43:
        return ControlKind::Disc;
    case 0x63:
        return ControlKind::Ua;
    default:
        return ControlKind::Invalid;
    }
}

std::size_t wrapFrame(std::uint8_t control, std::span<const std::uint8_t> info, FrameFlags flags,
                      std::span<std::uint8_t> out) noexcept {
    std::size_t n = 0;
    bool fits = true;
    auto put = [&](std::uint8_t b) {
        if (n < out.size())
            out[n++] = b;
        else
            fits = false;
    };
    auto putEscaped = [&](std::uint8_t b) {
        if (needsEscape(b, flags)) {
            put(kEscape);
            put(static_cast<std::uint8_t>(b ^ 0x20));
        } else {
            put(b);
        }
    };
    const std::uint8_t ctl[1] = {control};
    const std::uint16_t fcs = static_cast<std::uint16_t>(~crcRegister(info, crcRegister(ctl)));
    put(flags.start);
    putEscaped(control);
    for (std::uint8_t b : info)
        putEscaped(b);
    putEscaped(static_cast<std::uint8_t>(fcs >> 8));
    putEscaped(static_cast<std::uint8_t>(fcs & 0xFF));
    put(flags.end);
    return fits ? n : 0;
}

ReceiveEvent FrameReceiver::feed(std::uint8_t byte) noexcept {
    ReceiveEvent ev;
    if (byte == m_flags.start && m_flags.start != m_flags.end) {
        m_count = 0;
        // A flag ends whatever escape was pending: it must not spoil the next frame.
        m_escape = false;
        return ev;
    }
    if (byte == m_flags.end) {
        const std::size_t n = m_count;
        m_count = 0;
        m_escape = false;
        if (n < 3)
            return ev;
        const std::span<const std::uint8_t> body(m_buffer.data(), n - 2);
        const std::uint16_t got =
            static_cast<std::uint16_t>((m_buffer[n - 2] << 8) | m_buffer[n - 1]);
        if (crcRegister(body) != static_cast<std::uint16_t>(~got)) {
            ev.kind = ReceiveEvent::BadCheck;
            return ev;
        }
        ev.kind = ReceiveEvent::Frame;
        ev.control = m_buffer[0];
        ev.info = std::span<const std::uint8_t>(m_buffer.data() + 1, n - 3);
        return ev;
    }
    if (m_count >= m_buffer.size()) {
        m_count = 0;
        m_escape = false;
        ev.kind = ReceiveEvent::TooBig;
        return ev;
    }
    if (byte == kEscape) {
        if (!m_escape) {
            m_escape = true;
            return ev;
        }
        m_escape = false;
        m_buffer[m_count++] = static_cast<std::uint8_t>(kEscape ^ 0x20);
        return ev;
    }
    m_buffer[m_count++] = m_escape ? static_cast<std::uint8_t>(byte ^ 0x20) : byte;
    m_escape = false;
    return ev;
}

} // namespace dnv
