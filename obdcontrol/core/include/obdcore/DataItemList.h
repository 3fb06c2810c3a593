// The items (one DDP or monitor of one ECU) a data format or list shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "obdcore/EcuList.h"

namespace obdcontrol {

// Keeps ECU and item pairs as heap-owned records that callers add, look up, walk and serialize. An
// item is identified by its ECU id and item id; the ECU pointer beside them is borrowed from a
// CEcuList. After loading, BindEcuRecords must therefore run before that pointer is used, and
// again when the ECU records are replaced. The view list keeps entries with the same key, plus
// current and saved values.
struct CDataItem {
    std::uint32_t ecuId = 0;
    CEcuRecord* ecu = nullptr; // not owned; bound again after loading
    std::int32_t itemId = 0;
    std::int32_t lastRawValue = 0;
    std::int32_t supported = 0;
    std::int32_t lastValuePresent = 0;
    std::int32_t lastCompareResult = 0;
};

class CDataItemList : public CSerializable {
public:
    CDataItemList() = default;
    // The vector of unique_ptr has no element-wise copy, so the copy starts empty and leaves the
    // work to the assignment.
    CDataItemList(const CDataItemList& other) { *this = other; }
    CDataItemList& operator=(const CDataItemList& other);

    // Loading appends to the items held.
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    void Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported);
    void AddFlagged(CEcuRecord* ecu, std::int32_t itemId) { Add(ecu, itemId, 1); }
    // Hands on only the ECU pointer, item id and supported flag. The source's last raw value, its
    // presence flag and its compare result are not passed.
    void AddCopy(const CDataItem& item) { Add(item.ecu, item.itemId, item.supported); }
    void AddAll(const CDataItemList& list);
    void Clear();
    // GetFirst and GetNext share the single m_cursor, so a second walk inside the first disturbs
    // it. Nested readers can go through Items() instead.
    CDataItem* GetFirst();
    CDataItem* GetNext();
    bool Equals(const CDataItemList& list) const;
    std::size_t CountDistinctItems() const;
    bool ContainsKey(std::uint32_t ecuId, std::int32_t itemId) const;
    bool Contains(const CEcuRecord* ecu, std::int32_t itemId) const;
    bool ContainsItem(const CDataItem& item) const;
    void RemoveKey(std::uint32_t ecuId, std::int32_t itemId);
    // Both ids are passed by value, so the item may itself be an element of this list.
    void RemoveItem(const CDataItem& item) { RemoveKey(item.ecuId, item.itemId); }
    void RemoveAll(const CDataItemList& list);
    void BindEcuRecords(const CEcuList& ecus);
    std::size_t Count() const { return m_items.size(); }
    const std::vector<std::unique_ptr<CDataItem>>& Items() const { return m_items; }

private:
    // Items sit on the heap, so a pointer from GetFirst or GetNext survives growth of the vector,
    // but not removal of its item.
    std::vector<std::unique_ptr<CDataItem>> m_items;
    std::size_t m_cursor = 0;
};

struct CViewDataEntry {
    std::uint32_t ecuId = 0;
    CEcuRecord* ecu = nullptr;
    std::int32_t itemId = 0;
    std::int32_t supported = 0;
    std::int32_t current[3] = {0, 0, 0};
    // All three start at -2147483648, the lowest 32-bit value, while the current values start at
    // 0.
    std::int32_t saved[3] = {static_cast<std::int32_t>(0x80000000),
                             static_cast<std::int32_t>(0x80000000),
                             static_cast<std::int32_t>(0x80000000)};
    // Saved values 2 and 3 take the source's current values 2 and 3.
    void CopyFrom(const CViewDataEntry& other);
};

class CViewDataList : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    void Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported);
    // Destroys the entries, so pointers obtained from GetFirst or GetNext dangle afterwards.
    void Clear() { m_entries.clear(); }
    CViewDataEntry* GetFirst();
    CViewDataEntry* GetNext();
    std::size_t Count() const { return m_entries.size(); }

private:
    std::vector<std::unique_ptr<CViewDataEntry>> m_entries;
    std::size_t m_cursor = 0;
};

} // namespace obdcontrol
