// What tester maintenance reads from a tester, as plain C++: the monitor's
// text reports ("FI\r" card report, "VI\r" software version report) and the
// application-message replies 1000 (tester properties), 1002 (owner) and
// 1007 (one software image). The tester is outside input: every value is
// checked against its limits and nothing half-read is handed out.
#pragma once

#include "msg/FennickMessages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fennick::msg {

enum : std::uint16_t {
    kTesterProperties = 1000,
    kTesterOwner = 1002,
    kSoftwareImage = 1007,
    kSoftwareChecksum = 1021,
};

// A monitor value token holds at most this many characters; a longer one
// counts as missing.
constexpr std::size_t kMonitorValue = 19;
// Texts of the tester's property replies keep at most this many characters.
constexpr std::size_t kTesterText = 511;
// The descriptions of one software image keep at most this many characters.
constexpr std::size_t kImageText = 255;

// ---- "FI\r" ----

struct CardReport {
    bool hasSize = false;
    std::uint32_t sizeBytes = 0; // twice the reported number of words
    bool hasManufacturer = false;
    std::uint32_t manufacturer = 0;
};
// False (and nothing set) for a report without "MAN:".
bool parseCardReport(std::string_view report, CardReport& out);
// "AMD", "TOSHIBA", "ATMEL", "INTEL", "SST" or "UNKNOWN".
const char* cardManufacturerName(std::uint32_t code) noexcept;

// ---- "VI\r" ----

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct VersionEntry {
    std::uint32_t oem = 0, product = 0, version = 0, release = 0;
    DateTime time;
    std::uint32_t language = 0;
    std::string productDescription, versionDescription;
    std::uint32_t imageSize = 0, loadAddress = 0, releaseType = 0, engineerMode = 0,
                  configuration = 0, helpId = 0;
    bool complete = true; // every tag was there with a value of its limits
};

enum class VersionReportStatus {
    Ok,
    NoCount,      // no "COUNT:": an empty list
    MissingEntry, // fewer entry lines than "COUNT:" announced: the entries read
};

// The report after "COUNT:n" holds one line per entry; each entry is read
// from its own line only.
VersionReportStatus parseVersionReport(std::string_view report, std::vector<VersionEntry>& out);

// ---- application messages ----

struct TesterProperties {
    std::uint8_t protocolId = 0;
    std::uint8_t language = 0;
    std::uint16_t deviceType = 0;
    std::uint32_t cardSize = 0;
    std::uint8_t imageCount = 0;
    std::uint32_t memoryBytes = 0; // units of 65536 bytes on the wire
    DateTime osDate;
    std::string osDescription, osVersion;
    std::uint16_t hardwareId = 0;
    DateTime ioDate;
    std::uint8_t currentImage = 0;
};
// The payload of 1000 (after code and status).
Decode decodeTesterProperties(ByteSpan payload, TesterProperties& out);

struct TesterOwner {
    std::string destination;
    std::uint32_t serialNumber = 0;
    std::string dealerNumber;
};
// The payload of 1002.
Decode decodeTesterOwner(ByteSpan payload, TesterOwner& out);

// The whole reply of 1007 (from its function code); the status is checked
// by the caller from splitReply.
Decode decodeSoftwareImage(ByteSpan reply, VersionEntry& out);

} // namespace fennick::msg
