// The tester's trouble-code table as plain bytes: the format byte of the
// table's header, the record size it gives, and each record taken apart into
// its code text, group byte, system code, descriptor key, status byte and
// symptom key. The texts that must be asked of the tester and the objects
// they fill belong to the tester object.
#pragma once

#include "pax1/Messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pax1 {

struct DtcFormat {
    std::uint8_t byte = 0;
    unsigned codeBytes = 0;   // Lc
    unsigned systemBytes = 0; // Ls: 3 is a key whose text is asked for
    bool hex = false;
    bool typed = false; // the first code byte's high nibble is the DTC type
    bool descriptor = false;
    bool withStatus = false;  // a group and a status byte
    bool withSymptom = false; // and a two-byte symptom key

    explicit DtcFormat(std::uint8_t format);
    std::size_t recordSize() const;
    // The count byte and `count` records.
    std::size_t tableLength(unsigned count) const { return recordSize() * count + 1; }
};

using TextKey = std::array<std::uint8_t, 3>;

struct DtcRecord {
    bool hasCode = false;
    unsigned typeNibble = 0; // with a typed format
    std::string code;        // the digits, without the group's letter
    bool hasGroupByte = false;
    std::uint8_t groupByte = 0;
    std::string systemChars; // Ls 1 or 2
    bool systemKeyed = false;
    TextKey systemKey{};
    bool hasDescriptor = false;
    TextKey descriptorKey{};
    bool hasStatus = false;
    std::uint8_t status = 0;
    bool hasSymptom = false;
    std::uint8_t symptomA = 0, symptomB = 0;
};

// The count byte: bit 7 means the table is being written.
Fault dtcCount(std::uint8_t count);
// The block read from the table's address: the count byte, then the records.
// A block of another length than the table's, or one whose first byte is not
// the count, is refused before any record is taken.
Fault dtcRecords(const DtcFormat& format, std::uint8_t count, Reply block,
                 std::vector<DtcRecord>& records);

enum class DtcGroup { None, Powertrain, Chassis, Body, Network };
DtcGroup dtcGroup(char letter);
// The letter that names the record's group: its group byte, else a system
// code of exactly one character; 0 for none.
char dtcGroupLetter(const DtcRecord& record, const std::string& systemCode);

// The status byte's entries in the order they are listed.
enum class DtcStatus { MilRequest, FailedThisIgnition, LastTestFailed, TestFailedScc, History };
std::vector<DtcStatus> dtcStatuses(std::uint8_t status);
// A status byte of 0xFF keeps the code's own entry.
inline bool keepsCodeEntry(std::uint8_t status) {
    return status == 0xFF;
}

} // namespace pax1
