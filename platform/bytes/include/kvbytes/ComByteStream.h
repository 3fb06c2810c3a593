// The COM face of the byte layer: an IStream as a byte stream, its bytes
// left from the stream's size and position.
#pragma once

#include "kvbytes/ByteStream.h"

#include <windows.h>
#include <objidl.h>

namespace kvbytes {

class CComByteStream : public CByteStream {
public:
    explicit CComByteStream(IStream* stream);
    ~CComByteStream() override;
    CComByteStream(const CComByteStream&) = delete;
    CComByteStream& operator=(const CComByteStream&) = delete;

    // The IStream's own failure as it is; a short read kStreamShortRead.
    StreamResult Read(void* dest, std::uint32_t n, std::uint32_t* got) override;
    // A short write is STG_E_MEDIUMFULL.
    StreamResult Write(const void* src, std::uint32_t n) override;
    // From the stream's size and position; unknown when it cannot tell.
    std::uint64_t Remaining() const override;

private:
    IStream* m_stream;
};

} // namespace kvbytes
