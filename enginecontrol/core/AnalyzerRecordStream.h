// The engine analyzer's record as the control saves it for the event file:
// a header of texts, the capture time and the picture the imaging kit
// encoded. Little-endian; a text is its byte count and its UTF-16 with the
// terminating NUL, or a count of 0 for a missing one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvanalyzer {

// The control that shows the record in the event file.
inline constexpr wchar_t kRecordViewerProgId[] = L"KvImageViewer.ImageViewerCtrl";
constexpr std::uint16_t kRecordLanguage = 1033;

struct AnalyzerRecordHeader {
    std::wstring notes;
    double captureTime = 0; // DATE; 0 when not set
    std::wstring recordType;
    std::wstring equipmentMaker;
    std::wstring equipmentId;
};

// Everything before the image's byte count (fields 1-11).
std::vector<std::uint8_t> RecordHead(const AnalyzerRecordHeader& header);

// The image's byte count, its bytes and the end mark.
std::vector<std::uint8_t> RecordTail(const std::uint8_t* image, std::uint32_t length);

} // namespace kvanalyzer
