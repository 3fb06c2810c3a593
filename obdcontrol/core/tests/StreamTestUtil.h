// Helpers for the byte-exact stream tests.
#pragma once

#include "obdcore/Serializable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace obdcontrol;

using Bytes = std::vector<std::uint8_t>;

template <class T> Bytes WriteBytes(T& object, std::uint32_t version = kRecordVersion) {
    CMemoryStream s;
    object.Serialize(s, false, version);
    EXPECT_FALSE(s.Failed());
    return s.Bytes();
}

// Loads the bytes into `object`; true when the stream reported no error and
// every byte was consumed.
template <class T>
bool ReadBytes(T& object, const Bytes& bytes, std::uint32_t version = kRecordVersion) {
    CMemoryStream s(bytes);
    object.Serialize(s, true, version);
    return !s.Failed() && s.Remaining() == 0;
}

// Write, read into a fresh object, write again: the two byte runs agree.
template <class T> void ExpectRoundTrip(T& original) {
    const Bytes first = WriteBytes(original);
    T loaded;
    ASSERT_TRUE(ReadBytes(loaded, first));
    EXPECT_EQ(WriteBytes(loaded), first);
}

inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline std::uint32_t GetU32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Every proper prefix of a valid stream is refused.
template <class T> void ExpectEveryTruncationRefused(const Bytes& bytes) {
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        T object;
        CMemoryStream s(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        object.Serialize(s, true, kRecordVersion);
        EXPECT_TRUE(s.Failed()) << "prefix of " << n << " bytes";
    }
}
