#include "kvlink/RecordStream.h"

#include <cstring>
#include <vector>

namespace kvlink {

namespace {

// Where the stream cannot tell its size, no text is taken above this.
constexpr std::uint32_t kMaxUnboundedText = 16u << 20;
// A save writes the stream in pieces of this size, not field by field.
constexpr size_t kWriteChunk = 64 * 1024;

} // namespace

CRecordStream::CRecordStream(IStream* stream, bool loading) : m_stream(stream), m_loading(loading) {
    if (!stream) {
        m_error = E_POINTER;
        return;
    }
    if (!loading) {
        try {
            m_pending.reserve(kWriteChunk);
        } catch (const std::exception&) {
            m_error = E_OUTOFMEMORY;
        }
        return;
    }
    STATSTG stat{};
    LARGE_INTEGER zero{};
    ULARGE_INTEGER at{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
        SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &at))) {
        m_bounded = true;
        m_remaining = stat.cbSize.QuadPart > at.QuadPart ? stat.cbSize.QuadPart - at.QuadPart : 0;
    }
}

void CRecordStream::Bytes(void* data, ULONG size) {
    if (Failed() || size == 0)
        return;
    if (!m_loading) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        while (size > 0 && !Failed()) {
            const size_t room = kWriteChunk - m_pending.size();
            const size_t take = size < room ? size : room;
            m_pending.insert(m_pending.end(), bytes, bytes + take);
            bytes += take;
            size -= static_cast<ULONG>(take);
            if (m_pending.size() == kWriteChunk)
                Flush();
        }
        return;
    }
    if (m_bounded && size > m_remaining) {
        Corrupt();
        return;
    }
    ULONG done = 0;
    const HRESULT hr = m_stream->Read(data, size, &done);
    if (FAILED(hr)) {
        Fail(KvwError(E_KVW_STREAM_IO_ERROR));
        return;
    }
    if (done != size) {
        Corrupt();
        return;
    }
    if (m_bounded)
        m_remaining -= size;
}

void CRecordStream::Flush() {
    if (Failed() || m_pending.empty())
        return;
    ULONG done = 0;
    const HRESULT hr =
        m_stream->Write(m_pending.data(), static_cast<ULONG>(m_pending.size()), &done);
    if (FAILED(hr) || done != m_pending.size())
        Fail(FAILED(hr) ? hr : STG_E_MEDIUMFULL);
    m_pending.clear();
}

HRESULT CRecordStream::Finish() {
    if (!m_loading)
        Flush();
    return m_error;
}

void CRecordStream::U8(unsigned char& v) {
    unsigned char b = v;
    Bytes(&b, 1);
    if (!Failed())
        v = b;
}

void CRecordStream::U16(short& v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Bytes(b, 2);
    if (m_loading && !Failed())
        v = static_cast<short>(b[0] | (b[1] << 8));
}

void CRecordStream::I32(long& v) {
    const auto u = static_cast<std::uint32_t>(v);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Bytes(b, 4);
    if (m_loading && !Failed())
        v = static_cast<long>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

void CRecordStream::Flag(bool& v) {
    long n = v ? 1 : 0;
    I32(n);
    if (m_loading && !Failed())
        v = n != 0;
}

void CRecordStream::F64(double& v) {
    // The IEEE bytes, little-endian as is the machine.
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    Bytes(b, 8);
    if (m_loading && !Failed())
        std::memcpy(&v, b, 8);
}

void CRecordStream::F32(double& v) {
    float f = static_cast<float>(v);
    unsigned char b[4];
    std::memcpy(b, &f, 4);
    Bytes(b, 4);
    if (m_loading && !Failed()) {
        std::memcpy(&f, b, 4);
        v = f;
    }
}

void CRecordStream::Texts(Text& v) {
    if (Failed())
        return;
    if (!m_loading) {
        if (!v) {
            long zero = 0;
            I32(zero);
            return;
        }
        const size_t chars = v->size();
        if (chars > (0x7FFFFFFFu - 2) / 2) {
            Fail(E_INVALIDARG);
            return;
        }
        long n = static_cast<long>(chars * 2 + 2);
        I32(n);
        std::vector<unsigned char> bytes(static_cast<size_t>(n), 0);
        for (size_t i = 0; i < chars; ++i) {
            const auto c = static_cast<std::uint16_t>((*v)[i]);
            bytes[2 * i] = static_cast<unsigned char>(c);
            bytes[2 * i + 1] = static_cast<unsigned char>(c >> 8);
        }
        Bytes(bytes.data(), static_cast<ULONG>(n));
        return;
    }
    long count = 0;
    I32(count);
    if (Failed())
        return;
    const auto n = static_cast<std::uint32_t>(count);
    if (n == 0) {
        v.reset();
        return;
    }
    // A text is whole UTF-16 characters ending in its terminator.
    if (n < 2 || n % 2 != 0 || (m_bounded && n > m_remaining) ||
        (!m_bounded && n > kMaxUnboundedText)) {
        Corrupt();
        return;
    }
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(n);
    } catch (const std::exception&) {
        Fail(KvwError(E_KVW_INSUFFICIENT_MEMORY));
        return;
    }
    Bytes(bytes.data(), n);
    if (Failed())
        return;
    if (bytes[n - 2] != 0 || bytes[n - 1] != 0) {
        Corrupt();
        return;
    }
    std::wstring text;
    try {
        text.reserve(n / 2 - 1);
        for (std::uint32_t i = 0; i + 2 < n; i += 2) {
            const auto c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
            if (c == 0)
                break; // the text ends at its first terminator
            text.push_back(c);
        }
        v = std::move(text);
    } catch (const std::exception&) {
        Fail(KvwError(E_KVW_INSUFFICIENT_MEMORY));
    }
}

bool CRecordStream::Count(long& n, std::uint32_t minItemBytes) {
    I32(n);
    if (Failed())
        return false;
    if (!m_loading)
        return true;
    if (n < 0 || (m_bounded && static_cast<ULONGLONG>(n) * minItemBytes > m_remaining)) {
        Corrupt();
        return false;
    }
    return true;
}

} // namespace kvlink
