/*
 * Builds the byte requests that the I/O thread sends over the link, and turns a calendar time into
 * the seconds they carry. Each request function starts a VciRequest from a type, chains appends
 * onto it and takes the bytes at the end. An append that would pass kMaxRequest is dropped without
 * a report, so a chain runs to its end. Nothing is kept between calls.
 */
#include "scancontrol/VciRequests.h"

#include <array>

namespace scan {
namespace {

// The code of request type 1 by keypad key index; keys 10 and 11 ('*' and
// '#') go by request type 15.
constexpr std::array<std::uint8_t, kKeypadKeys> kKeyCodes = {
    0x15, 0x0A, 0x09, 0x08, 0x06, 0x05, 0x04, 0x02, 0x01, 0x00, 0x00, 0x00,
    0x13, 0x10, 0x12, 0x11, 0x0F, 0x0E, 0x0C, 0x0B, 0x07, 0x03, 0x17};
constexpr int kStarKey = 10;
constexpr int kHashKey = 11;

constexpr std::array<const char*, 4> kApplicationIds = {"VCIGLOBALOBDII", "VCIMODULESTATUS",
                                                        "VCIDOMESTIC", "VCIASIAN"};

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

VciRequest& VciRequest::byte(std::uint8_t b) {
    if (m_bytes.size() < kMaxRequest)
        m_bytes.push_back(b);
    return *this;
}

// The most significant byte goes first: 0x12345678 is appended as 12 34 56 78. Either all four
// bytes go in or none.
VciRequest& VciRequest::u32(std::uint32_t v) {
    if (m_bytes.size() + 4 <= kMaxRequest)
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
}

VciRequest& VciRequest::string(std::string_view text) {
    // The extra 1 is the terminating zero; a text that does not fit together with it is left out
    // whole, not cut.
    if (m_bytes.size() + text.size() + 1 <= kMaxRequest) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
    }
    return *this;
}

const char* applicationId(int number) {
    return number >= 1 && number <= 4 ? kApplicationIds[static_cast<std::size_t>(number - 1)]
                                      : nullptr;
}

std::optional<Bytes> keyRequest(int index, bool down) {
    if (index < 0 || index >= kKeypadKeys)
        return std::nullopt;
    if (index == kStarKey || index == kHashKey)
        return VciRequest(kReqStarOrHash)
            .byte(index == kStarKey ? '*' : '#')
            .byte(down ? 1 : 0)
            .bytes();
    // A release names no key, so the request is the same for every ordinary key.
    if (!down)
        return VciRequest(kReqKeyRelease).bytes();
    return VciRequest(kReqKeyPress).byte(kKeyCodes[static_cast<std::size_t>(index)]).bytes();
}

Bytes timeRequest(std::uint32_t seconds) {
    return VciRequest(kReqTime).u32(seconds).u32(0).bytes();
}

Bytes pollRequest() {
    return VciRequest(kReqPoll).bytes();
}

Bytes launchRequest(int number) {
    const char* id = applicationId(number);
    return VciRequest(kReqLaunch).string(id ? id : "").bytes();
}

// Here month counts from 0 and day from 1; only year and month are checked. Month 2, day 1 of 2000
// at midnight gives 10957 days for the years and 31 + 29 for the months, so 11017 * 86400 =
// 951868800.
std::uint32_t secondsAsIfUtc(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1970 || month < 0 || month > 11)
        return 0xFFFFFFFFu;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long long days = 0;
    for (int y = 1970; y < year; ++y)
        days += leapYear(y) ? 366 : 365;
    for (int m = 0; m < month; ++m)
        days += kMonthDays[m] + (m == 1 && leapYear(year) ? 1 : 0);
    days += day - 1;
    const long long total = days * 86400 + hour * 3600LL + minute * 60LL + second;
    return static_cast<std::uint32_t>(total);
}

} // namespace scan
