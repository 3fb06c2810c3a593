#include "kvimagerecord/ImageRecordStream.h"

#include <cstring>

namespace kvimagerecord {

namespace {

class Writer {
public:
    void u16(std::uint16_t v) { raw(&v, 2); }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void text(const RecordText& t) {
        if (!t) {
            u32(0);
            return;
        }
        u32(std::uint32_t(t->size() * 2 + 2));
        for (char16_t c : *t)
            u16(std::uint16_t(c));
        u16(0);
    }
    void bytes(const std::vector<std::uint8_t>& b) {
        u32(std::uint32_t(b.size()));
        m_out.insert(m_out.end(), b.begin(), b.end());
    }
    template <class T> void value(const T& v) { raw(&v, sizeof v); }
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    // The targets are little-endian (x86 and the native fuzz hosts).
    void raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    std::vector<std::uint8_t> m_out;
};

// Every read is checked against what is left; no count sizes anything
// before the bytes it names are known to be there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : m_b(b) {}
    template <class T> bool value(T& v) {
        if (left() < sizeof v)
            return false;
        std::memcpy(&v, m_b.data() + m_at, sizeof v);
        m_at += sizeof v;
        return true;
    }
    ReadResult text(RecordText& t) {
        std::uint32_t c = 0;
        if (!value(c))
            return ReadResult::Truncated;
        if (c == 0) {
            t.reset();
            return ReadResult::Ok;
        }
        if (c % 2 != 0)
            return ReadResult::BadText;
        if (left() < c)
            return ReadResult::Truncated;
        const std::size_t units = c / 2 - 1;
        const std::uint8_t* p = m_b.data() + m_at;
        if (p[c - 2] != 0 || p[c - 1] != 0)
            return ReadResult::BadText;
        std::u16string s(units, u'\0');
        for (std::size_t i = 0; i < units; ++i)
            s[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        t = std::move(s);
        m_at += c;
        return ReadResult::Ok;
    }
    ReadResult bytes(std::vector<std::uint8_t>& b) {
        std::uint32_t n = 0;
        if (!value(n))
            return ReadResult::Truncated;
        if (left() < n)
            return ReadResult::Truncated;
        b.assign(m_b.data() + m_at, m_b.data() + m_at + n);
        m_at += n;
        return ReadResult::Ok;
    }
    std::size_t left() const { return m_b.size() - m_at; }
    std::size_t at() const { return m_at; }

private:
    std::span<const std::uint8_t> m_b;
    std::size_t m_at = 0;
};

} // namespace

std::vector<std::uint8_t> writeHeader(const ImageRecordHeader& h) {
    Writer w;
    w.u32(h.version);
    w.u16(h.language);
    w.text(h.progId);
    w.text(h.notes);
    w.value(h.timeStamp);
    w.text(h.recordType);
    w.text(h.maker);
    w.text(h.equipment);
    w.text(h.auxiliary);
    w.value(h.zoom);
    w.value(h.annotate);
    return w.take();
}

std::vector<std::uint8_t> writeRecord(const ImageRecord& record) {
    std::vector<std::uint8_t> out = writeHeader(record.header);
    Writer w;
    w.bytes(record.image);
    w.bytes(record.annotations);
    const std::vector<std::uint8_t> tail = w.take();
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

ReadResult readRecord(std::span<const std::uint8_t> bytes, ImageRecord& out, std::size_t* used) {
    Reader in(bytes);
    ImageRecord r;
    ImageRecordHeader& h = r.header;
    if (!in.value(h.version))
        return ReadResult::Truncated;
    if (h.version != kRecordVersion)
        return ReadResult::BadVersion;
    if (!in.value(h.language))
        return ReadResult::Truncated;
    for (RecordText* t : {&h.progId, &h.notes})
        if (ReadResult res = in.text(*t); res != ReadResult::Ok)
            return res;
    if (!in.value(h.timeStamp))
        return ReadResult::Truncated;
    for (RecordText* t : {&h.recordType, &h.maker, &h.equipment, &h.auxiliary})
        if (ReadResult res = in.text(*t); res != ReadResult::Ok)
            return res;
    if (!in.value(h.zoom) || !in.value(h.annotate))
        return ReadResult::Truncated;
    if (ReadResult res = in.bytes(r.image); res != ReadResult::Ok)
        return res;
    if (ReadResult res = in.bytes(r.annotations); res != ReadResult::Ok)
        return res;
    if (used)
        *used = in.at();
    out = std::move(r);
    return ReadResult::Ok;
}

} // namespace kvimagerecord
