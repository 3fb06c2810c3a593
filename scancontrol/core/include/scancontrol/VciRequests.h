// The scan tool's requests to the VCI as frame payloads: a type byte, then
// its fields (32-bit values big-endian, strings ANSI with their NUL). A
// request holds at most 64 bytes; a string that would not fit with its NUL is
// left out and the request goes without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace scan {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxRequest = 64;

enum VciRequestType : std::uint8_t {
    kReqKeyPress = 1,
    kReqKeyRelease = 2,
    kReqTime = 8,
    kReqStarOrHash = 15,
    kReqPoll = 16,
    kReqLaunch = 18,
};

class VciRequest {
public:
    explicit VciRequest(std::uint8_t type) { m_bytes.push_back(type); }
    VciRequest& byte(std::uint8_t b);
    VciRequest& u32(std::uint32_t v);
    // Left out when the request would pass kMaxRequest bytes with it.
    VciRequest& string(std::string_view text);
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

constexpr int kKeypadKeys = 23;
// The application ID of number 1 to 4, or nullptr.
const char* applicationId(int number);

// Keypad key index 0 to 22 pressed or released; nothing for another index.
std::optional<Bytes> keyRequest(int index, bool down);
Bytes timeRequest(std::uint32_t seconds);
Bytes pollRequest();
// An unknown number sends the type byte and a lone NUL.
Bytes launchRequest(int number);

// The local date and time as seconds since 1970 as if it were UTC (month 0
// to 11); 0xFFFFFFFF before 1970 or for a month out of range.
std::uint32_t secondsAsIfUtc(int year, int month, int day, int hour, int minute, int second);

} // namespace scan
