/*
 * Moves strings and number lists between memory and a CByteStream, each with its length or count
 * in front. The string helpers return a result code, while the Io functions take a direction flag
 * and leave errors in the stream. IoString does nothing once the stream has failed, so a run of
 * calls can be checked at its end. String reading is split into length and body, which lets a
 * caller that has already read the length go straight to the body.
 */
#include "obdcore/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace obdcontrol {

// The length counts bytes, terminator included, low byte first. "AB" gives 6 and then 41 00 42 00
// 00 00; an empty text gives 2 and two zero bytes, never length 0.
StreamResult WriteStreamString(CByteStream& stream, const CWString& text) {
    // Text ends at its first NUL.
    const std::size_t chars = std::wcslen(text.c_str());
    std::vector<std::uint8_t> bytes((chars + 1) * 2, 0);
    for (std::size_t i = 0; i < chars; ++i) {
        const auto c = static_cast<std::uint16_t>(text[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(c & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    const std::uint8_t len[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(n >> 16),
                                 static_cast<std::uint8_t>(n >> 24)};
    const StreamResult hr = stream.Write(len, 4);
    if (hr < 0) {
        return hr;
    }
    return stream.Write(bytes.data(), n);
}

StreamResult ReadStreamString(CByteStream& stream, CWString& text) {
    std::uint8_t len[4];
    StreamResult hr = stream.Read(len, 4, nullptr);
    if (hr != kStreamOk) {
        text.clear();
        return hr == kStreamShortRead ? kStreamFail : hr;
    }
    // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted
    // by 24 would not fit a signed int.
    const std::uint32_t n =
        len[0] | (len[1] << 8) | (len[2] << 16) | (static_cast<std::uint32_t>(len[3]) << 24);
    return ReadStreamStringBody(stream, n, text);
}

// `n` is the byte count already taken from the stream. Every failure leaves `text` empty, and a
// short read comes back as kStreamFail.
StreamResult ReadStreamStringBody(CByteStream& stream, std::uint32_t n, CWString& text) {
    StreamResult hr = kStreamOk;
    if (n == 0) {
        text.clear();
        return kStreamOk;
    }
    if (n < 2) {
        text.clear();
        return kStreamOutOfMemory;
    }
    // Never allocate for bytes the stream does not hold.
    const std::uint64_t remaining = stream.Remaining();
    if (remaining != CByteStream::kUnknownRemaining && n > remaining) {
        text.clear();
        return kStreamFail;
    }
    // 16 MiB, applied only when the stream cannot tell how much it still holds.
    constexpr std::uint32_t kMaxUnknownLength = 16u << 20;
    if (remaining == CByteStream::kUnknownRemaining && n > kMaxUnknownLength) {
        text.clear();
        return kStreamOutOfMemory;
    }
    std::vector<std::uint8_t> bytes(n);
    hr = stream.Read(bytes.data(), n, nullptr);
    if (hr != kStreamOk) {
        text.clear();
        return hr == kStreamShortRead ? kStreamFail : hr;
    }
    CWString out;
    // With an odd count the last byte is read but ignored: n = 5 yields units at offsets 0 and 2.
    for (std::uint32_t i = 0; i + 1 < n; i += 2) {
        const auto c = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
        // Stopping here does not shift the stream, because all n bytes have been consumed.
        if (c == 0) {
            break;
        }
        out.push_back(c);
    }
    text.swap(out);
    return kStreamOk;
}

void IoString(CByteStream& s, bool loading, CWString& text) {
    if (s.Failed()) {
        return;
    }
    if (!loading) {
        const StreamResult hr = WriteStreamString(s, text);
        if (hr < 0) {
            s.SetError(hr);
        }
        return;
    }
    // ReadStreamString clears its target on failure, so a local takes the read and the caller's
    // text survives an error.
    CWString read;
    const StreamResult hr = ReadStreamString(s, read);
    if (hr != kStreamOk) {
        s.SetError(hr);
        return;
    }
    text.swap(read);
}

namespace {

template <class T, class F>
void IoNumberList(CByteStream& s, bool loading, std::vector<T>& list, F io) {
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (!loading) {
        IoCount(s, false, count, sizeof(T));
        for (T& v : list) {
            io(s, false, v);
        }
        return;
    }
    // Cleared before the count is read, so a failed count leaves an empty list; a later failure
    // leaves the elements read up to then.
    list.clear();
    if (!IoCount(s, true, count, sizeof(T))) {
        return;
    }
    // Reserving only saves reallocations; without it the loop still grows the list as elements
    // arrive.
    if (CanReserve(s, count, sizeof(T))) {
        list.reserve(count);
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        T v{};
        io(s, true, v);
        if (!s.Failed()) {
            list.push_back(v);
        }
    }
}

} // namespace

void IoI32List(CByteStream& s, bool loading, std::vector<std::int32_t>& list) {
    IoNumberList(s, loading, list, IoI32);
}
void IoU8List(CByteStream& s, bool loading, std::vector<std::uint8_t>& list) {
    IoNumberList(s, loading, list, IoU8);
}
void IoU16List(CByteStream& s, bool loading, std::vector<std::uint16_t>& list) {
    IoNumberList(s, loading, list, IoU16);
}

} // namespace obdcontrol
