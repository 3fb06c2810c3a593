// Per data subview: the items of each of the eight data formats.
#pragma once

#include <array>
#include <memory>

#include "obdcore/DataItemList.h"

namespace obdcontrol {

// Data format kinds.
enum DataFormatKind : int {
    // The values run from 0 to 7 without a gap, matching the eight slots of CFormatItemLists.
    kFormatStandardList = 0,
    kFormatCustomList = 1,
    kFormatBarChart = 2,
    kFormatGauge = 3,
    kFormatDigitalMeter = 4,
    kFormatAnalogMeter = 5,
    kFormatSplitLine = 6,
    kFormatMultiLine = 7,
};

// Two layout numbers and the items of one format. The item operations are virtual so that a
// subclass with data of its own for the items can keep it in step with them.
class CFormatItemList : public CSerializable {
public:
    CFormatItemList() = default;
    CFormatItemList(std::int32_t a, std::int32_t b) : layoutA(a), layoutB(b) {}
    CFormatItemList(const CFormatItemList&) = default;
    // Not virtual: called through a base reference, it copies only the layouts and items. To copy
    // a list whose concrete type is not known, call Assign, which subclasses override.
    CFormatItemList& operator=(const CFormatItemList&) = default;
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    virtual void ClearItems() { items.Clear(); }
    virtual void AddItems(const CDataItemList& list) { items.AddAll(list); }
    virtual void RemoveItems(const CDataItemList& list) { items.RemoveAll(list); }
    // Copies layouts and items (and, in subclasses, their own members).
    virtual void Assign(const CFormatItemList& other);
    // Needs no override for the split-line list, because its scales are keyed by ids and hold no
    // ECU pointer.
    void BindEcuRecords(const CEcuList& ecus) { items.BindEcuRecords(ecus); }

    std::int32_t layoutA = 0;
    std::int32_t layoutB = 0;
    CDataItemList items;
};

class CStandardListItemList : public CFormatItemList {};

class CMultiLineItemList : public CFormatItemList {
public:
    CMultiLineItemList() : CFormatItemList(4, 4) {}
};

class CSplitLineScale : public CSerializable {
public:
    // The smallest positive normal double, not the most negative one. Zero and negative numbers
    // therefore remain usable as real scale values.
    static constexpr double kNotSet = 2.2250738585072014e-308;
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    std::uint32_t ecuId = 0;
    std::int32_t itemId = 0;
    double values[4] = {kNotSet, kNotSet, kNotSet, kNotSet};
};

// A format list that also owns scale records, keyed by ECU id and item id like the items. It
// overrides each operation that changes the items, so new ways of changing them must consider
// m_scales too.
class CSplitLineItemList : public CFormatItemList {
public:
    CSplitLineItemList() : CFormatItemList(4, 2) {}
    // The base copy cannot reach m_scales, and a vector of unique_ptr has no default copy, so
    // Assign completes the object. Inside this constructor the call resolves to this class's
    // Assign.
    CSplitLineItemList(const CSplitLineItemList& other) : CFormatItemList(other) { Assign(other); }
    CSplitLineItemList& operator=(const CSplitLineItemList& other) {
        Assign(other);
        return *this;
    }
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    void ClearItems() override;
    void AddItems(const CDataItemList& list) override;
    void RemoveItems(const CDataItemList& list) override;
    void Assign(const CFormatItemList& other) override;
    // The method is const but hands out a modifiable scale still owned by the list. The caller
    // must not delete it, nor keep it once the scale is removed.
    CSplitLineScale* FindEntryByKeyPair(std::uint32_t ecuId, std::int32_t itemId) const;
    std::size_t ScaleCount() const { return m_scales.size(); }

private:
    std::vector<std::unique_ptr<CSplitLineScale>> m_scales;
};

class CFormatItemLists : public CSerializable {
public:
    CFormatItemLists();
    // Runs the default constructor first, so that the assignment works on a fully constructed
    // object.
    CFormatItemLists(const CFormatItemLists& other) : CFormatItemLists() { *this = other; }
    CFormatItemLists& operator=(const CFormatItemLists& other);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    // Null for kinds outside 0..7.
    CFormatItemList* GetList(int kind) const;
    bool HasItems() const;
    void ResetAll();
    void ClearAllButStandard();
    // Needed after loading, since the ECU pointers inside the items are borrowed and must point
    // into the list passed here.
    void BindEcuRecords(const CEcuList& ecus);

    std::int32_t selectedValue = 0;

private:
    // Base-class pointers let a slot hold a subclass such as the split-line list, so copying
    // between slots has to go through the virtual Assign.
    std::array<std::unique_ptr<CFormatItemList>, 8> m_lists;
};

} // namespace obdcontrol
