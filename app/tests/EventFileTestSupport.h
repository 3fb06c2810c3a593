// Helpers of the event file tests: files in a scratch folder, a filled
// document's worth of sections, records and layout, and streams that fail.
#pragma once

#include "documents/EventStorage.h"

#include <objbase.h>

#include <string>
#include <vector>

namespace evntest {

std::string Folder(); // a fresh folder for one test, ending in a backslash
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::vector<std::string> FilesIn(const std::string& folder);

// An in-memory stream holding bytes.
kvcom::com_ptr<IStream> MemoryStream(const std::string& bytes);
std::string StreamBytes(IStream* stream);
// A stream that fails every read (a record whose data cannot be copied).
kvcom::com_ptr<IStream> FailingStream(ULONG size);

// The nine default section types with two items each.
CROWInfoArray NineSections();
// A record's header as a capture fills it.
CRecordItemInfo Header(const char* description, int dataType);
// Streams named in the root storage of a compound file, sorted.
std::vector<std::string> RootStreams(const std::string& path);
// The bytes of one root stream of a compound file ("" when missing).
std::string RootStream(const std::string& path, const wchar_t* name);

} // namespace evntest
