// The note stream on a host's IStream: the record's fields written with
// every write checked, and read whole (bounded by what the stream holds)
// before anything is handed out.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <optional>
#include <string>

namespace notepane {

using NoteString = std::optional<std::wstring>;

struct NoteFields {
    NoteString progId;
    NoteString notes;
    DATE timeStamp = 0;
    NoteString recordType;
    NoteString maker;
    NoteString equipment;
    NoteString auxiliary;
    NoteString note;
};

enum class NoteLoad { Ok, BadVersion, Failed };

HRESULT WriteNoteStream(IStream* stream, const NoteFields& fields) noexcept;
// On Ok the stream stands right after the record.
NoteLoad ReadNoteStream(IStream* stream, NoteFields& fields) noexcept;

} // namespace notepane
