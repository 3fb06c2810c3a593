// The record stream of a screen capture, as the host saves it into its event
// file and the image viewer reads it back: little-endian fields, texts as a
// 32-bit byte count and UTF-16LE characters with their terminator (count 0
// and no bytes for a text that was never set).
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dnvwbits {

// A text of the record: nullopt is a missing text, "" an empty one.
using RecordText = std::optional<std::wstring>;

// The control that reopens a capture record.
inline constexpr wchar_t kViewerProgId[] = L"KvImageViewer.ImageViewerCtrl";
inline constexpr std::uint32_t kRecordVersion = 1;
inline constexpr std::uint16_t kRecordLanguage = 1033;

struct RecordFields {
    RecordText notes;
    DATE captureTime = 0; // 0 when no capture time was set
    RecordText recordType;
    RecordText maker;
    RecordText equipment;
    RecordText auxiliary;
};

// One fixed-size value: a short write is E_FAIL, a failing write its HRESULT.
HRESULT WriteRecordBytes(IStream* stream, const void* data, ULONG size) noexcept;
HRESULT WriteRecordText(IStream* stream, const RecordText& text) noexcept;
// Everything before the image block: version up to the 32-bit 1.
HRESULT WriteRecordHead(IStream* stream, const RecordFields& fields) noexcept;
// The image block: its byte count, then the bytes.
HRESULT WriteRecordImage(IStream* stream, const std::vector<std::uint8_t>& image) noexcept;
// The closing 32-bit 0.
HRESULT WriteRecordEnd(IStream* stream) noexcept;

} // namespace dnvwbits
