/*
 * Translates J2534 status codes to names and descriptions and back, all from one constant table
 * searched from top to bottom. The two lookups by code fall back to a generated name or a fixed
 * text when the code is unknown, while the lookup by text can fail and also accepts plain numbers.
 * A status added to the table is known to all three.
 */
#include "StatusNames.h"

#include "Bytes.h"

#include <cstdio>

namespace j2534sim {

namespace {
struct Entry {
    long code;
    const char* name;
    const char* text;
};
const Entry kStatuses[] = {
    {0x00, "STATUS_NOERROR", "No error"},
    {0x01, "ERR_NOT_SUPPORTED", "Function or parameter not supported by this device"},
    {0x02, "ERR_INVALID_CHANNEL_ID", "Invalid channel id"},
    {0x03, "ERR_INVALID_PROTOCOL_ID", "Invalid protocol id"},
    {0x04, "ERR_NULL_PARAMETER", "A required pointer argument is NULL"},
    {0x05, "ERR_INVALID_IOCTL_VALUE", "Invalid ioctl parameter value"},
    {0x06, "ERR_INVALID_FLAGS", "Invalid flags"},
    {0x07, "ERR_FAILED", "Operation failed"},
    {0x08, "ERR_DEVICE_NOT_CONNECTED", "Device not connected"},
    {0x09, "ERR_TIMEOUT", "Timeout"},
    {0x0A, "ERR_INVALID_MSG", "Invalid message"},
    {0x0B, "ERR_INVALID_TIME_INTERVAL", "Invalid time interval"},
    {0x0C, "ERR_EXCEEDED_LIMIT", "Exceeded limit"},
    {0x0D, "ERR_INVALID_MSG_ID", "Invalid message id"},
    {0x0E, "ERR_DEVICE_IN_USE", "Device in use"},
    {0x0F, "ERR_INVALID_IOCTL_ID", "Invalid ioctl id"},
    {0x10, "ERR_BUFFER_EMPTY", "Receive buffer empty"},
    {0x11, "ERR_BUFFER_FULL", "Transmit buffer full"},
    {0x12, "ERR_BUFFER_OVERFLOW", "Receive buffer overflow, messages lost"},
    {0x13, "ERR_PIN_INVALID", "Invalid pin number"},
    {0x14, "ERR_CHANNEL_IN_USE", "Channel already in use"},
    {0x15, "ERR_MSG_PROTOCOL_ID", "Message protocol id does not match the channel"},
    {0x16, "ERR_INVALID_FILTER_ID", "Invalid filter id"},
    {0x17, "ERR_NO_FLOW_CONTROL", "No flow control filter for this transmit id"},
    {0x18, "ERR_NOT_UNIQUE", "Filter not unique"},
    {0x19, "ERR_INVALID_BAUDRATE", "Invalid baud rate"},
    {0x1A, "ERR_INVALID_DEVICE_ID", "Invalid device id"},
};
} // namespace

std::string statusName(long status) {
    for (const Entry& e : kStatuses)
        if (e.code == status)
            return e.name;
    char buf[32];
    // %lX needs an unsigned long. The longest result, nine characters of prefix, 16 digits and the
    // terminator, fits the buffer.
    std::snprintf(buf, sizeof buf, "STATUS_0x%lX", static_cast<unsigned long>(status));
    return buf;
}

// Names are compared exactly, including case. ERR_BUFFER_EMPTY, 0x10 and 16 all give 16.
std::optional<long> parseStatus(std::string_view text) {
    for (const Entry& e : kStatuses)
        if (text == e.name)
            return e.code;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (auto v = parseHex(text))
            return long(*v);
        // Text with a 0x prefix that is not valid hex fails here and is not tried as decimal.
        return std::nullopt;
    }
    if (auto v = parseDec(text))
        return long(*v);
    return std::nullopt;
}

// The pointer refers to a string literal, so it stays valid and must not be freed.
const char* statusDescription(long status) {
    for (const Entry& e : kStatuses)
        if (e.code == status)
            return e.text;
    return "Unknown error";
}

} // namespace j2534sim
