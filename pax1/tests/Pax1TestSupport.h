// What the server's tests share: the fixture folders as local drive paths,
// frames with their checksum, and byte arrays as the port control takes them.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pax1test {

// A fixture folder (Wine's Z: is the root).
inline std::string Fixture(const char* name) {
    std::string path = std::string("Z:") + KV_PAX1_FIXTURES + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> bytes) {
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    return bytes;
}

// A VT_ARRAY | VT_UI1 variant the caller clears.
inline VARIANT ByteArray(const std::vector<std::uint8_t>& bytes) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    if (v.parray && SUCCEEDED(SafeArrayAccessData(v.parray, &data))) {
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(v.parray);
    }
    return v;
}

} // namespace pax1test
