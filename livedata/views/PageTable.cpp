/*
 * Remembers item ranges by page, so that Find repeats a known page or starts a new one at the mark
 * PageFull left.
 */
#include "PageTable.h"

#include <new>

namespace kvlink {

CPageTable::Range CPageTable::Find(long page, long count) {
    for (const Entry& e : m_entries)
        if (e.page == page)
            return {e.first, e.last, true};
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->page == -1) {
            const long first = it->first;
            m_entries.erase(it);
            return {first, count - 1, false};
        }
    return {0, count - 1, false};
}

// PageFull(2, 10, 25) stores 10 to 24; the next new page of 40 items gets 25 to 39.
void CPageTable::PageFull(long page, long first, long next) {
    Add({page, first, next - 1});
    Add({-1, next, 0});
}

void CPageTable::PageDone(long page, long first, long last) {
    Add({page, first, last});
}

void CPageTable::Add(const Entry& entry) {
    try {
        m_entries.push_back(entry);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace kvlink
