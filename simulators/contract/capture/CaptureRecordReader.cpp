#include "CaptureRecordReader.h"

#include <cstring>

namespace kvcontractsim {
namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint16_t kLanguage = 1033;
constexpr std::uint32_t kImageMarker = 1;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template <class T> bool read(T& value) {
        if (m_size - m_at < sizeof value)
            return false;
        std::memcpy(&value, m_data + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool text(CaptureRecord::Text& out) {
        std::uint32_t count = 0;
        if (!read(count))
            return false;
        if (count == 0) {
            out.reset();
            return true;
        }
        if (count % 2 != 0 || count > m_size - m_at)
            return false;
        std::u16string chars(count / 2, u'\0');
        for (std::size_t i = 0; i < chars.size(); ++i)
            chars[i] =
                static_cast<char16_t>(m_data[m_at + 2 * i] | (m_data[m_at + 2 * i + 1] << 8));
        m_at += count;
        if (chars.back() != u'\0')
            return false;
        chars.pop_back();
        out = std::move(chars);
        return true;
    }
    bool block(std::vector<std::uint8_t>& out, std::uint32_t count) {
        if (count > m_size - m_at)
            return false;
        out.assign(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

bool LooksLikeCaptureRecord(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    std::uint32_t version = 0;
    std::uint16_t language = 0;
    return bytes.read(version) && bytes.read(language) && version == kVersion &&
           language == kLanguage;
}

std::optional<CaptureRecord> ReadCaptureRecord(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    std::uint32_t version = 0, marker = 0, next = 0;
    std::uint16_t language = 0;
    float scale = 0;
    CaptureRecord record;
    if (!bytes.read(version) || !bytes.read(language) || version != kVersion ||
        language != kLanguage)
        return std::nullopt;
    if (!bytes.text(record.progId) || !bytes.text(record.notes) ||
        !bytes.read(record.captureTime) || !bytes.text(record.recordType) ||
        !bytes.text(record.maker) || !bytes.text(record.equipment) || !bytes.text(record.auxiliary))
        return std::nullopt;
    if (!bytes.read(scale) || scale != 1.0f || !bytes.read(marker) || marker != kImageMarker)
        return std::nullopt;
    // Either the closing 0 or an image block and then the closing 0.
    if (!bytes.read(next))
        return std::nullopt;
    if (next != 0) {
        std::uint32_t end = 1;
        if (!bytes.block(record.image, next) || !bytes.read(end) || end != 0)
            return std::nullopt;
    }
    return record;
}

} // namespace kvcontractsim
