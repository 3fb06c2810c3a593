// The event file's own bytes, apart from what the system's compound-file and
// XML parsers read: the trailer at the end of the file, the checks an XML
// stream passes before it reaches the parser, the writer's declaration strip
// and the record header's value texts. Plain C++ over bytes and texts, so it
// builds natively too (fuzz/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace evnbytes {

// The text after the compound file, without terminator or length field.
constexpr char kTrailer[] = "Kelvarin2.0, Lang = English";
constexpr std::size_t kTrailerSize = sizeof(kTrailer) - 1;

// True when a file of fileSize bytes whose last tailSize bytes are tail is an
// event file: longer than the trailer and ending with it, byte for byte.
bool IsEventFileTail(std::uint64_t fileSize, const char* tail, std::size_t tailSize);

// A stored XML stream larger than this is refused before parsing.
constexpr std::size_t kMaxStreamBytes = 8u * 1024 * 1024;

enum class StreamCheck {
    kEmpty,   // nothing stored: reads as nothing
    kUsable,  // goes to the parser
    kRefused, // too large, not UTF-8 text (a NUL byte), or a DTD or entity declaration
};
// What the reader does with a stored XML stream of these bytes.
StreamCheck CheckXmlStream(const char* bytes, std::size_t size);

// Where the document starts in what the parser saved: after a UTF-8 byte
// order mark and an XML declaration with the line end after it.
std::size_t XmlBodyStart(const char* bytes, std::size_t size);

// The leading decimal number of a text (after white space, with a sign);
// 0 when there is none, clamped to the 32-bit range.
int LeadingDecimal(const wchar_t* text);

// A time stamp in the stored form "March 05, 2012 14:07:09" (any letter
// case of the month name), checked as a date and time of the calendar.
struct StoredTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Texts of 40 characters or more are never the stored form.
bool ParseStoredTimestamp(const wchar_t* text, std::size_t length, StoredTime& time);

} // namespace evnbytes
