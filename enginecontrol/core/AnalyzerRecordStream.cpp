#include "AnalyzerRecordStream.h"

#include "kvimagerecord/ImageRecordStream.h"

namespace kvanalyzer {

namespace {

// Empty texts count as missing: the stream then carries a count of 0.
kvimagerecord::RecordText Text(const std::wstring& text) {
    if (text.empty())
        return std::nullopt;
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::vector<std::uint8_t> RecordHead(const AnalyzerRecordHeader& header) {
    kvimagerecord::ImageRecordHeader h;
    h.language = kRecordLanguage;
    h.progId = Text(kRecordViewerProgId);
    h.notes = Text(header.notes);
    h.timeStamp = header.captureTime;
    h.recordType = Text(header.recordType);
    h.maker = Text(header.equipmentMaker);
    h.equipment = Text(header.equipmentId);
    // The auxiliary text is always missing; zoom 1.0, annotations shown.
    return kvimagerecord::writeHeader(h);
}

std::vector<std::uint8_t> RecordTail(const std::uint8_t* image, std::uint32_t length) {
    kvimagerecord::ImageRecord record;
    if (length)
        record.image.assign(image, image + length);
    std::vector<std::uint8_t> bytes = kvimagerecord::writeRecord(record);
    // Only the picture's block and the (empty) annotation block.
    return std::vector<std::uint8_t>(bytes.end() - long(length) - 8, bytes.end());
}

} // namespace kvanalyzer
