#include "kvnoterecord/NoteStream.h"

#include <cstring>

namespace kvnoterecord {
namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, const NoteText& text) {
    if (!text) {
        putU32(out, 0);
        return;
    }
    putU32(out, static_cast<std::uint32_t>(text->size() * 2 + 2));
    for (char16_t c : *text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

// Reads fields in order; a clean end between fields ends the record early.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::size_t position() const { return m_pos; }

    bool u32(std::uint32_t& v) {
        if (m_bytes.size() - m_pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_bytes[m_pos + i]) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (m_bytes.size() - m_pos < 2)
            return false;
        v = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool f64(double& v) {
        if (m_bytes.size() - m_pos < 8)
            return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(m_bytes[m_pos + i]) << (8 * i);
        std::memcpy(&v, &bits, sizeof v);
        m_pos += 8;
        return true;
    }
    NoteReadResult text(NoteText& out) {
        std::uint32_t count = 0;
        if (!u32(count))
            return NoteReadResult::Truncated;
        if (count == 0) {
            out.reset();
            return NoteReadResult::Ok;
        }
        if (count < 2 || count % 2 != 0)
            return NoteReadResult::BadText;
        // Bounded by what the stream holds, before anything is allocated.
        if (count > m_bytes.size() - m_pos)
            return NoteReadResult::Truncated;
        const std::size_t chars = count / 2 - 1;
        const std::uint8_t* p = m_bytes.data() + m_pos;
        if (p[count - 2] != 0 || p[count - 1] != 0)
            return NoteReadResult::BadText;
        std::u16string s(chars, u'\0');
        for (std::size_t i = 0; i < chars; ++i)
            s[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        out = std::move(s);
        m_pos += count;
        return NoteReadResult::Ok;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::vector<std::uint8_t> writeNote(const NoteRecord& record) {
    std::vector<std::uint8_t> out;
    putU32(out, record.version);
    out.push_back(static_cast<std::uint8_t>(record.language & 0xFF));
    out.push_back(static_cast<std::uint8_t>(record.language >> 8));
    putText(out, record.progId);
    putText(out, record.notes);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &record.timeStamp, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    putText(out, record.recordType);
    putText(out, record.maker);
    putText(out, record.equipment);
    putText(out, record.auxiliary);
    putText(out, record.note);
    return out;
}

NoteReadResult readNote(std::span<const std::uint8_t> bytes, NoteRecord& out, std::size_t* used) {
    Reader r(bytes);
    NoteRecord rec;
    rec.language = 0;
    if (!r.u32(rec.version) || rec.version != kNoteVersion)
        return NoteReadResult::BadVersion;
    // Every field after the version may be where the stream ends.
    auto finish = [&]() {
        if (used)
            *used = r.position();
        out = std::move(rec);
        return NoteReadResult::Ok;
    };
    if (r.atEnd())
        return finish();
    if (!r.u16(rec.language))
        return NoteReadResult::Truncated;
    NoteText* before[] = {&rec.progId, &rec.notes};
    NoteText* after[] = {&rec.recordType, &rec.maker, &rec.equipment, &rec.auxiliary, &rec.note};
    for (NoteText* field : before) {
        if (r.atEnd())
            return finish();
        if (NoteReadResult res = r.text(*field); res != NoteReadResult::Ok)
            return res;
    }
    if (r.atEnd())
        return finish();
    if (!r.f64(rec.timeStamp))
        return NoteReadResult::Truncated;
    for (NoteText* field : after) {
        if (r.atEnd())
            return finish();
        if (NoteReadResult res = r.text(*field); res != NoteReadResult::Ok)
            return res;
    }
    return finish();
}

} // namespace kvnoterecord
