// The field layer of the data record stream: little-endian fields and
// counted UTF-16 texts over an IStream, in one direction per pass. A load
// bounds every count and length by what the stream still holds, so a stream
// from outside never makes it loop or allocate beyond its own size; the
// first failure sticks and every later field is left alone.
#pragma once

#include "kvlink/RecordTypes.h"

#include <objidl.h>

#include <cstdint>
#include <vector>

namespace kvlink {

// The versions of the record stream.
constexpr std::uint32_t kStreamVersion = 200601007;    // written by Save
constexpr std::uint32_t kStreamVersionF64 = 200601007; // doubles, content headers, DTC byte
constexpr std::uint32_t kStreamVersionStatusList = 200404001;
constexpr std::uint32_t kStreamVersionRanges = 200109001;

class CRecordStream {
public:
    CRecordStream(IStream* stream, bool loading);
    CRecordStream(const CRecordStream&) = delete;
    CRecordStream& operator=(const CRecordStream&) = delete;
    // A save collects its fields in a buffer: Finish writes what is left
    // and answers the pass's result.
    HRESULT Finish();

    bool Loading() const { return m_loading; }
    bool Failed() const { return FAILED(m_error); }
    HRESULT Error() const { return m_error; }
    // A load whose bytes do not make a record.
    void Corrupt() { Fail(KvwError(E_KVW_STREAM_FORMAT_ERROR)); }

    std::uint32_t Version = kStreamVersion;

    void U8(unsigned char& v);
    void U16(short& v);
    void I32(long& v);
    void Flag(bool& v); // an I32 of 0 or 1 (any nonzero reads as set)
    void F64(double& v);
    void F32(double& v); // narrowed on save, widened on load
    // F64 from the current version on, F32 before it.
    void Real(double& v) {
        if (Version >= kStreamVersionF64)
            F64(v);
        else
            F32(v);
    }
    void Texts(Text& v);
    // A list count; on load false (and the pass failed) when n items of at
    // least minItemBytes each cannot fit in what is left.
    bool Count(long& n, std::uint32_t minItemBytes);

private:
    void Bytes(void* data, ULONG size);
    void Flush();
    void Fail(HRESULT hr) {
        if (SUCCEEDED(m_error))
            m_error = hr;
    }

    IStream* m_stream;
    bool m_loading;
    HRESULT m_error = S_OK;
    bool m_bounded = false;
    ULONGLONG m_remaining = 0;
    std::vector<unsigned char> m_pending;
};

} // namespace kvlink
