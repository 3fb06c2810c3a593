// What the record stream tests share: a byte writer for hand-made streams,
// memory streams, one small record of every data type, the older-version
// fixtures and the broken streams.
#pragma once

#include "RecordTestSupport.h"

#include "kvlink/RecordStream.h"

#include "kvcom/ComPtr.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvlinktest {

using Bytes = std::vector<unsigned char>;

struct ByteWriter {
    Bytes bytes;
    ByteWriter& U8(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    ByteWriter& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    ByteWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& I32(long v) { return U32(static_cast<std::uint32_t>(v)); }
    ByteWriter& F32(float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    ByteWriter& F64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        return U32(static_cast<std::uint32_t>(u)).U32(static_cast<std::uint32_t>(u >> 32));
    }
    ByteWriter& Text(const wchar_t* t) {
        if (!t)
            return U32(0);
        const size_t n = std::wcslen(t);
        U32(static_cast<std::uint32_t>(n * 2 + 2));
        for (size_t i = 0; i < n; ++i)
            U16(t[i]);
        return U16(0);
    }
    ByteWriter& Absent() { return U32(0); }
    // The record header of a version, data type 'type'.
    ByteWriter& RecordHeader(std::uint32_t version, long type) {
        U32(version).U16(1033).Text(L"KvLinkController.KelvarinLinkController").Text(L"");
        return F64(0).Text(L"").Text(L"Karst").Text(L"").Text(L"").I32(type).I32(0).I32(0);
    }
    ByteWriter& ContentHeader() {
        I32(7).U16(1);
        for (int i = 0; i < 5; ++i)
            I32(0);
        Absent().Absent().F64(0).F64(0).Absent().Absent().F64(0).I32(0).U16(0);
        F64(0).Absent().Absent();
        for (int i = 0; i < 6; ++i)
            I32(0);
        U16(0).U16(0).U16(0).Absent().I32(0).Absent();
        for (int i = 0; i < 10; ++i)
            Absent();
        return *this;
    }
    // Eight empty view-selection lists.
    ByteWriter& NoViews() {
        for (int i = 0; i < 8; ++i)
            I32(0);
        return *this;
    }
};

kvcom::com_ptr<IStream> MemoryStream(const Bytes& bytes);
Bytes StreamBytes(IStream* stream);
Bytes SaveBytes(const kvlink::CDataRecord& record);

const char* MakeSnapshot(kvlink::CDataRecord& record);
const char* MakeFreezeFrame(kvlink::CDataRecord& record);
const char* MakeObdMonitor(kvlink::CDataRecord& record);
const char* MakeDtcs(kvlink::CDataRecord& record);
using MakeRecord = const char* (*)(kvlink::CDataRecord&);
std::vector<MakeRecord> AllRecords();
kvlink::CSnapshotContent* Snapshot(kvlink::CDataRecord& record);
// The record's header texts and both text exports.
std::wstring Describe(const kvlink::CDataRecord& record);

Bytes FreezeFrame200404001();
Bytes Dtc200109001();
Bytes Snapshot200109000();

// Each 4-byte field of a stream made huge, odd or negative, one at a time.
std::vector<Bytes> Mutations(const Bytes& bytes);
Bytes TextWithoutTerminator();
Bytes OddTextCount();
Bytes HugeTextCount();
Bytes ListCountBeyondStream();
Bytes MoreValuesThanParameters();

} // namespace kvlinktest
