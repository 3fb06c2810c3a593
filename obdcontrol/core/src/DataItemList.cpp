/*
 * Keeps two ordered lists of data items, each entry naming an ECU and an item id, and moves them
 * to and from a byte stream. The lists own their entries but only point at the ECU records. Those
 * pointers are not written, so after a load CDataItemList needs BindEcuRecords before its items
 * refer to records again. GetFirst and GetNext share one cursor per list, so two walks over the
 * same list disturb each other.
 */
#include "obdcore/DataItemList.h"

#include <algorithm>
#include <set>

namespace obdcontrol {

// Makes a new object for each item, so the two lists share no ownership. Without the self test,
// clearing the list would empty the source as well.
CDataItemList& CDataItemList::operator=(const CDataItemList& other) {
    if (this == &other) {
        return *this;
    }
    m_items.clear();
    for (const auto& item : other.m_items) {
        m_items.push_back(std::make_unique<CDataItem>(*item));
    }
    m_cursor = 0;
    return *this;
}

void CDataItemList::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    std::uint32_t count = static_cast<std::uint32_t>(m_items.size());
    if (!loading) {
        // The 16 is the stream size of one item: four fields of 4 bytes.
        IoCount(s, false, count, 16);
        for (auto& item : m_items) {
            IoU32(s, false, item->ecuId);
            IoI32(s, false, item->itemId);
            IoI32(s, false, item->lastRawValue);
            IoI32(s, false, item->supported);
        }
        return;
    }
    if (!IoCount(s, true, count, 16)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        auto item = std::make_unique<CDataItem>();
        IoU32(s, true, item->ecuId);
        IoI32(s, true, item->itemId);
        IoI32(s, true, item->lastRawValue);
        IoI32(s, true, item->supported);
        // An item cut short by a stream error is dropped, while those read whole before it stay.
        if (!s.Failed()) {
            m_items.push_back(std::move(item));
        }
    }
}

void CDataItemList::Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported) {
    auto item = std::make_unique<CDataItem>();
    // The id is kept beside the pointer because the key searches and the stream use only the id.
    // Without an ECU record it is 0.
    item->ecuId = ecu ? ecu->ecuId : 0;
    item->ecu = ecu;
    item->itemId = itemId;
    item->supported = supported;
    m_items.push_back(std::move(item));
}

void CDataItemList::AddAll(const CDataItemList& list) {
    // Appending to m_items while walking it could invalidate the loop's iterators, so a list added
    // to itself is copied first.
    if (&list == this) {
        const CDataItemList copy(list);
        AddAll(copy);
        return;
    }
    for (const auto& item : list.m_items) {
        AddCopy(*item);
    }
}

void CDataItemList::Clear() {
    m_items.clear();
    m_cursor = 0;
}

CDataItem* CDataItemList::GetFirst() {
    m_cursor = 0;
    return m_items.empty() ? nullptr : m_items[0].get();
}

CDataItem* CDataItemList::GetNext() {
    // At the end the cursor is parked on the size, so a further call returns null too. Adding one
    // to the cursor, rather than taking one from the size, keeps an empty list from wrapping
    // around.
    if (m_cursor + 1 >= m_items.size()) {
        m_cursor = m_items.size();
        return nullptr;
    }
    return m_items[++m_cursor].get();
}

// Compares position by position, so the same items in another order are unequal. A bound record's
// id takes precedence over the stored ecuId, and lastRawValue and supported do not count.
bool CDataItemList::Equals(const CDataItemList& list) const {
    if (m_items.size() != list.m_items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const CDataItem& a = *m_items[i];
        const CDataItem& b = *list.m_items[i];
        const std::uint32_t ida = a.ecu ? a.ecu->ecuId : a.ecuId;
        const std::uint32_t idb = b.ecu ? b.ecu->ecuId : b.ecuId;
        if (ida != idb || a.itemId != b.itemId) {
            return false;
        }
    }
    return true;
}

