// Our release configuration file, as plain C++ (fuzzed natively): a table of
// software images with a CRC-32 check value each, all checked when the file
// is read. Integers big-endian.
//
//   0   8  magic "KVRCF" 01 00 00
//   8   4  image count N (1-64)
//   12  32 × N entries: target device u16, OEM u16, product u16, version u16,
//          release u16, release type u16, load address u32, size u32,
//          data offset u32 (from the file's start), CRC-32 (IEEE) u32, 0 u32
//   ... the images' bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvrelease {

constexpr std::size_t kMaxImages = 64;
// Far above any tester's card; a larger file is not a release configuration.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

struct Image {
    std::uint16_t targetDevice = 0, oem = 0, product = 0, version = 0, release = 0, releaseType = 0;
    std::uint32_t loadAddress = 0;
    std::vector<std::uint8_t> bytes;
};

enum class ReadResult { Ok, BadHeader, BadTable, BadCheck };

std::uint32_t crc32(std::span<const std::uint8_t> bytes) noexcept;
// The images of a whole file; nothing on failure.
ReadResult parseReleaseFile(std::span<const std::uint8_t> file, std::vector<Image>& out);
// A file of these images (for tests and tools).
std::vector<std::uint8_t> buildReleaseFile(const std::vector<Image>& images);

} // namespace kvrelease
