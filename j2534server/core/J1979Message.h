#pragma once
// A J1979 request under construction and one received response, both
// without header or CAN identifier (the protocol object adds and strips them).
#include <array>
#include <cstdint>

namespace qm8800 {

inline bool IsCanProtocol(unsigned long protocol_id) {
    return protocol_id == 5 || protocol_id == 6;
}

class J1979Request {
public:
    static constexpr std::uint32_t kCapacity = 12;

    void Init(unsigned long protocol_id) {
        m_protocol_id = protocol_id;
        m_can = IsCanProtocol(protocol_id);
        m_length = 0;
        m_mode = 0;
    }
    void SetMode(std::uint8_t mode) {
        m_mode = mode;
        m_bytes[0] = mode;
        m_length = 1;
    }
    bool AddByte(std::uint8_t b) {
        if (m_length >= kCapacity)
            return false;
        m_bytes[m_length++] = b;
        return true;
    }
    bool AddBytes(std::uint8_t a, std::uint8_t b) { return AddByte(a) && AddByte(b); }

    unsigned long ProtocolId() const { return m_protocol_id; }
    bool IsCan() const { return m_can; }
    std::uint8_t Mode() const { return m_mode; }
    const std::uint8_t* Bytes() const { return m_bytes.data(); }
    std::uint32_t Length() const { return m_length; }

private:
    unsigned long m_protocol_id = 0;
    bool m_can = false;
    std::uint8_t m_mode = 0;
    std::array<std::uint8_t, kCapacity> m_bytes{};
    std::uint32_t m_length = 0;
};

struct J1979Response {
    // The longest ISO 15765-2 message; the older buses' messages are short.
    static constexpr std::uint32_t kCapacity = 4095;

    std::uint32_t ecu_id = 0;
    std::array<std::uint8_t, kCapacity> data{};
    std::uint32_t length = 0;

    void Assign(std::uint32_t ecu, const std::uint8_t* bytes, std::uint32_t count) {
        ecu_id = ecu;
        length = count < data.size() ? count : static_cast<std::uint32_t>(data.size());
        for (std::uint32_t i = 0; i < length; ++i)
            data[i] = bytes[i];
    }
};

} // namespace qm8800
