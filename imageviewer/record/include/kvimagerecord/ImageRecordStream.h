// The image record stream: what the image viewer saves into an event file's
// record stream and reads back, and what the other capturing controls write
// for it. Plain C++ over bytes, little-endian, in this order:
//
//   u32 version (1), u16 language (1033)
//   text ProgID, text notes, f64 time stamp (an OLE automation date),
//   text record type, text equipment maker, text equipment, text auxiliary
//   f32 zoom factor, i32 annotate flag
//   u32 n, n bytes: the picture as the imaging kit saved it
//   u32 m, m bytes: the annotation kit's layer file (0: none)
//
// A text is a u32 byte count c and c bytes: its UTF-16LE characters and a
// 16-bit zero (an empty text is c = 2); a missing one is c = 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvimagerecord {

inline constexpr std::uint32_t kRecordVersion = 1;
inline constexpr std::uint16_t kRecordLanguage = 1033;
inline constexpr wchar_t kViewerProgId[] = L"KvImageViewer.ImageViewerCtrl";

// nullopt is a missing text (count 0), "" an empty one (count 2).
using RecordText = std::optional<std::u16string>;

struct ImageRecordHeader {
    std::uint32_t version = kRecordVersion;
    std::uint16_t language = kRecordLanguage;
    RecordText progId;
    RecordText notes;
    double timeStamp = 0; // kept bit for bit
    RecordText recordType;
    RecordText maker;
    RecordText equipment;
    RecordText auxiliary;
    float zoom = 1.0f;
    std::int32_t annotate = 1;
};

struct ImageRecord {
    ImageRecordHeader header;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> annotations;
};

enum class ReadResult {
    Ok,
    Truncated,  // a field, or the bytes a count names, is cut off
    BadVersion, // the header up to the version read; nothing else
    BadText,    // an odd count, or one without its closing zero
};

// Fields 1 to 11 / the whole record.
std::vector<std::uint8_t> writeHeader(const ImageRecordHeader& header);
std::vector<std::uint8_t> writeRecord(const ImageRecord& record);

// Reads a record from the front of `bytes` (what follows it is left alone);
// `out` is replaced only on Ok, so a bad stream changes nothing. `used`, when
// given, receives the record's length.
ReadResult readRecord(std::span<const std::uint8_t> bytes, ImageRecord& out,
                      std::size_t* used = nullptr);

} // namespace kvimagerecord
