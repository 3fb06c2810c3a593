// The hand-held tester's definition files: the parameter file ("%x.par"),
// the enumeration file ("%x.enm") and the keyed text files ("DTCType.typ",
// "%x.smt"). Plain C++ over the file's bytes: whitespace-separated items, one
// record a line after a header of a count and one unused word. The tester
// server and the program's snapshot import both read them here; each keeps
// its own limit on the length of an item.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pax1 {

struct ParRecord {
    unsigned number = 0; // the value starts at frame byte number + 2
    char type = 0;       // one of "0246BDEFKLNSTWX", upper case
    std::string name, secondName;
    unsigned enumStart = 0, enumCount = 0;
    std::string trueText, falseText;
    float offset = 0, scale = 0;
    std::string format;
    float scaleMinimum = 0, scaleRange = 0;
    std::string units;
};

struct EnmRecord {
    unsigned number = 0;
    long long value = 0;
    std::string text;
};

struct KeyedText {
    unsigned key = 0; // as written in hex; callers use what they need of it
    std::string text;
};

enum class ReadStatus {
    Ok,
    Short,     // the header or a record has too few items, or the file ends early
    TooLong,   // an item longer than the caller's limit
    BadFormat, // a count out of range, an item that is no number, a bad type code, extra items
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::size_t line = 0; // 1-based line of the failure, 0 when Ok
    explicit operator bool() const { return status == ReadStatus::Ok; }
};

struct ReadLimits {
    std::size_t maxItem = 63; // longest item accepted, in bytes
    unsigned maxCount = 999;  // records a file may announce (at least 1)
    bool signedValues = true; // enumeration values may carry a '-' sign
};

// Each reader fills `out` only on success; on failure it is left empty.
ReadResult readParFile(std::string_view bytes, const ReadLimits& limits,
                       std::vector<ParRecord>& out);
ReadResult readEnmFile(std::string_view bytes, const ReadLimits& limits,
                       std::vector<EnmRecord>& out);
ReadResult readKeyedFile(std::string_view bytes, const ReadLimits& limits,
                         std::vector<KeyedText>& out);

// The type letter of a type code in either case, 0 for none.
char parseTypeCode(std::string_view item);
// The digit right after the first '.' of a format, 0 when there is none.
int formatDecimalDigit(std::string_view format);

// Sets each record's enumeration start and count from the entries: the
// first entry of a run of one parameter's entries gives the start, every
// entry of that parameter adds one to its count.
void linkEnumerations(std::vector<ParRecord>& records, const std::vector<EnmRecord>& entries);

// The entry of a parameter whose value lies within 0.1 of `value`, looked
// for among all entries of that parameter wherever they stand in the file;
// nullptr when there is none.
const EnmRecord* findEnumeration(const std::vector<EnmRecord>& entries, unsigned number,
                                 double value);

// Cleans a text item: '_' to a blank, '-' to '/' when asked, then the OEM to
// ANSI conversion (given by the caller; nullptr keeps the bytes), then '$' to
// the degree sign of the ANSI code page, so that the conversion cannot turn
// the degree sign into another character.
using OemToAnsi = void (*)(std::string& text);
std::string cleanText(std::string_view item, bool slashes, OemToAnsi convert);

// The file name of an identifier: lower-case hex without leading zeros.
std::string hexFileName(unsigned id, std::string_view extension);

} // namespace pax1
