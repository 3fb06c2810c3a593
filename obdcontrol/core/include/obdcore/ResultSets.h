// One ECU's share of a result frame, by request kind.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "obdcore/Serializable.h"

namespace obdcontrol {

// Result kinds of frames and sets.
enum ResultKind : std::int32_t {
    kKindNone = 0,
    kKindCurrentData = 1,
    kKindStoredDtcs = 2,
    kKindPendingDtcs = 3,
    kKindFreezeFrame = 4,
    kKindMonitorTests = 6,
    kKindInUseCounters = 7,
    kKindO2Tests = 8,
};

class CEcuResultSet : public CSerializable {
public:
    virtual std::int32_t GetKind() const = 0;
};

// Parallel arrays of DDP ids and raw values with a fixed capacity: appending
// beyond it does nothing.
class CCurrentDataSet : public CEcuResultSet {
public:
    explicit CCurrentDataSet(std::uint32_t capacity = 0);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t GetKind() const override { return kKindCurrentData; }
    virtual void Reset();

    void Add(std::int32_t id, std::uint32_t rawValue);
    bool Lookup(std::int32_t id, std::uint32_t& rawValue) const;
    void CopyFrom(const CCurrentDataSet& other);
    std::uint32_t Capacity() const { return m_capacity; }
    // Makes room for ids a later frame brings; a copy only has room for the
    // ids it copied.
    void EnsureCapacity(std::uint32_t capacity);
    std::uint32_t IdCount() const { return static_cast<std::uint32_t>(m_ids.size()); }
    std::uint32_t ValueCount() const { return static_cast<std::uint32_t>(m_values.size()); }
    const std::vector<std::int32_t>& Ids() const { return m_ids; }
    const std::vector<std::uint32_t>& Values() const { return m_values; }
    // Keeps only the ids of `keep`, in their order, with their values.
    void RetainOnly(const CCurrentDataSet& keep);
    // Replaces the value at the id's index when it has one; false if absent.
    bool ReplaceValue(std::int32_t id, std::uint32_t rawValue);

protected:
    std::uint32_t m_capacity = 0;
    std::vector<std::int32_t> m_ids;
    std::vector<std::uint32_t> m_values;
};

class CFreezeFrameSet : public CCurrentDataSet {
public:
    using CCurrentDataSet::CCurrentDataSet;
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t GetKind() const override { return kKindFreezeFrame; }
    void Reset() override;
    void CopyFrom(const CFreezeFrameSet& other);

    std::uint8_t frameNumber = 0;
};

class CDtcSet : public CEcuResultSet {
public:
    explicit CDtcSet(std::int32_t mode = 3) : mode(mode) {}
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t GetKind() const override { return mode == 3 ? kKindStoredDtcs : kKindPendingDtcs; }
    void CopyFrom(const CDtcSet& other);
    // Never equal across modes 3 and 7; else the same codes in the same order.
    bool Equals(const CDtcSet& other) const;

    std::int32_t mode;
    std::vector<std::uint16_t> codes;
};

struct CTestResult {
    std::uint8_t firstId = 0;
    std::uint8_t secondId = 0;
    std::int32_t testType = 0;
    std::uint16_t value = 0;
    std::uint16_t minimum = 0;
    std::uint16_t maximum = 0;
    std::int32_t passed = 0;
};

// Test results keyed by TID ($06) or sensor location mask ($05).
class CTestResultSet : public CEcuResultSet {
public:
    explicit CTestResultSet(std::int32_t flag = 0) : flag(flag) {}
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t GetKind() const override { return flag ? kKindO2Tests : kKindMonitorTests; }
    void AddResult(std::uint8_t key, std::uint8_t firstId, std::uint8_t secondId,
                   std::uint16_t value, std::uint16_t minimum, std::uint16_t maximum,
                   std::int32_t testType);
    void Clear() { results.clear(); }
    // Keys with empty lists are dropped; the flag is not changed.
    void CopyFrom(const CTestResultSet& other);
    static bool Evaluate(std::int32_t testType, std::uint16_t value, std::uint16_t minimum,
                         std::uint16_t maximum);

    std::map<std::uint8_t, std::vector<CTestResult>> results;
    std::int32_t flag;
};

class CInUseCountersSet : public CEcuResultSet {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    std::int32_t GetKind() const override { return kKindInUseCounters; }
    void CopyFrom(const CInUseCountersSet& other) { counters = other.counters; }
    std::uint16_t GetCompletionCount(int monitor) const;
    std::uint16_t GetConditionCount(int monitor) const;

    std::array<std::uint16_t, 20> counters{};
};

// A new set of the same class and content; null for an unknown kind.
std::unique_ptr<CEcuResultSet> CloneResultSet(const CEcuResultSet& set);
// An empty set for a stream's kind tag; null for an unknown kind.
std::unique_ptr<CEcuResultSet> CreateResultSet(std::int32_t kind);

} // namespace obdcontrol
