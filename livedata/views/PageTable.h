// The page table of the paged text views: which items each printed page
// holds, so that a page asked for again prints the same items, and the
// continuation mark a full page leaves for the next new page.
#pragma once

#include <vector>

namespace kvlink {

class CPageTable {
public:
    struct Range {
        long first, last;
        bool known; // the page was printed before in this run
    };
    // The items of the page: its entry, else from the continuation mark
    // (which is taken) or from 0, to the last of count.
    Range Find(long page, long count);
    // A full page: items first .. next - 1 printed, next starts a new page.
    void PageFull(long page, long first, long next);
    void PageDone(long page, long first, long last);
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }

private:
    struct Entry {
        long page, first, last; // page -1: a continuation mark, first = next item
    };
    // A table that cannot grow leaves the entry out; printing goes on.
    void Add(const Entry& entry);
    std::vector<Entry> m_entries;
};

} // namespace kvlink
