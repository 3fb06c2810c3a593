/*
 * Keeps one item list for each of eight display formats, plus the selected value, and copies,
 * stores and clears them together. CFormatItemLists owns the lists through base pointers and
 * leaves the differences to virtual calls. The split line list carries a second collection, one
 * scale per ECU and item pair, which has to follow each change to its items.
 */
#include "obdcore/FormatItemLists.h"

#include <algorithm>

namespace obdcontrol {

void CFormatItemList::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    IoI32(s, loading, layoutA);
    IoI32(s, loading, layoutB);
    items.Serialize(s, loading, version);
}

// Callers hold lists by base type, so copying goes through this method, which derived lists extend
// with their own data.
void CFormatItemList::Assign(const CFormatItemList& other) {
    if (this == &other) {
        return;
    }
    layoutA = other.layoutA;
    layoutB = other.layoutB;
    items = other.items;
}

void CSplitLineScale::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoU32(s, loading, ecuId);
    IoI32(s, loading, itemId);
    for (double& v : values) {
        IoF64(s, loading, v);
    }
}

// The base part comes first in the stream, then the scales. Loading drops the old scales before
// the count is read, and a scale that fails partway is discarded.
void CSplitLineItemList::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    CFormatItemList::Serialize(s, loading, version);
    std::uint32_t count = static_cast<std::uint32_t>(m_scales.size());
    if (!loading) {
        IoCount(s, false, count, 40);
        for (auto& scale : m_scales) {
            scale->Serialize(s, false, version);
        }
        return;
    }
    m_scales.clear();
    if (!IoCount(s, true, count, 40)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        auto scale = std::make_unique<CSplitLineScale>();
        scale->Serialize(s, true, version);
        if (!s.Failed()) {
            m_scales.push_back(std::move(scale));
        }
    }
}

void CSplitLineItemList::ClearItems() {
    items.Clear();
    m_scales.clear();
}

void CSplitLineItemList::AddItems(const CDataItemList& list) {
    items.AddAll(list);
    // Walks the whole list, not just the new arrivals, and creates a scale only where the pair has
    // none. Items that were already present therefore keep their values, and items left without a
    // scale by Assign get one here.
    for (const auto& item : items.Items()) {
        if (!FindEntryByKeyPair(item->ecuId, item->itemId)) {
            auto scale = std::make_unique<CSplitLineScale>();
            scale->ecuId = item->ecuId;
            scale->itemId = item->itemId;
            m_scales.push_back(std::move(scale));
        }
    }
}

void CSplitLineItemList::RemoveItems(const CDataItemList& list) {
    const CDataItemList removed(list); // the list may be our own items
    items.RemoveAll(removed);
    for (const auto& item : removed.Items()) {
        // An item may have no scale, for example after Assign from another kind of list, so a
        // missing match is simply passed over.
        const auto it = std::find_if(m_scales.begin(), m_scales.end(), [&](const auto& s) {
            return s->ecuId == item->ecuId && s->itemId == item->itemId;
        });
        if (it != m_scales.end()) {
            m_scales.erase(it);
        }
    }
}

void CSplitLineItemList::Assign(const CFormatItemList& other) {
    if (this == &other) {
        return;
    }
    CFormatItemList::Assign(other);
    m_scales.clear();
    // Scales are cloned, so the two lists never share one. If the source is a different kind of
    // list, the items arrive without scales and FindEntryByKeyPair returns null for them until
    // AddItems runs.
    if (const auto* split = dynamic_cast<const CSplitLineItemList*>(&other)) {
        for (const auto& scale : split->m_scales) {
            m_scales.push_back(std::make_unique<CSplitLineScale>(*scale));
        }
    }
}

// The list keeps ownership of the result. The pointer survives later additions, since only the
// owning pointers move when the vector grows, but not removal, clearing, loading or Assign.
CSplitLineScale* CSplitLineItemList::FindEntryByKeyPair(std::uint32_t ecuId,
                                                        std::int32_t itemId) const {
    for (const auto& scale : m_scales) {
        if (scale->ecuId == ecuId && scale->itemId == itemId) {
            return scale.get();
        }
    }
    return nullptr;
}

// Each slot must be filled here, because the other methods dereference the slots without a null
// check.
CFormatItemLists::CFormatItemLists() {
    m_lists[kFormatStandardList] = std::make_unique<CStandardListItemList>();
    m_lists[kFormatCustomList] = std::make_unique<CFormatItemList>();
    m_lists[kFormatBarChart] = std::make_unique<CFormatItemList>();
    m_lists[kFormatGauge] = std::make_unique<CFormatItemList>();
    m_lists[kFormatDigitalMeter] = std::make_unique<CFormatItemList>();
    m_lists[kFormatAnalogMeter] = std::make_unique<CFormatItemList>();
    m_lists[kFormatSplitLine] = std::make_unique<CSplitLineItemList>();
    m_lists[kFormatMultiLine] = std::make_unique<CMultiLineItemList>();
}

CFormatItemLists& CFormatItemLists::operator=(const CFormatItemLists& other) {
    if (this == &other) {
        return *this;
    }
    selectedValue = other.selectedValue;
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // Both sides were built by the same constructor, so a slot meets its own kind and the
        // split line scales are carried over.
        m_lists[i]->Assign(*other.m_lists[i]);
    }
    return *this;
}

void CFormatItemLists::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    IoI32(s, loading, selectedValue);
    // This sequence is the stream layout and is independent of the slot numbers. Changing it would
    // make existing data load into the wrong lists.
    static constexpr int kOrder[8] = {kFormatStandardList, kFormatAnalogMeter, kFormatBarChart,
                                      kFormatCustomList,   kFormatGauge,       kFormatDigitalMeter,
                                      kFormatSplitLine,    kFormatMultiLine};
    for (int kind : kOrder) {
        m_lists[kind]->Serialize(s, loading, version);
    }
}

CFormatItemList* CFormatItemLists::GetList(int kind) const {
    return (kind >= 0 && kind < 8) ? m_lists[kind].get() : nullptr;
}

// Starts at 1, so items in slot 0 alone do not count. ClearAllButStandard spares the same slot.
bool CFormatItemLists::HasItems() const {
    for (int kind = 1; kind < 8; ++kind) {
        if (m_lists[kind]->items.Count() > 0) {
            return true;
        }
    }
    return false;
}

void CFormatItemLists::ResetAll() {
    selectedValue = 0;
    for (auto& list : m_lists) {
        list->ClearItems();
    }
}

void CFormatItemLists::ClearAllButStandard() {
    for (int kind = 1; kind < 8; ++kind) {
        m_lists[kind]->ClearItems();
    }
}

void CFormatItemLists::BindEcuRecords(const CEcuList& ecus) {
    for (auto& list : m_lists) {
        list->BindEcuRecords(ecus);
    }
}

} // namespace obdcontrol
