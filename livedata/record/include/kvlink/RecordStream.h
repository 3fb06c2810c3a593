// The field layer of the data record stream: little-endian fields and
// counted UTF-16 texts over the shared byte layer, in one direction per pass.
// A load bounds every count and length by what the stream still holds, so a
// stream from outside never makes it loop or allocate beyond its own size;
// the first failure sticks and every later field is left alone. Plain C++.
#pragma once

#include "kvlink/RecordBasics.h"

#include "kvbytes/ByteStream.h"

#include <cstdint>
#include <vector>

namespace kvlink {

// The versions of the record stream.
constexpr std::uint32_t kStreamVersion = 200601007;    // written by Save
constexpr std::uint32_t kStreamVersionF64 = 200601007; // doubles, content headers, DTC byte
constexpr std::uint32_t kStreamVersionStatusList = 200404001;
constexpr std::uint32_t kStreamVersionRanges = 200109001;

// Why a pass failed; the control's face turns each into its HRESULT.
enum class StreamFault {
    None,
    Format,  // the bytes make no record (cut, inflated or inconsistent)
    Io,      // the stream below failed a read
    Memory,  // no memory for what the stream may hold
    TooLong, // a text too long to be written
    Sink     // the stream below failed a write: SinkError() says how
};

class CRecordStream {
public:
    CRecordStream(kvbytes::CByteStream& bytes, bool loading);
    CRecordStream(const CRecordStream&) = delete;
    CRecordStream& operator=(const CRecordStream&) = delete;
    // A save collects its fields in a buffer: Finish writes what is left
    // and answers the pass's fault.
    StreamFault Finish();

    bool Loading() const { return m_loading; }
    bool Failed() const { return m_fault != StreamFault::None; }
    StreamFault Fault() const { return m_fault; }
    kvbytes::StreamResult SinkError() const { return m_sinkError; }
    // A load whose bytes do not make a record.
    void Corrupt() { Fail(StreamFault::Format); }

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
    void Bytes(void* data, std::uint32_t size);
    void Flush();
    void Fail(StreamFault fault) {
        if (m_fault == StreamFault::None)
            m_fault = fault;
    }

    kvbytes::CByteStream& m_bytes;
    bool m_loading;
    StreamFault m_fault = StreamFault::None;
    kvbytes::StreamResult m_sinkError = kvbytes::kStreamOk;
    bool m_bounded = false;
    std::uint64_t m_remaining = 0;
    std::vector<unsigned char> m_pending;
};

} // namespace kvlink
