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
        protocol_id_ = protocol_id;
        can_ = IsCanProtocol(protocol_id);
        length_ = 0;
        mode_ = 0;
    }
    void SetMode(std::uint8_t mode) {
        mode_ = mode;
        bytes_[0] = mode;
        length_ = 1;
    }
    bool AddByte(std::uint8_t b) {
        if (length_ >= kCapacity)
            return false;
        bytes_[length_++] = b;
        return true;
    }
    bool AddBytes(std::uint8_t a, std::uint8_t b) { return AddByte(a) && AddByte(b); }

    unsigned long ProtocolId() const { return protocol_id_; }
    bool IsCan() const { return can_; }
    std::uint8_t Mode() const { return mode_; }
    const std::uint8_t* Bytes() const { return bytes_.data(); }
    std::uint32_t Length() const { return length_; }

private:
    unsigned long protocol_id_ = 0;
    bool can_ = false;
    std::uint8_t mode_ = 0;
    std::array<std::uint8_t, kCapacity> bytes_{};
    std::uint32_t length_ = 0;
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
