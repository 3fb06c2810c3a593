// The ECUs of the vehicle, keyed by ECU id, with the walks the control uses.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "obdcore/EcuRecord.h"

namespace obdcontrol {

class CEcuList : public CSerializable {
public:
    CEcuList() = default;
    CEcuList(const CEcuList& other) { *this = other; }
    // A full copy of every record; both walks of the target become invalid.
    CEcuList& operator=(const CEcuList& other);

    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    bool Add(std::uint32_t ecuId, std::int32_t ecuIdType, std::uint32_t ecuType,
             const CWString& description);
    CEcuRecord* Find(std::uint32_t ecuId) const;
    CEcuRecord* GetFirst();
    CEcuRecord* GetNext();
    CEcuRecord* GetFirstIncluded();
    CEcuRecord* GetNextIncluded();
    // The primary ECU (first engine, else first powertrain, else first).
    CEcuRecord* GetFirstEx();
    CEcuRecord* GetNextOther();
    void IncludeAll();
    bool AnyHasDdp(std::int32_t ddp) const;
    bool AnySupportsMonitorDdp(int monitor) const;
    bool AnyHasFreezeFrame() const;
    std::uint8_t GetO2TidLocations() const;
    void CollectVehicleInfoTypes(std::vector<std::int32_t>& types) const;
    void Clear();
    std::size_t Count() const { return m_records.size(); }
    // The records in ascending id order, for readers that need no walk.
    std::vector<CEcuRecord*> Records() const;

private:
    using Map = std::map<std::uint32_t, std::unique_ptr<CEcuRecord>>;
    Map m_records;
    Map::iterator m_cursor{};
    bool m_cursorValid = false;
    bool m_beforeFirst = false;
    Map::iterator m_includedCursor{};
    bool m_includedCursorValid = false;
    std::uint32_t m_primaryEcuId = 0;
};

} // namespace obdcontrol
