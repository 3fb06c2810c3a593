// The note record stream: what the note control saves into an event file's
// record stream and reads back. Plain C++ over bytes, little-endian:
//
//   u32 version (1), u16 language (1033)
//   text ProgID, text notes, f64 time stamp (an OLE automation date),
//   text record type, text equipment maker, text equipment, text auxiliary,
//   text note
//
// A text is a u32 byte count c and c bytes: its UTF-16LE characters and a
// 16-bit zero (an empty text is c = 2); a missing one is c = 0. The stream
// has no trailer: a stream that ends cleanly between two fields after the
// version leaves the later fields missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvnoterecord {

inline constexpr std::uint32_t kNoteVersion = 1;
inline constexpr std::uint16_t kNoteLanguage = 1033;

// nullopt is a missing text (count 0), "" an empty one (count 2).
using NoteText = std::optional<std::u16string>;

struct NoteRecord {
    std::uint32_t version = kNoteVersion;
    std::uint16_t language = kNoteLanguage;
    NoteText progId;
    NoteText notes;
    double timeStamp = 0; // kept bit for bit
    NoteText recordType;
    NoteText maker;
    NoteText equipment;
    NoteText auxiliary;
    NoteText note;
};

enum class NoteReadResult {
    Ok,
    BadVersion, // the version is not 1 (or missing); nothing else is read
    Truncated,  // a field, or the bytes a count names, is cut off
    BadText,    // a count of 1, an odd count, or a text without its closing zero
};

std::vector<std::uint8_t> writeNote(const NoteRecord& record);

// Reads a record from the front of `bytes` (what follows is left alone);
// `out` is replaced only on Ok, so a bad stream changes nothing. `used`, when
// given, receives the record's length.
NoteReadResult readNote(std::span<const std::uint8_t> bytes, NoteRecord& out,
                        std::size_t* used = nullptr);

} // namespace kvnoterecord
