// A snaplist configuration: which DDPs, readiness monitors and trouble-code
// kinds a snaplist asks the vehicle for, the ten standard configurations,
// and the configuration's form inside the OBD record stream.
#pragma once

#include "obdcore/SnaplistConfigBase.h"

namespace obdcontrol {

enum SnaplistKind : std::int32_t {
    kSnaplistStandardLive = 1,
    kSnaplistStandardDtc = 2,
    kSnaplistUserFile = 3,
};

// Every id a snaplist menu uses lies in this range.
constexpr std::int32_t kFirstSnaplistId = 1000;
constexpr std::int32_t kLastSnaplistId = 16383;

// The ten configurations built in code: 1000-1003 and 1102-1107.
bool IsStandardSnaplistId(std::int32_t id);

class CSnaplistConfig : public CSnaplistConfigBase {
public:
    bool IsEqual(const CSnaplistConfig& other) const;
    // Empties the lists and flags; id, kind, file path, name and mode stay.
    void Clear();
    // Fills the standard configuration whose id is in `id`; FALSE for an id
    // outside the snaplist range.
    bool LoadStandard();
    void BuildRequestList();
    // Folder of the file path with a trailing backslash.
    bool GetFolder(CWString& folder) const;
    // Loading also takes the layout earlier builds wrote; any short read,
    // list beyond its table or other damage fails the stream.
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

private:
    void ReadEarlierLayout(CByteStream& stream, std::uint32_t nameBytes);
};

} // namespace obdcontrol
