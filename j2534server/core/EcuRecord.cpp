#include "EcuRecord.h"

#include <algorithm>
#include <cstring>

namespace qm8800 {

namespace {
bool Contains(const ByteList& list, std::uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

bool EcuRecord::IsPidSupported(std::uint8_t pid) const {
    return Contains(supported_pids, pid);
}

std::uint8_t EcuRecord::GetPidByte(std::uint8_t pid) const {
    return pid_valid[pid] ? pid_values[pid][0] : 0;
}

FreezeFrameRecord& EcuRecord::EnsureFreezeFrame(std::uint8_t frame) {
    auto& slot = freeze_frames[frame];
    if (!slot)
        slot = std::make_unique<FreezeFrameRecord>(frame);
    return *slot;
}

const FreezeFrameRecord* EcuRecord::FindFreezeFrame(std::uint8_t frame) const {
    auto it = freeze_frames.find(frame);
    return it == freeze_frames.end() ? nullptr : it->second.get();
}

void EcuRecord::AddFreezeFramePid(std::uint8_t frame, std::uint8_t pid) {
    EnsureFreezeFrame(frame).supported_pids.push_back(pid);
}

bool EcuRecord::IsFreezeFramePidSupported(std::uint8_t frame, std::uint8_t pid) const {
    const FreezeFrameRecord* record = FindFreezeFrame(frame);
    return record && Contains(record->supported_pids, pid);
}

void EcuRecord::SetFreezeFrameValue(std::uint8_t frame, std::uint8_t pid, const std::uint8_t* bytes,
                                    size_t count) {
    FreezeFrameRecord& record = EnsureFreezeFrame(frame);
    const size_t kept = std::min<size_t>(count, record.values[pid].size());
    record.values[pid].fill(0);
    std::memcpy(record.values[pid].data(), bytes, kept);
    record.lengths[pid] = static_cast<std::uint8_t>(kept);
    record.valid[pid] = true;
}

bool EcuRecord::GetFreezeFrameValue(std::uint8_t frame, std::uint8_t pid, std::uint8_t* block64,
                                    bool* valid) const {
    const FreezeFrameRecord* record = FindFreezeFrame(frame);
    if (!record)
        return false;
    std::memset(block64, 0, 64);
    std::memcpy(block64, record->values[pid].data(), 4);
    *valid = record->valid[pid];
    return true;
}

bool EcuRecord::GetFreezeFramePids(std::uint8_t frame, ByteList* pids) const {
    const FreezeFrameRecord* record = FindFreezeFrame(frame);
    if (!record)
        return false;
    *pids = record->supported_pids;
    return true;
}

void EcuRecord::AddO2SensorTid(std::uint8_t sensor, std::uint8_t tid) {
    o2_sensor_tids[sensor].push_back(tid);
}

void EcuRecord::EnsureO2SensorTids(std::uint8_t sensor) {
    o2_sensor_tids[sensor];
}

bool EcuRecord::GetO2SensorTids(std::uint8_t sensor, ByteList* tids) const {
    auto it = o2_sensor_tids.find(sensor);
    if (it == o2_sensor_tids.end())
        return false;
    *tids = it->second;
    return true;
}

void EcuRecord::SetO2SensorResult(std::uint8_t sensor, std::uint8_t tid, std::uint16_t value,
                                  std::uint16_t minimum, std::uint16_t maximum) {
    o2_sensor_results[tid][sensor] = O2SensorResult{value, minimum, maximum};
}

bool EcuRecord::GetO2SensorResult(std::uint8_t tid, std::uint8_t sensor,
                                  O2SensorResult* out) const {
    const auto& results = o2_sensor_results[tid];
    auto it = results.find(sensor);
    if (it == results.end())
        return false;
    *out = it->second;
    return true;
}

ByteList EcuRecord::GetMonitorComponentIds(std::uint8_t tid) const {
    ByteList ids;
    for (const auto& entry : monitor_results[tid])
        ids.push_back(entry.first);
    return ids;
}

bool EcuRecord::GetMonitorResult(std::uint8_t tid, std::uint8_t id, MonitorResult* out) const {
    const auto& results = monitor_results[tid];
    auto it = results.find(id);
    if (it == results.end())
        return false;
    *out = it->second;
    return true;
}

bool EcuRecord::IsOnboardControlTidSupported(std::uint8_t tid) const {
    return Contains(control_tids, tid);
}

void EcuRecord::AddCalid(const std::uint8_t* bytes16) {
    std::array<std::uint8_t, kCalidSize> block{};
    std::memcpy(block.data(), bytes16, kCalidSize);
    calids.push_back(block);
}

void EcuRecord::AddCvn(const std::uint8_t* bytes4) {
    std::array<std::uint8_t, kCvnSize> block{};
    std::memcpy(block.data(), bytes4, kCvnSize);
    cvns.push_back(block);
}

void EcuRecord::SetVin(const std::uint8_t* bytes17) {
    std::memcpy(vin.data(), bytes17, kVinSize);
    vin_valid = true;
}

void EcuRecord::SetIpt(const std::uint8_t* bytes40) {
    std::memcpy(ipt.data(), bytes40, kIptSize);
    ipt_valid = true;
}

size_t EcuRecord::GetInfoValueSize(std::int32_t item) const {
    switch (item) {
    case kInfoVin:
        return vin_valid ? kVinSize : 0;
    case kInfoCalid:
        return kCalidSize * calids.size();
    case kInfoCvn:
        return kCvnSize * cvns.size();
    case kInfoIpt:
        return ipt_valid ? kIptSize : 0;
    default:
        return 0;
    }
}

bool EcuRecord::GetInfoValue(std::int32_t item, std::uint8_t* buffer, size_t size) const {
    auto copy_blocks = [&](const auto& blocks) {
        if (blocks.empty())
            return false;
        size_t at = 0;
        for (const auto& block : blocks) {
            const size_t n = std::min(block.size(), size - at);
            std::memcpy(buffer + at, block.data(), n);
            at += n;
            if (at == size)
                break;
        }
        return true;
    };
    switch (item) {
    case kInfoVin:
        if (!vin_valid)
            return false;
        std::memcpy(buffer, vin.data(), std::min(size, kVinSize));
        return true;
    case kInfoCalid:
        return copy_blocks(calids);
    case kInfoCvn:
        return copy_blocks(cvns);
    case kInfoIpt:
        if (!ipt_valid)
            return false;
        std::memcpy(buffer, ipt.data(), std::min(size, kIptSize));
        return true;
    default:
        return false;
    }
}

bool EcuRecord::GetVinText(std::wstring* text) const {
    text->clear();
    if (!vin_valid)
        return false;
    for (std::uint8_t c : vin)
        text->push_back(c >= 0x20 && c <= 0x7E ? wchar_t(c) : L'*');
    return true;
}

void EcuRecord::ClearInfoItem(std::int32_t item) {
    switch (item) {
    case kInfoVin:
        vin_valid = false;
        break;
    case kInfoCalid:
        calids.clear();
        break;
    case kInfoCvn:
        cvns.clear();
        break;
    case kInfoIpt:
        ipt_valid = false;
        break;
    default:
        break;
    }
}

} // namespace qm8800
