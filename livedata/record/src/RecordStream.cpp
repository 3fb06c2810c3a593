/*
 * Moves a record's fields between memory and a byte stream, using the same calls in both
 * directions: the loading flag decides whether a field is filled from the stream or written to it.
 * The typed methods all pass through Bytes, which gathers writes into chunks and checks reads
 * against what is left. Once a fault is set, further calls do nothing, so a caller can run a whole
 * sequence of fields and ask for the outcome at the end. A save must end with Finish, which sends
 * the last partly filled chunk.
 */
#include "kvlink/RecordStream.h"

#include <cstring>
#include <vector>

namespace kvlink {

namespace {

// Where the stream cannot tell its size, no text is taken above this.
constexpr std::uint32_t kMaxUnboundedText = 16u << 20;
// A save writes the stream in pieces of this size, not field by field.
constexpr size_t kWriteChunk = 64 * 1024;

} // namespace

CRecordStream::CRecordStream(kvbytes::CByteStream& bytes, bool loading)
    : m_bytes(bytes), m_loading(loading) {
    if (!loading) {
        try {
            m_pending.reserve(kWriteChunk);
        } catch (const std::exception&) {
            m_fault = StreamFault::Memory;
        }
        return;
    }
    // Asked once: the pass counts down what it reads.
    const std::uint64_t remaining = bytes.Remaining();
    if (remaining != kvbytes::CByteStream::kUnknownRemaining) {
        m_bounded = true;
        m_remaining = remaining;
    }
}

// On a save the buffer is flushed the moment it is full, so there is room each time the loop
// starts. With an empty buffer, 70000 bytes become one write of 65536 and 4464 bytes left pending.
void CRecordStream::Bytes(void* data, std::uint32_t size) {
    if (Failed() || size == 0)
        return;
    if (!m_loading) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        while (size > 0 && !Failed()) {
            const size_t room = kWriteChunk - m_pending.size();
            const size_t take = size < room ? size : room;
            m_pending.insert(m_pending.end(), bytes, bytes + take);
            bytes += take;
            size -= static_cast<std::uint32_t>(take);
            if (m_pending.size() == kWriteChunk)
                Flush();
        }
        return;
    }
    // Checked before the read, so a size beyond the end leaves the caller's data untouched.
    if (m_bounded && size > m_remaining) {
        Corrupt();
        return;
    }
    std::uint32_t done = 0;
    const kvbytes::StreamResult hr = m_bytes.Read(data, size, &done);
    if (hr < 0) {
        Fail(StreamFault::Io);
        return;
    }
    // A read that succeeds but comes up short means the data ended early; this counts as corrupt
    // data, not as an I/O fault.
    if (done != size) {
        Corrupt();
        return;
    }
    if (m_bounded)
        m_remaining -= size;
}

void CRecordStream::Flush() {
    if (Failed() || m_pending.empty())
        return;
    const kvbytes::StreamResult hr =
        m_bytes.Write(m_pending.data(), static_cast<std::uint32_t>(m_pending.size()));
    // Any status but kStreamOk fails the save. One that is not negative is stored as kStreamFail,
    // so m_sinkError holds an error code either way.
    if (hr != kvbytes::kStreamOk) {
        m_sinkError = hr < 0 ? hr : kvbytes::kStreamFail;
        Fail(StreamFault::Sink);
    }
    m_pending.clear();
}

StreamFault CRecordStream::Finish() {
    if (!m_loading)
        Flush();
    return m_fault;
}

void CRecordStream::U8(unsigned char& v) {
    unsigned char b = v;
    Bytes(&b, 1);
    if (!Failed())
        v = b;
}

void CRecordStream::U16(short& v) {
    // Low byte first: 0x1234 goes out as 34 12. On loading, v changes only after a full read.
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Bytes(b, 2);
    if (m_loading && !Failed())
        v = static_cast<short>(b[0] | (b[1] << 8));
}

void CRecordStream::I32(long& v) {
    const auto u = static_cast<std::uint32_t>(v);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Bytes(b, 4);
    // The value takes four bytes whatever the width of long. Going through int32_t keeps the sign:
    // FF FF FF FF loads as -1, not 4294967295.
    if (m_loading && !Failed())
        v = static_cast<long>(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24)));
}

