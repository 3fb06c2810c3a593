// The record stream's layout: the version, the record header, then the
// section of the content's data type, for the current version and the three
// older ranges. Plain C++ (the fuzz target reads through it natively).
#pragma once

#include "kvlink/DataContent.h"
#include "kvlink/RecordStream.h"

#include <memory>

namespace kvlink {

// The record header as the stream holds it.
struct RecordHeader {
    short LanguageId = 0;
    Text CreatorProgId, Notes;
    DATE TimeStamp = 0;
    Text RecordTypeText, EquipmentMfg, EquipmentId, AuxiliaryInfo;
    long DataType = 0, CurrentView = 0, TesterType = 0;
};

// Writes the current version; a record without content is of data type 5.
// A snapshot is always written stopped; the pass changes nothing it writes.
void WriteRecord(CRecordStream& s, const RecordHeader& header, CDataContent* content);

enum class ReadOutcome {
    Read,     // the whole stream made a record (types 0 and 5 carry no content)
    TooNew,   // a version above the current one
    NoMemory, // no content object could be made
    Failed    // the stream's fault says why
};
// Reads a record into fresh objects: `content` is set only when read whole.
ReadOutcome ReadRecord(CRecordStream& s, RecordHeader& header,
                       std::unique_ptr<CDataContent>& content);

} // namespace kvlink
