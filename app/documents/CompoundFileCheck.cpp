/*
 * Checks a compound file in the order its structures depend on one another: header, sector table,
 * directory, mini table, then the directory tree. Each step in Run fills members that the later
 * ones read, so the steps cannot be swapped, and the first failure ends the check with false.
 * Chain is the one walker behind the directory, the mini table, the mini stream and each stream's
 * data. The overload for bytes in memory wraps the buffer in a reader and takes the same path.
 */
#include "CompoundFileCheck.h"

#include <cstring>
#include <vector>

namespace cfbcheck {

namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFFu, kEnd = 0xFFFFFFFEu, kNoStream = 0xFFFFFFFFu;
// A stream below the cutoff lies in 64-byte mini sectors, one at or above it in ordinary sectors:
// 4095 bytes is mini, 4096 is not.
constexpr std::uint32_t kMiniCutoff = 4096, kMiniSector = 64, kEntrySize = 128;
// Bounds that keep the check's own memory small whatever the header claims.
constexpr std::uint32_t kMaxFatSectors = 1u << 20, kMaxEntries = 1u << 20;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Holds the reader by reference, so the reader must outlive the object.
class Checker {
public:
    Checker(std::uint64_t fileSize, const ReadAt& read) : m_size(fileSize), m_read(read) {}

    bool Run() {
        std::uint8_t h[512];
        if (m_size < sizeof h || !m_read(0, h, sizeof h))
            return false;
        static const std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (std::memcmp(h, kSignature, 8) != 0 || U16(h + 28) != 0xFFFE)
            return false;
        const std::uint16_t shift = U16(h + 30);
        // Shift 9 gives 512-byte sectors and 12 gives 4096. The mini shift must be 6, because
        // kMiniSector is fixed at 64.
        if ((shift != 9 && shift != 12) || U16(h + 32) != 6)
            return false;
        m_sector = 1u << shift;
        m_version4 = shift == 12;
        // Sectors that lie wholly in the file (after the header sector).
        m_sectors = m_size / m_sector >= 1 ? m_size / m_sector - 1 : 0;
        const std::uint32_t fatCount = U32(h + 44), dirStart = U32(h + 48);
        const std::uint32_t miniFatStart = U32(h + 60), difatStart = U32(h + 68),
                            difatCount = U32(h + 72);
        // The table's sectors lie in the file themselves, so a count above m_sectors cannot be
        // true; refusing it here comes before any allocation sized by it.
        if (fatCount == 0 || fatCount > kMaxFatSectors || fatCount > m_sectors)
            return false;
        return LoadFat(h, fatCount, difatStart, difatCount) && LoadDirectory(dirStart) &&
               LoadMiniFat(miniFatStart) && CheckTree();
    }

private:
    // With 512-byte sectors a file of 2048 bytes has m_sectors 3, so ids 0 to 2 pass.
    bool SectorInFile(std::uint32_t id) const { return id < m_sectors; }
    bool ReadSector(std::uint32_t id, std::vector<std::uint8_t>& out) {
        if (!SectorInFile(id))
            return false;
        out.resize(m_sector);
        // Sector 0 follows the header sector, hence the plus one. The id is widened first, as
        // offsets past 4 GB would wrap in 32 bits.
        return m_read((static_cast<std::uint64_t>(id) + 1) * m_sector, out.data(), m_sector);
    }

