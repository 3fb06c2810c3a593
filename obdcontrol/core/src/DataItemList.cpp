#include "obdcore/DataItemList.h"

#include <algorithm>
#include <set>

namespace obdcontrol {

CDataItemList& CDataItemList::operator=(const CDataItemList& other) {
    if (this == &other) {
        return *this;
    }
    items_.clear();
    for (const auto& item : other.items_) {
        items_.push_back(std::make_unique<CDataItem>(*item));
    }
    cursor_ = 0;
    return *this;
}

void CDataItemList::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    std::uint32_t count = static_cast<std::uint32_t>(items_.size());
    if (!loading) {
        IoCount(s, false, count, 16);
        for (auto& item : items_) {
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
        if (!s.Failed()) {
            items_.push_back(std::move(item));
        }
    }
}

void CDataItemList::Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported) {
    auto item = std::make_unique<CDataItem>();
    item->ecuId = ecu ? ecu->ecuId : 0;
    item->ecu = ecu;
    item->itemId = itemId;
    item->supported = supported;
    items_.push_back(std::move(item));
}

void CDataItemList::AddAll(const CDataItemList& list) {
    if (&list == this) {
        const CDataItemList copy(list);
        AddAll(copy);
        return;
    }
    for (const auto& item : list.items_) {
        AddCopy(*item);
    }
}

void CDataItemList::Clear() {
    items_.clear();
    cursor_ = 0;
}

CDataItem* CDataItemList::GetFirst() {
    cursor_ = 0;
    return items_.empty() ? nullptr : items_[0].get();
}

CDataItem* CDataItemList::GetNext() {
    if (cursor_ + 1 >= items_.size()) {
        cursor_ = items_.size();
        return nullptr;
    }
    return items_[++cursor_].get();
}

bool CDataItemList::Equals(const CDataItemList& list) const {
    if (items_.size() != list.items_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CDataItem& a = *items_[i];
        const CDataItem& b = *list.items_[i];
        const std::uint32_t ida = a.ecu ? a.ecu->ecuId : a.ecuId;
        const std::uint32_t idb = b.ecu ? b.ecu->ecuId : b.ecuId;
        if (ida != idb || a.itemId != b.itemId) {
            return false;
        }
    }
    return true;
}

std::size_t CDataItemList::CountDistinctItems() const {
    std::set<std::int32_t> ids;
    for (const auto& item : items_) {
        ids.insert(item->itemId);
    }
    return ids.size();
}

bool CDataItemList::ContainsKey(std::uint32_t ecuId, std::int32_t itemId) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) {
        return item->ecuId == ecuId && item->itemId == itemId;
    });
}

bool CDataItemList::Contains(const CEcuRecord* ecu, std::int32_t itemId) const {
    return ecu && ContainsKey(ecu->ecuId, itemId);
}

bool CDataItemList::ContainsItem(const CDataItem& item) const {
    return ContainsKey(item.ecuId, item.itemId);
}

void CDataItemList::RemoveKey(std::uint32_t ecuId, std::int32_t itemId) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
        return item->ecuId == ecuId && item->itemId == itemId;
    });
    if (it != items_.end()) {
        items_.erase(it);
    }
}

void CDataItemList::RemoveAll(const CDataItemList& list) {
    if (&list == this) {
        Clear();
        return;
    }
    for (const auto& item : list.items_) {
        RemoveKey(item->ecuId, item->itemId);
    }
}

void CDataItemList::BindEcuRecords(const CEcuList& ecus) {
    for (auto& item : items_) {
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
    std::uint32_t count = static_cast<std::uint32_t>(entries_.size());
    if (!loading) {
        IoCount(s, false, count, 24);
        for (auto& e : entries_) {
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
            entries_.push_back(std::move(e));
        }
    }
}

void CViewDataList::Add(CEcuRecord* ecu, std::int32_t itemId, std::int32_t supported) {
    auto e = std::make_unique<CViewDataEntry>();
    e->ecuId = ecu ? ecu->ecuId : 0;
    e->ecu = ecu;
    e->itemId = itemId;
    e->supported = supported;
    entries_.push_back(std::move(e));
}

CViewDataEntry* CViewDataList::GetFirst() {
    cursor_ = 0;
    return entries_.empty() ? nullptr : entries_[0].get();
}

CViewDataEntry* CViewDataList::GetNext() {
    if (cursor_ + 1 >= entries_.size()) {
        cursor_ = entries_.size();
        return nullptr;
    }
    return entries_[++cursor_].get();
}

} // namespace obdcontrol
