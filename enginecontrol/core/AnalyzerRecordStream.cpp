#include "AnalyzerRecordStream.h"

#include <cstring>

namespace kvanalyzer {

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Empty texts count as missing: the stream then carries a count of 0.
void PutText(std::vector<std::uint8_t>& out, const std::wstring& text) {
    if (text.empty()) {
        Put(out, 0, 4);
        return;
    }
    Put(out, 2 * text.size() + 2, 4);
    for (wchar_t c : text)
        Put(out, static_cast<std::uint16_t>(c), 2);
    Put(out, 0, 2);
}

} // namespace

std::vector<std::uint8_t> RecordHead(const AnalyzerRecordHeader& header) {
    std::vector<std::uint8_t> out;
    Put(out, 1, 4);
    Put(out, kRecordLanguage, 2);
    PutText(out, kRecordViewerProgId);
    PutText(out, header.notes);
    std::uint64_t time = 0;
    static_assert(sizeof(time) == sizeof(header.captureTime));
    std::memcpy(&time, &header.captureTime, sizeof(time));
    Put(out, time, 8);
    PutText(out, header.recordType);
    PutText(out, header.equipmentMaker);
    PutText(out, header.equipmentId);
    Put(out, 0, 4); // the auxiliary text, always missing
    const float scale = 1.0f;
    std::uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof(scaleBits));
    Put(out, scaleBits, 4);
    Put(out, 1, 4);
    return out;
}

std::vector<std::uint8_t> RecordTail(const std::uint8_t* image, std::uint32_t length) {
    std::vector<std::uint8_t> out;
    Put(out, length, 4);
    if (length)
        out.insert(out.end(), image, image + length);
    Put(out, 0, 4);
    return out;
}

} // namespace kvanalyzer
