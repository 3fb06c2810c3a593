// The structure of a compound file, checked from its bytes before the
// system's storage is let at it: a header it can read, allocation tables and
// chains that stay inside the file and never run in a circle, and a
// directory tree whose every entry is reached once. The system's storage
// of this platform loops for ever on a directory or chain that circles, so
// a damaged file from another shop would hang the program. Plain C++ over a
// reader of the file's bytes, so it builds natively too (fuzz/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cfbcheck {

// Reads size bytes at offset into out; false when they cannot be read.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

// True when the compound file of fileSize bytes (trailing bytes after its
// last sector allowed) is sound as described above.
bool IsSoundCompoundFile(std::uint64_t fileSize, const ReadAt& read);

// The same over bytes in memory.
bool IsSoundCompoundFile(const std::uint8_t* bytes, std::size_t size);

} // namespace cfbcheck
