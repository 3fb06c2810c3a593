/*
 * Moves bytes between a stream and the caller's fields, with one set of functions for both saving
 * and loading. The multi-byte fields go through IoLittleEndian to IoBytes, which turns a bad Read
 * or Write result into the stream's error. After that the field calls do nothing, so a caller can
 * run a whole record and check Failed once at the end. List counts are checked against Remaining
 * before they reach the caller.
 */
#include "kvbytes/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace kvbytes {

StreamResult CMemoryStream::Read(void* dest, std::uint32_t n, std::uint32_t* got) {
    // Stops at the end of the data: with 3 bytes left and n of 4, it copies 3 and returns
    // kStreamShortRead.
    const std::size_t take = std::min<std::size_t>(n, m_bytes.size() - m_pos);
    if (take > 0) {
        std::memcpy(dest, m_bytes.data() + m_pos, take);
    }
    m_pos += take;
    if (got) {
        *got = static_cast<std::uint32_t>(take);
    }
    return take == n ? kStreamOk : kStreamShortRead;
}

StreamResult CMemoryStream::Write(const void* src, std::uint32_t n) {
    const auto* p = static_cast<const std::uint8_t*>(src);
    if (m_pos == m_bytes.size()) {
        m_bytes.insert(m_bytes.end(), p, p + n);
    } else {
        // Overwrites from the position and grows only for the part past the end: at position 2 of
        // 4 bytes, writing 3 resizes to 5.
        if (m_pos + n > m_bytes.size()) {
            m_bytes.resize(m_pos + n);
        }
        std::memcpy(m_bytes.data() + m_pos, p, n);
    }
    m_pos += n;
    return kStreamOk;
}

void IoBytes(CByteStream& s, bool loading, void* data, std::uint32_t n) {
    if (s.Failed()) {
        return;
    }
    if (!loading) {
        const StreamResult hr = s.Write(data, n);
        if (hr < 0) {
            s.SetError(hr);
        }
        return;
    }
    // Reads into a separate buffer, because a short read may fill part of it and data must then
    // stay unchanged.
    std::vector<std::uint8_t> tmp(n);
    const StreamResult hr = n ? s.Read(tmp.data(), n, nullptr) : kStreamOk;
    if (hr != kStreamOk) {
        // kStreamShortRead is positive, which an HRESULT failure test would let through, so it is
        // recorded as kStreamFail.
        s.SetError(hr == kStreamShortRead ? kStreamFail : hr);
        return;
    }
    if (n) {
        std::memcpy(data, tmp.data(), n);
    }
}

namespace {

template <class T> void IoLittleEndian(CByteStream& s, bool loading, T& v) {
    std::uint8_t b[sizeof(T)];
    std::uint64_t u = 0;
    if (!loading) {
        std::memcpy(&u, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            b[i] = static_cast<std::uint8_t>(u >> (8 * i));
        }
        IoBytes(s, false, b, sizeof(T));
        return;
    }
    if (s.Failed()) {
        return;
    }
    IoBytes(s, true, b, sizeof(T));
    if (s.Failed()) {
        return;
    }
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    }
    std::memcpy(&v, &u, sizeof(T));
}

} // namespace

void IoU8(CByteStream& s, bool loading, std::uint8_t& v) {
    IoBytes(s, loading, &v, 1);
}
void IoU16(CByteStream& s, bool loading, std::uint16_t& v) {
    IoLittleEndian(s, loading, v);
}
void IoU32(CByteStream& s, bool loading, std::uint32_t& v) {
    IoLittleEndian(s, loading, v);
}
void IoI32(CByteStream& s, bool loading, std::int32_t& v) {
    IoLittleEndian(s, loading, v);
}
void IoF64(CByteStream& s, bool loading, double& v) {
    IoLittleEndian(s, loading, v);
}

bool CountFits(const CByteStream& s, std::uint64_t count, std::uint32_t minItemBytes) {
    const std::uint64_t remaining = s.Remaining();
    if (remaining == CByteStream::kUnknownRemaining) {
        return count <= (1u << 24);
    }
    // count < 2^32 and minItemBytes < 2^32: the product cannot overflow.
    return count * (minItemBytes ? minItemBytes : 1) <= remaining;
}

bool IoCount(CByteStream& s, bool loading, std::uint32_t& count, std::uint32_t minElementBytes) {
    if (!loading) {
        IoU32(s, false, count);
        return !s.Failed();
    }
    std::uint32_t n = 0;
    IoU32(s, true, n);
    if (s.Failed()) {
        count = 0;
        return false;
    }
    // The count field is already consumed here, so only the bytes after it can back the elements.
    if (!CountFits(s, n, minElementBytes)) {
        s.SetError(kStreamFail);
        count = 0;
        return false;
    }
    count = n;
    return true;
}

// An unknown size always gives false, even where CountFits accepts the count, so a list read from
// such a stream has to grow as its items arrive.
bool CanReserve(const CByteStream& s, std::uint32_t count, std::uint32_t elementBytes) {
    const std::uint64_t remaining = s.Remaining();
    return remaining != CByteStream::kUnknownRemaining &&
           static_cast<std::uint64_t>(count) * elementBytes <= remaining;
}

} // namespace kvbytes