// Ignores the ECU: item 12 held for ECUs 1 and 2 counts once.
std::size_t CDataItemList::CountDistinctItems() const {
    std::set<std::int32_t> ids;
    for (const auto& item : m_items) {
        ids.insert(item->itemId);
    }
    return ids.size();
}

bool CDataItemList::ContainsKey(std::uint32_t ecuId, std::int32_t itemId) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->ecuId == ecuId && item->itemId == itemId;
    });
}

bool CDataItemList::Contains(const CEcuRecord* ecu, std::int32_t itemId) const {
    return ecu && ContainsKey(ecu->ecuId, itemId);
}

bool CDataItemList::ContainsItem(const CDataItem& item) const {
    return ContainsKey(item.ecuId, item.itemId);
}

// Removes the first match only, so a key held twice is still there once. A missing key changes
// nothing.
void CDataItemList::RemoveKey(std::uint32_t ecuId, std::int32_t itemId) {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->ecuId == ecuId && item->itemId == itemId;
    });
    if (it != m_items.end()) {
        m_items.erase(it);
    }
}

void CDataItemList::RemoveAll(const CDataItemList& list) {
    // Erasing from the list being walked would break the loop below, and the result is an empty
    // list in any case.
    if (&list == this) {
        Clear();
        return;
    }
    for (const auto& item : list.m_items) {
        RemoveKey(item->ecuId, item->itemId);
    }
}

// An id that Find does not know sets the pointer to null, replacing an older one. Bind again after
// the ECU list has been cleared, assigned or loaded, since that destroys the records pointed at.
void CDataItemList::BindEcuRecords(const CEcuList& ecus) {
    for (auto& item : m_items) {
        item->ecu = ecus.Find(item->ecuId);
    }
}

void CViewDataEntry::CopyFrom(const CViewDataEntry& other) {
    ecuId = other.ecuId;
    ecu = other.ecu;
    itemId = other.itemId;
    supported = other.supported;
    for (int i = 0; i < 3; ++i) {
        current[i] = other.current[i];
    }
    saved[0] = other.saved[0];
    saved[1] = other.current[1];
    saved[2] = other.current[2];
}

void CViewDataList::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    std::uint32_t count = static_cast<std::uint32_t>(m_entries.size());
    if (!loading) {
        // An entry takes 24 bytes: three fields and three saved values of 4 bytes each. The
        // current values are not written.
        IoCount(s, false, count, 24);
        for (auto& e : m_entries) {
            IoU32(s, false, e->ecuId);
            IoI32(s, false, e->itemId);
            IoI32(s, false, e->supported);
            for (std::int32_t& v : e->saved) {
                IoI32(s, false, v);
            }
        }
        return;
    }
    if (!IoCount(s, true, count, 24)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        auto e = std::make_unique<CViewDataEntry>();
        IoU32(s, true, e->ecuId);
        IoI32(s, true, e->itemId);
        IoI32(s, true, e->supported);
        for (std::int32_t& v : e->saved) {
            IoI32(s, true, v);
        }
        if (!s.Failed()) {
            m_entries.push_back(std::move(e));
        }
    }
}

void CViewDataList::Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported) {
    auto e = std::make_unique<CViewDataEntry>();
    e->ecuId = ecu ? ecu->ecuId : 0;
    e->ecu = ecu;
    e->itemId = itemId;
    e->supported = supported;
    m_entries.push_back(std::move(e));
}

CViewDataEntry* CViewDataList::GetFirst() {
    m_cursor = 0;
    return m_entries.empty() ? nullptr : m_entries[0].get();
}

CViewDataEntry* CViewDataList::GetNext() {
    if (m_cursor + 1 >= m_entries.size()) {
        m_cursor = m_entries.size();
        return nullptr;
    }
    return m_entries[++m_cursor].get();
}

} // namespace obdcontrol
