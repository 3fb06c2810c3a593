/*
 * Holds what is known about one ECU and moves it between objects, byte streams and display text.
 * Serialize runs one field sequence for both reading and writing, so the order of its calls is the
 * stream layout. The DDP, monitor and TID lists are plain vectors that the query methods scan
 * linearly for a value. The setters keep dependent fields in step and ignore indexes outside their
 * range.
 */
#include "obdcore/EcuRecord.h"

#include <algorithm>

namespace obdcontrol {

namespace {

template <class T> bool Contains(const std::vector<T>& v, T x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Loading clears the list before it reads the count, so a failed count leaves the list empty. A
// block is appended only once its N bytes were read without failure, so a stream that breaks off
// midway leaves just the complete blocks.
template <std::size_t N>
void IoBlocks(CByteStream& s, bool loading, std::vector<std::array<std::uint8_t, N>>& blocks) {
    std::uint32_t count = static_cast<std::uint32_t>(blocks.size());
    if (!loading) {
        IoCount(s, false, count, N);
        for (auto& b : blocks) {
            IoBytes(s, false, b.data(), N);
        }
        return;
    }
    blocks.clear();
    if (!IoCount(s, true, count, N)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        std::array<std::uint8_t, N> b{};
        IoBytes(s, true, b.data(), N);
        if (!s.Failed()) {
            blocks.push_back(b);
        }
    }
}

} // namespace

// Leaves ecuIdType, ecuType, description, calibrationIds and cvns of the target as they were;
// CopyAllFrom takes those over as well. The fields are listed by hand, so a new one is not copied
// until it is added to one of the two.
CEcuRecord& CEcuRecord::operator=(const CEcuRecord& other) {
    if (this == &other) {
        return *this;
    }
    ecuId = other.ecuId;
    vin = other.vin;
    o2SensorMap = other.o2SensorMap;
    supportedDdps = other.supportedDdps;
    supportedMonitors = other.supportedMonitors;
    monitorsCompleteThisCycle = other.monitorsCompleteThisCycle;
    monitorsReady = other.monitorsReady;
    freezeFrameDdps = other.freezeFrameDdps;
    monitoringTids = other.monitoringTids;
    onboardControlTids = other.onboardControlTids;
    o2SensorTids = other.o2SensorTids;
    equivalenceRatioScale = other.equivalenceRatioScale;
    o2VoltageScale = other.o2VoltageScale;
    o2CurrentScale = other.o2CurrentScale;
    mapScale = other.mapScale;
    mafScale = other.mafScale;
    hasFreezeFrame = other.hasFreezeFrame;
    freezeFrameDtc = other.freezeFrameDtc;
    onboardControlResult = other.onboardControlResult;
    onboardControlValue = other.onboardControlValue;
    vehicleInfoSupported = other.vehicleInfoSupported;
    includedInViews = other.includedInViews;
    return *this;
}

void CEcuRecord::CopyAllFrom(const CEcuRecord& other) {
    *this = other;
    ecuIdType = other.ecuIdType;
    ecuType = other.ecuType;
    description = other.description;
    calibrationIds = other.calibrationIds;
    cvns = other.cvns;
}

void CEcuRecord::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    IoU32(s, loading, ecuId);
    IoI32(s, loading, ecuIdType);
    IoU32(s, loading, ecuType);
    IoI32(s, loading, includedInViews);
    IoI32(s, loading, hasFreezeFrame);
    IoU8(s, loading, o2SensorMap);
    IoI32(s, loading, onboardControlResult);
    IoU8(s, loading, onboardControlValue);
    // Writing includes this field whatever the version. Loading takes it only from versions
    // strictly above kVersionFreezeFrameDtc; with older data the member keeps its previous value
    // and the next bytes are read as equivalenceRatioScale.
    if (!loading || version > kVersionFreezeFrameDtc) {
        IoU16(s, loading, freezeFrameDtc);
    }
    IoF64(s, loading, equivalenceRatioScale);
    IoF64(s, loading, o2VoltageScale);
    IoF64(s, loading, o2CurrentScale);
    IoF64(s, loading, mapScale);
    IoF64(s, loading, mafScale);
    IoString(s, loading, description);
    IoString(s, loading, vin);
    for (std::int32_t& flag : vehicleInfoSupported) {
        IoI32(s, loading, flag);
    }
    IoI32List(s, loading, supportedDdps);
    IoI32List(s, loading, freezeFrameDdps);
    IoI32List(s, loading, supportedMonitors);
    IoI32List(s, loading, monitorsCompleteThisCycle);
    IoU8List(s, loading, monitoringTids);
    IoU8List(s, loading, onboardControlTids);

