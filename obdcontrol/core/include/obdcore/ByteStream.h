// The OBD record stream's fields over the shared byte layer: its stream
// strings (a count of 0 reads as an empty text) and its number lists. Plain
// C++: the IStream face is a thin adapter on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kvbytes/ByteStream.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

// The byte layer is the one every record stream shares (kvbytes); the OBD
// record names it here.
using kvbytes::CanReserve;
using kvbytes::CByteStream;
using kvbytes::CMemoryStream;
using kvbytes::IoBytes;
using kvbytes::IoCount;
using kvbytes::IoF64;
using kvbytes::IoI32;
using kvbytes::IoU16;
using kvbytes::IoU32;
using kvbytes::IoU8;
using kvbytes::kStreamFail;
using kvbytes::kStreamOk;
using kvbytes::kStreamOutOfMemory;
using kvbytes::kStreamShortRead;
using kvbytes::StreamResult;

// Stream strings: u32 byte count n = 2 x characters + 2, the UTF-16LE
// characters and a 0 terminator; n = 0 reads as an empty text.
StreamResult WriteStreamString(CByteStream& stream, const CWString& text);
StreamResult ReadStreamString(CByteStream& stream, CWString& text);
// The part after the byte count, for readers that looked at the count first.
StreamResult ReadStreamStringBody(CByteStream& stream, std::uint32_t n, CWString& text);

// Field helpers beyond the shared ones: write when !loading, else read.
void IoString(CByteStream& s, bool loading, CWString& text);

// Lists of fixed-size numbers: count, then the elements. Loading empties the
// list first.
void IoI32List(CByteStream& s, bool loading, std::vector<std::int32_t>& list);
void IoU8List(CByteStream& s, bool loading, std::vector<std::uint8_t>& list);
void IoU16List(CByteStream& s, bool loading, std::vector<std::uint16_t>& list);

} // namespace obdcontrol
