// The byte layer every record stream reads and writes through: an abstract
// stream with a sticky error and the bytes it has left, a memory stream, and
// little-endian number fields. Plain C++ (no Windows header), so the readers
// above it build natively for fuzzing; the IStream face is ComByteStream.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kvbytes {

// HRESULT values, spelled out so this layer needs no Win32 header.
using StreamResult = std::int32_t;
constexpr StreamResult kStreamOk = 0;
constexpr StreamResult kStreamShortRead = 1; // S_FALSE
constexpr StreamResult kStreamFail = static_cast<StreamResult>(0x80004005);
constexpr StreamResult kStreamOutOfMemory = static_cast<StreamResult>(0x8007000E);

class CByteStream {
public:
    virtual ~CByteStream() = default;
    // kStreamOk when all n bytes were read, kStreamShortRead when fewer, a
    // failure of the stream below as it is.
    virtual StreamResult Read(void* dest, std::uint32_t n, std::uint32_t* got) = 0;
    virtual StreamResult Write(const void* src, std::uint32_t n) = 0;
    // Bytes left to read; kUnknownRemaining when the stream cannot tell.
    virtual std::uint64_t Remaining() const = 0;
    static constexpr std::uint64_t kUnknownRemaining = std::numeric_limits<std::uint64_t>::max();

    // The first error of a pass; once set, field reads leave their targets
    // alone and every count reads as zero.
    bool Failed() const { return m_error != kStreamOk; }
    StreamResult Error() const { return m_error; }
    void SetError(StreamResult hr) {
        if (m_error == kStreamOk) {
            m_error = hr;
        }
    }

private:
    StreamResult m_error = kStreamOk;
};

class CMemoryStream : public CByteStream {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    StreamResult Read(void* dest, std::uint32_t n, std::uint32_t* got) override;
    StreamResult Write(const void* src, std::uint32_t n) override;
    std::uint64_t Remaining() const override { return m_bytes.size() - m_pos; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Position() const { return m_pos; }
    void Rewind() { m_pos = 0; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Field helpers: write when !loading, else read. A failed read records the
// error in the stream and leaves the target unchanged.
void IoBytes(CByteStream& s, bool loading, void* data, std::uint32_t n);
void IoU8(CByteStream& s, bool loading, std::uint8_t& v);
void IoU16(CByteStream& s, bool loading, std::uint16_t& v);
void IoU32(CByteStream& s, bool loading, std::uint32_t& v);
void IoI32(CByteStream& s, bool loading, std::int32_t& v);
void IoF64(CByteStream& s, bool loading, double& v);

// Whether `count` items of at least `minItemBytes` each can be in what the
// stream has left (at most 2^24 of them where it cannot tell), so that no
// loop or allocation ever follows a count the stream cannot back.
bool CountFits(const CByteStream& s, std::uint64_t count, std::uint32_t minItemBytes);
// A list count. Loading: false (and the stream failed) when the count does
// not fit in what is left.
bool IoCount(CByteStream& s, bool loading, std::uint32_t& count, std::uint32_t minElementBytes);
// True when `count` elements of `elementBytes` may be reserved up front.
bool CanReserve(const CByteStream& s, std::uint32_t count, std::uint32_t elementBytes);

} // namespace kvbytes