    std::uint32_t entries = static_cast<std::uint32_t>(o2SensorTids.size());
    if (!loading) {
        IoCount(s, false, entries, 5);
        for (auto& [key, tids] : o2SensorTids) {
            // Map keys are const, while IoU8 also serves loading and needs a variable it can
            // change, hence the copy.
            std::uint8_t k = key;
            IoU8(s, false, k);
            IoU8List(s, false, tids);
        }
    } else {
        o2SensorTids.clear();
        if (IoCount(s, true, entries, 5)) {
            for (std::uint32_t i = 0; i < entries && !s.Failed(); ++i) {
                std::uint8_t key = 0;
                std::vector<std::uint8_t> tids;
                IoU8(s, true, key);
                IoU8List(s, true, tids);
                // Key and list are read into locals first, so a failure between them adds no
                // half-read entry. A key that occurs twice in the stream ends up with the later
                // list.
                if (!s.Failed()) {
                    o2SensorTids[key] = std::move(tids);
                }
            }
        }
    }
    IoBlocks(s, loading, calibrationIds);
    IoBlocks(s, loading, cvns);
    // Unlike the freeze frame test, this one includes the named version itself. Trying to read the
    // list from older data would consume bytes that belong to whatever follows the record.
    if (!loading || version >= kVersionMonitorsReady) {
        IoI32List(s, loading, monitorsReady);
    }
}

// The id type sets the minimum number of hex digits, padded with zeros: 0x10 with type 1 gives
// "$10", 0x7E8 with type 2 gives "$07E8", and other types give eight digits. Larger ids are not
// cut off.
void CEcuRecord::FormatEcuId(CWString& text) const {
    if (ecuIdType == 1) {
        text.Format(L"$%2.2X", ecuId);
    } else if (ecuIdType == 2) {
        text.Format(L"$%4.4X", ecuId);
    } else {
        text.Format(L"$%8.8X", ecuId);
    }
}

void CEcuRecord::FormatEcuName(CWString& text) const {
    // Stays in force for each ecuType outside 1 to 6.
    unsigned int id = 323;
    switch (ecuType) {
    case 1:
        id = 276;
        break;
    case 2:
        id = 341;
        break;
    case 3:
        id = 277;
        break;
    case 4:
        id = 523;
        break;
    case 5:
        id = 524;
        break;
    case 6:
        id = 525;
        break;
    default:
        break;
    }
    text = CWString(id);
}

bool CEcuRecord::HasDdp(std::int32_t ddp) const {
    return Contains(supportedDdps, ddp);
}
bool CEcuRecord::HasFreezeFrameDdp(std::int32_t ddp) const {
    return Contains(freezeFrameDdps, ddp);
}
bool CEcuRecord::SupportsMonitor(std::int32_t monitor) const {
    return Contains(supportedMonitors, monitor);
}
bool CEcuRecord::IsMonitorCompleteThisCycle(std::int32_t monitor) const {
    return Contains(monitorsCompleteThisCycle, monitor);
}
bool CEcuRecord::IsMonitorReady(std::int32_t monitor) const {
    return Contains(monitorsReady, monitor);
}
// The ids are stored as bytes, so only the low byte of tid counts: 0x105 finds a stored 0x05.
// HasOnboardControlTid does the same.
bool CEcuRecord::HasMonitoringTid(std::uint32_t tid) const {
    return Contains(monitoringTids, static_cast<std::uint8_t>(tid & 0xFF));
}
bool CEcuRecord::HasOnboardControlTid(std::uint32_t tid) const {
    return Contains(onboardControlTids, static_cast<std::uint8_t>(tid & 0xFF));
}

void CEcuRecord::AddO2SensorTid(std::uint8_t location, std::uint8_t tid) {
    o2SensorTids[location].push_back(tid);
}

// Combines the keys with OR, which treats each location as a bit pattern: keys 0x01 and 0x04 with
// TIDs give 0x05. Locations with an empty list, which Serialize can load, do not count.
std::uint8_t CEcuRecord::GetO2TidLocations() const {
    std::uint8_t mask = 0;
    for (const auto& [key, tids] : o2SensorTids) {
        if (!tids.empty()) {
            mask |= key;
        }
    }
    return mask;
}

// Keeps the code and the flag in agreement; code 0 means there is no freeze frame.
void CEcuRecord::SetFreezeFrameDtc(std::uint16_t code) {
    freezeFrameDtc = code;
    hasFreezeFrame = code != 0 ? 1 : 0;
}

// Valid indexes are 0 to 3. Others read as unsupported, and SetVehicleInfoSupported ignores them.
bool CEcuRecord::IsVehicleInfoSupported(int n) const {
    return n >= 0 && n < 4 && vehicleInfoSupported[n] != 0;
}

void CEcuRecord::SetVehicleInfoSupported(int n) {
    if (n >= 0 && n < 4) {
        vehicleInfoSupported[n] = 1;
    }
}

void CEcuRecord::ClearVehicleInfoSupported() {
    vehicleInfoSupported.fill(0);
}

void CEcuRecord::ResetScales() {
    equivalenceRatioScale = 0.0000305;
    o2VoltageScale = 0.000122;
    o2CurrentScale = 0.00390625;
    mapScale = 1.0;
    mafScale = 0.01;
}

} // namespace obdcontrol
