// What the control knows of one ECU of the vehicle.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "obdcore/Serializable.h"

namespace obdcontrol {

class CEcuRecord : public CSerializable {
public:
    CEcuRecord() = default;
    // Copies the acquired state: id, VIN, lists, TID map, scales, freeze-frame
    // and on-board control results, vehicle-information flags and the view
    // flag. The id type, ECU type, description and calibration blocks of the
    // target stay as they were.
    CEcuRecord& operator=(const CEcuRecord& other);
    // Every member, including those the assignment above leaves alone.
    void CopyAllFrom(const CEcuRecord& other);

    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    void FormatEcuId(CWString& text) const;
    void FormatEcuName(CWString& text) const;
    bool HasDdp(std::int32_t ddp) const;
    bool HasFreezeFrameDdp(std::int32_t ddp) const;
    bool SupportsMonitor(std::int32_t monitor) const;
    bool IsMonitorCompleteThisCycle(std::int32_t monitor) const;
    bool IsMonitorReady(std::int32_t monitor) const;
    bool HasMonitoringTid(std::uint32_t tid) const;
    bool HasOnboardControlTid(std::uint32_t tid) const;
    bool TestO2SensorMap(std::uint8_t bits) const { return (o2SensorMap & bits) != 0; }
    void AddO2SensorTid(std::uint8_t location, std::uint8_t tid);
    std::uint8_t GetO2TidLocations() const;
    void SetFreezeFrameDtc(std::uint16_t code);
    bool IsVehicleInfoSupported(int n) const;
    void SetVehicleInfoSupported(int n);
    void ClearVehicleInfoSupported();
    void ResetScales();

    std::uint32_t ecuId = 0;
    std::int32_t ecuIdType = 0;
    std::uint32_t ecuType = 0;
    CWString description;
    CWString vin;
    std::vector<std::int32_t> supportedDdps;
    std::vector<std::int32_t> supportedMonitors;
    std::vector<std::int32_t> monitorsCompleteThisCycle;
    std::vector<std::int32_t> monitorsReady;
    double equivalenceRatioScale = 0.0000305;
    double o2VoltageScale = 0.000122;
    double o2CurrentScale = 0.00390625;
    double mapScale = 1.0;
    double mafScale = 0.01;
    std::vector<std::int32_t> freezeFrameDdps;
    std::int32_t hasFreezeFrame = 0;
    std::uint16_t freezeFrameDtc = 0;
    std::uint8_t o2SensorMap = 0;
    std::map<std::uint8_t, std::vector<std::uint8_t>> o2SensorTids;
    std::vector<std::uint8_t> monitoringTids;
    std::vector<std::uint8_t> onboardControlTids;
    std::int32_t onboardControlResult = -1;
    std::uint8_t onboardControlValue = 0;
    std::array<std::int32_t, 4> vehicleInfoSupported{};
    std::vector<std::array<std::uint8_t, 16>> calibrationIds;
    std::vector<std::array<std::uint8_t, 4>> cvns;
    std::int32_t includedInViews = 1;
};

} // namespace obdcontrol