    // Collects the ids of the table's sectors first, then joins those sectors in that order, so
    // that m_fat[id] is the sector after id in its chain.
    bool LoadFat(const std::uint8_t* h, std::uint32_t fatCount, std::uint32_t difatStart,
                 std::uint32_t difatCount) {
        std::vector<std::uint32_t> fatSectors;
        // The header has room for 109 ids: 76 + 4 * 109 = 512.
        for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(U32(h + 76 + 4 * i));
        // The further entries: a chain of DIFAT sectors, each ending with the next.
        std::uint32_t next = difatStart;
        std::vector<std::uint8_t> sector;
        std::vector<bool> seen(static_cast<std::size_t>(m_sectors), false);
        // Skipped when the header held all the ids. With fatCount 300 and 512-byte sectors, 191
        // remain at 127 per sector, so two sectors are read.
        for (std::uint32_t n = 0; fatSectors.size() < fatCount; ++n) {
            // The range test must come before seen[next], which has one element per sector in the
            // file.
            if (n >= difatCount || !SectorInFile(next) || seen[next] || !ReadSector(next, sector))
                return false;
            seen[next] = true;
            const std::uint32_t perSector = m_sector / 4 - 1;
            for (std::uint32_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(U32(sector.data() + 4 * i));
            next = U32(sector.data() + 4 * perSector);
        }
        m_fat.clear();
        m_fat.reserve(static_cast<std::size_t>(fatCount) * (m_sector / 4));
        for (std::uint32_t id : fatSectors) {
            if (!ReadSector(id, sector))
                return false;
            for (std::uint32_t i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(U32(sector.data() + 4 * i));
        }
        return true;
    }

    // The sectors of a chain from start, in order; false when it leaves the
    // table or the file, or comes back to a sector it passed.
    bool Chain(const std::vector<std::uint32_t>& table, std::uint64_t units, std::uint32_t start,
               std::vector<std::uint32_t>& chain) {
        chain.clear();
        if (start == kEnd)
            return true;
        std::vector<bool> seen(table.size(), false);
        for (std::uint32_t at = start; at != kEnd; at = table[at]) {
            // The table fills whole sectors and so can have more entries than there are units:
            // with 128 entries over 10 sectors, id 50 is in the table but fails. The size test
            // also guards both lookups by at. As no id passes twice, the walk ends after at most
            // table.size() steps.
            if (at >= table.size() || at >= units || seen[at])
                return false;
            seen[at] = true;
            chain.push_back(at);
        }
        return true;
    }

    bool LoadDirectory(std::uint32_t start) {
        std::vector<std::uint32_t> chain;
        if (start == kEnd || !Chain(m_fat, m_sectors, start, chain) || chain.empty())
            return false;
        const std::uint32_t perSector = m_sector / kEntrySize;
        // Tested before the entries are read. At 4 entries per 512-byte sector the limit is 262144
        // sectors.
        if (chain.size() > kMaxEntries / perSector)
            return false;
        m_entries.clear();
        std::vector<std::uint8_t> sector;
        for (std::uint32_t id : chain) {
            if (!ReadSector(id, sector))
                return false;
            m_entries.insert(m_entries.end(), sector.begin(), sector.end());
        }
        m_entryCount = static_cast<std::uint32_t>(m_entries.size() / kEntrySize);
        // The first entry is the root storage.
        return m_entryCount > 0 && Entry(0)[66] == 5;
    }

    // Does no range check: id must be below m_entryCount. The pointers stay valid because
    // m_entries is not changed after LoadDirectory.
    const std::uint8_t* Entry(std::uint32_t id) const { return &m_entries[id * kEntrySize]; }
    std::uint64_t EntrySize(const std::uint8_t* e) const {
        const std::uint64_t low = U32(e + 120);
        // Version 3 files keep only the low half; writers leave the rest as it was.
        return m_version4 ? low | (static_cast<std::uint64_t>(U32(e + 124)) << 32) : low;
    }

    bool LoadMiniFat(std::uint32_t start) {
        std::vector<std::uint32_t> chain;
        if (!Chain(m_fat, m_sectors, start, chain))
            return false;
        m_miniFat.clear();
        std::vector<std::uint8_t> sector;
        for (std::uint32_t id : chain) {
            if (!ReadSector(id, sector))
                return false;
            for (std::uint32_t i = 0; i < m_sector / 4; ++i)
                m_miniFat.push_back(U32(sector.data() + 4 * i));
        }
        // The mini stream: the root entry's sectors, holding its size.
        const std::uint8_t* root = Entry(0);
        const std::uint64_t miniSize = EntrySize(root);
        // The chain is reused here, as the mini table's sectors have been read by now.
        if (!Chain(m_fat, m_sectors, U32(root + 116), chain) ||
            static_cast<std::uint64_t>(chain.size()) * m_sector < miniSize)
            return false;
        m_miniSectors = miniSize / kMiniSector;
        return true;
    }

    bool CheckStream(const std::uint8_t* e) {
        const std::uint64_t size = EntrySize(e);
        if (size == 0)
            return true;
        std::vector<std::uint32_t> chain;
        // The chain may be longer than needed but not shorter: 100 bytes need two mini sectors
        // (128 bytes), 5000 bytes need ten sectors of 512.
        if (size < kMiniCutoff)
            return Chain(m_miniFat, m_miniSectors, U32(e + 116), chain) &&
                   static_cast<std::uint64_t>(chain.size()) * kMiniSector >= size;
        return Chain(m_fat, m_sectors, U32(e + 116), chain) &&
               static_cast<std::uint64_t>(chain.size()) * m_sector >= size;
    }

    // Every entry below the root reached once, through ids inside the directory.
    bool CheckTree() {
        std::vector<bool> seen(m_entryCount, false);
        seen[0] = true;
        // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack.
        std::vector<std::uint32_t> pending = {U32(Entry(0) + 76)};
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoStream)
                continue;
            if (id >= m_entryCount || seen[id])
                return false;
            seen[id] = true;
            const std::uint8_t* e = Entry(id);
            const std::uint8_t type = e[66];
            // Below the root only storages (1) and streams (2) may appear. The name length is in
            // bytes, and the name field holds 64.
            if ((type != 1 && type != 2) || U16(e + 64) > 64)
                return false;
            if (type == 2 && !CheckStream(e))
                return false;
            pending.push_back(U32(e + 68));
            pending.push_back(U32(e + 72));
            if (type == 1)
                pending.push_back(U32(e + 76));
        }
        return true;
    }

    std::uint64_t m_size;
    const ReadAt& m_read;
    std::uint32_t m_sector = 512;
    bool m_version4 = false;
    std::uint64_t m_sectors = 0, m_miniSectors = 0;
    std::vector<std::uint32_t> m_fat, m_miniFat;
    std::vector<std::uint8_t> m_entries;
    std::uint32_t m_entryCount = 0;
};

} // namespace

bool IsSoundCompoundFile(std::uint64_t fileSize, const ReadAt& read) {
    // Calling an empty std::function would throw.
    if (!read)
        return false;
    return Checker(fileSize, read).Run();
}

bool IsSoundCompoundFile(const std::uint8_t* bytes, std::size_t size) {
    const ReadAt read = [&](std::uint64_t offset, void* out, std::size_t n) {
        // Subtracting after the offset test avoids an overflowing sum: with size 600, a read of
        // 512 at offset 512 finds 88 bytes left and fails.
        if (!bytes || offset > size || n > size - offset)
            return false;
        std::memcpy(out, bytes + offset, n);
        return true;
    };
    return IsSoundCompoundFile(size, read);
}

} // namespace cfbcheck
