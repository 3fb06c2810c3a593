#include "NotepaneStreamIo.h"

#include "kvcom/StreamIo.h"
#include "kvnoterecord/NoteStream.h"

#include <vector>

namespace notepane {
namespace {

// No note comes near this; a stream that claims more is not read whole.
constexpr ULONGLONG kMaxNoteBytes = 64ull << 20;

kvnoterecord::NoteText ToRecord(const NoteString& text) {
    if (!text)
        return std::nullopt;
    return std::u16string(text->begin(), text->end());
}

NoteString FromRecord(const kvnoterecord::NoteText& text) {
    if (!text)
        return std::nullopt;
    return std::wstring(text->begin(), text->end());
}

// What is left of the stream from its current position.
HRESULT ReadRest(IStream* stream, std::vector<std::uint8_t>& bytes, ULARGE_INTEGER& start) {
    LARGE_INTEGER zero{};
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_CUR, &start);
    if (FAILED(hr))
        return hr;
    STATSTG stat{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart >= start.QuadPart) {
        const ULONGLONG rest = stat.cbSize.QuadPart - start.QuadPart;
        if (rest > kMaxNoteBytes)
            return STG_E_DOCFILECORRUPT;
        bytes.resize(static_cast<std::size_t>(rest));
        ULONG got = 0;
        hr = bytes.empty() ? S_OK : stream->Read(bytes.data(), static_cast<ULONG>(rest), &got);
        if (FAILED(hr))
            return hr;
        bytes.resize(got);
        return S_OK;
    }
    // A stream without a size: read it in pieces up to its end.
    std::uint8_t piece[4096];
    for (;;) {
        ULONG got = 0;
        hr = stream->Read(piece, sizeof piece, &got);
        if (FAILED(hr))
            return hr;
        bytes.insert(bytes.end(), piece, piece + got);
        if (bytes.size() > kMaxNoteBytes)
            return STG_E_DOCFILECORRUPT;
        if (got < sizeof piece)
            return S_OK;
    }
}

} // namespace

HRESULT WriteNoteStream(IStream* stream, const NoteFields& fields) noexcept {
    try {
        kvnoterecord::NoteRecord record;
        record.progId = ToRecord(fields.progId);
        record.notes = ToRecord(fields.notes);
        record.timeStamp = fields.timeStamp;
        record.recordType = ToRecord(fields.recordType);
        record.maker = ToRecord(fields.maker);
        record.equipment = ToRecord(fields.equipment);
        record.auxiliary = ToRecord(fields.auxiliary);
        record.note = ToRecord(fields.note);
        const std::vector<std::uint8_t> bytes = kvnoterecord::writeNote(record);
        return kvcom::writeExact(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

NoteLoad ReadNoteStream(IStream* stream, NoteFields& fields) noexcept {
    try {
        std::vector<std::uint8_t> bytes;
        ULARGE_INTEGER start{};
        if (FAILED(ReadRest(stream, bytes, start)))
            return NoteLoad::Failed;
        kvnoterecord::NoteRecord record;
        std::size_t used = 0;
        switch (kvnoterecord::readNote(bytes, record, &used)) {
        case kvnoterecord::NoteReadResult::Ok:
            break;
        case kvnoterecord::NoteReadResult::BadVersion:
            return NoteLoad::BadVersion;
        default:
            return NoteLoad::Failed;
        }
        // The stream is left right after the record, as a piecewise reader would.
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(start.QuadPart + used);
        stream->Seek(end, STREAM_SEEK_SET, nullptr);
        fields.progId = FromRecord(record.progId);
        fields.notes = FromRecord(record.notes);
        fields.timeStamp = record.timeStamp;
        fields.recordType = FromRecord(record.recordType);
        fields.maker = FromRecord(record.maker);
        fields.equipment = FromRecord(record.equipment);
        fields.auxiliary = FromRecord(record.auxiliary);
        fields.note = FromRecord(record.note);
        return NoteLoad::Ok;
    } catch (const std::bad_alloc&) {
        return NoteLoad::Failed;
    }
}

} // namespace notepane
