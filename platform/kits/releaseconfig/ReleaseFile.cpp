#include "ReleaseFile.h"

#include <array>
#include <cstring>
#include <utility>

namespace kvrelease {

namespace {

constexpr std::uint8_t kMagic[8] = {'K', 'V', 'R', 'C', 'F', 1, 0, 0};
constexpr std::size_t kEntryBytes = 32;

std::uint32_t be32(const std::uint8_t* p) noexcept {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
std::uint16_t be16(const std::uint8_t* p) noexcept {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

ReadResult parseReleaseFile(std::span<const std::uint8_t> file, std::vector<Image>& out) {
    out.clear();
    if (file.size() < 12 || file.size() > kMaxFileBytes ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return ReadResult::BadHeader;
    const std::uint32_t count = be32(file.data() + 8);
    if (count == 0 || count > kMaxImages || (file.size() - 12) / kEntryBytes < count)
        return ReadResult::BadTable;
    const std::size_t tableEnd = 12 + std::size_t{count} * kEntryBytes;
    std::vector<Image> images;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    try {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* e = file.data() + 12 + i * kEntryBytes;
            Image image;
            image.targetDevice = be16(e);
            image.oem = be16(e + 2);
            image.product = be16(e + 4);
            image.version = be16(e + 6);
            image.release = be16(e + 8);
            image.releaseType = be16(e + 10);
            image.loadAddress = be32(e + 12);
            const std::uint32_t size = be32(e + 16);
            const std::uint32_t offset = be32(e + 20);
            const std::uint32_t check = be32(e + 24);
            // An image lies after the table and shares no byte with another:
            // overlapping entries would hand out one file's bytes many times.
            if (offset < tableEnd || offset > file.size() || size > file.size() - offset)
                return ReadResult::BadTable;
            for (const auto& [start, length] : ranges)
                if (size != 0 && length != 0 && offset < start + length && start < offset + size)
                    return ReadResult::BadTable;
            ranges.emplace_back(offset, size);
            const auto data = file.subspan(offset, size);
            if (crc32(data) != check)
                return ReadResult::BadCheck;
            image.bytes.assign(data.begin(), data.end());
            images.push_back(std::move(image));
        }
    } catch (...) {
        return ReadResult::BadTable;
    }
    out = std::move(images);
    return ReadResult::Ok;
}

std::vector<std::uint8_t> buildReleaseFile(const std::vector<Image>& images) {
    std::vector<std::uint8_t> b(kMagic, kMagic + sizeof kMagic);
    put32(b, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(12 + images.size() * kEntryBytes);
    for (const Image& i : images) {
        for (std::uint32_t v :
             {i.targetDevice, i.oem, i.product, i.version, i.release, i.releaseType})
            put16(b, v);
        put32(b, i.loadAddress);
        put32(b, static_cast<std::uint32_t>(i.bytes.size()));
        put32(b, offset);
        put32(b, crc32(i.bytes));
        put32(b, 0);
        offset += static_cast<std::uint32_t>(i.bytes.size());
    }
    for (const Image& i : images)
        b.insert(b.end(), i.bytes.begin(), i.bytes.end());
    return b;
}

} // namespace kvrelease