void CRecordStream::Flag(bool& v) {
    long n = v ? 1 : 0;
    I32(n);
    if (m_loading && !Failed())
        v = n != 0;
}

void CRecordStream::F64(double& v) {
    // The IEEE bytes, little-endian as is the machine.
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    Bytes(b, 8);
    if (m_loading && !Failed())
        std::memcpy(&v, b, 8);
}

// The stream holds a float while memory holds a double, so a loaded value has float precision
// only. Saving rounds a copy and leaves v alone.
void CRecordStream::F32(double& v) {
    float f = static_cast<float>(v);
    unsigned char b[4];
    std::memcpy(b, &f, 4);
    Bytes(b, 4);
    if (m_loading && !Failed()) {
        std::memcpy(&f, b, 4);
        v = f;
    }
}

// The length prefix counts bytes and includes the terminator, which keeps a null text apart from
// an empty one: null is stored as 0, empty as 2, and "AB" as 6 followed by 41 00 42 00 00 00.
void CRecordStream::Texts(Text& v) {
    if (Failed())
        return;
    if (!m_loading) {
        if (!v) {
            long zero = 0;
            I32(zero);
            return;
        }
        const size_t chars = v->size();
        // The longest text allowed has 1073741822 characters; its length of 2147483646 bytes still
        // fits a signed 32-bit prefix.
        if (chars > (0x7FFFFFFFu - 2) / 2) {
            Fail(StreamFault::TooLong);
            return;
        }
        long n = static_cast<long>(chars * 2 + 2);
        I32(n);
        std::vector<unsigned char> bytes(static_cast<size_t>(n), 0);
        for (size_t i = 0; i < chars; ++i) {
            const auto c = static_cast<std::uint16_t>((*v)[i]);
            bytes[2 * i] = static_cast<unsigned char>(c);
            bytes[2 * i + 1] = static_cast<unsigned char>(c >> 8);
        }
        Bytes(bytes.data(), static_cast<std::uint32_t>(n));
        return;
    }
    long count = 0;
    I32(count);
    if (Failed())
        return;
    // A negative prefix turns into a huge unsigned one, so the checks below need no case of their
    // own for it: -1 becomes 4294967295, which is odd and refused.
    const auto n = static_cast<std::uint32_t>(count);
    if (n == 0) {
        v.reset();
        return;
    }
    // A text is whole UTF-16 characters ending in its terminator.
    if (n < 2 || n % 2 != 0 || (m_bounded && n > m_remaining) ||
        (!m_bounded && n > kMaxUnboundedText)) {
        Corrupt();
        return;
    }
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(n);
    } catch (const std::exception&) {
        Fail(StreamFault::Memory);
        return;
    }
    Bytes(bytes.data(), n);
    if (Failed())
        return;
    if (bytes[n - 2] != 0 || bytes[n - 1] != 0) {
        Corrupt();
        return;
    }
    std::wstring text;
    try {
        text.reserve(n / 2 - 1);
        for (std::uint32_t i = 0; i + 2 < n; i += 2) {
            const auto c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
            if (c == 0)
                break; // the text ends at its first terminator
            text.push_back(c);
        }
        // Assigned only once the text is complete, so a failure before this point leaves v as it
        // was.
        v = std::move(text);
    } catch (const std::exception&) {
        Fail(StreamFault::Memory);
    }
}

// Guards the caller's loop and allocations: 1000 items of at least 8 bytes need 8000 bytes and are
// refused when 5000 remain. The product is taken in 64 bits so that it cannot wrap. Without a
// known size only a negative count is refused. After false, n must not be used.
bool CRecordStream::Count(long& n, std::uint32_t minItemBytes) {
    I32(n);
    if (Failed())
        return false;
    if (!m_loading)
        return true;
    if (n < 0 || (m_bounded && static_cast<std::uint64_t>(n) * minItemBytes > m_remaining)) {
        Corrupt();
        return false;
    }
    return true;
}

} // namespace kvlink
