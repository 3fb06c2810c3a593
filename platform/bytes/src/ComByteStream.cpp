/*
 * Forwards reads and writes to an IStream, on which it holds one reference for its own lifetime,
 * and accepts a null stream, for which transfers give E_POINTER and Remaining gives 0.
 */
#include "kvbytes/ComByteStream.h"

namespace kvbytes {

CComByteStream::CComByteStream(IStream* stream) : m_stream(stream) {
    if (m_stream) {
        m_stream->AddRef();
    }
}

CComByteStream::~CComByteStream() {
    if (m_stream) {
        m_stream->Release();
    }
}

StreamResult CComByteStream::Read(void* dest, std::uint32_t n, std::uint32_t* got) {
    ULONG read = 0;
    const HRESULT hr = m_stream ? m_stream->Read(dest, n, &read) : E_POINTER;
    if (got) {
        *got = read;
    }
    if (FAILED(hr)) {
        return hr;
    }
    // Judged by the byte count, since an IStream may report a short read as S_OK or as S_FALSE.
    return read == n ? kStreamOk : kStreamShortRead;
}

StreamResult CComByteStream::Write(const void* src, std::uint32_t n) {
    ULONG written = 0;
    const HRESULT hr = m_stream ? m_stream->Write(src, n, &written) : E_POINTER;
    if (FAILED(hr)) {
        return hr;
    }
    return written == n ? kStreamOk : STG_E_MEDIUMFULL;
}

std::uint64_t CComByteStream::Remaining() const {
    if (!m_stream) {
        return 0;
    }
    STATSTG stat{};
    if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME))) {
        return kUnknownRemaining;
    }
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    // A zero move from the current position only reports it, so asking for the remaining bytes
    // does not disturb reading.
    if (FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &position))) {
        return kUnknownRemaining;
    }
    // A position past the end gives 0; the unsigned difference would wrap to a huge size.
    return stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

} // namespace kvbytes
