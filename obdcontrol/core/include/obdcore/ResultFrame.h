// One time-stamped answer of the vehicle to one kind of request, per ECU.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "obdcore/ResultSets.h"
#include "obdcore/TriggerSettings.h"

namespace obdcontrol {

// The smallest 32-bit integer, -2147483648. A new frame carries it as its time stamp, which keeps
// a real stamp of 0 distinct from none.
constexpr std::int32_t kNoValue = static_cast<std::int32_t>(0x80000000);

class CResultFrame : public CSerializable {
public:
    CResultFrame() = default;
    CResultFrame(const CResultFrame&) = delete;
    CResultFrame& operator=(const CResultFrame&) = delete;
    // A move hands over the sets and the note but only copies timeStamp and m_iterator, so the
    // emptied source keeps its old stamp.
    CResultFrame(CResultFrame&&) = default;
    CResultFrame& operator=(CResultFrame&&) = default;

    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    void Clear();
    void CopyFrom(const CResultFrame& other);
    // Ownership passes to the frame.
    void AddEcuSet(std::uint32_t ecuId, std::unique_ptr<CEcuResultSet> set);
    CEcuResultSet* FindEcuEntry(std::uint32_t ecuId) const;
    bool GetFirstEcuId(std::uint32_t& ecuId);
    bool GetNextEcuId(std::uint32_t& ecuId);
    std::int32_t GetKind() const;
    std::size_t EntryCount() const { return m_entries.size(); }
    const std::vector<std::pair<std::uint32_t, std::unique_ptr<CEcuResultSet>>>& Entries() const {
        return m_entries;
    }

    std::int32_t timeStamp = kNoValue;
    std::unique_ptr<CFrameNote> note;

private:
    // A vector, not a map: the type itself does not stop two entries with one ECU id. Growth
    // leaves the sets in place on the heap but invalidates references to the pairs.
    std::vector<std::pair<std::uint32_t, std::unique_ptr<CEcuResultSet>>> m_entries;
    std::size_t m_iterator = 0;
};

} // namespace obdcontrol
