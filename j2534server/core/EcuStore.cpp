#include "EcuStore.h"

#include <algorithm>

namespace qm8800 {

namespace {
// Sensor location bits $01..$80.
constexpr std::uint8_t kSensorBits[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
bool ValidItem(std::int32_t item) {
    return item >= 0 && item < kInfoItemCount;
}
} // namespace

EcuStore::~EcuStore() {
    ClearAll();
}

bool EcuStore::AddEcu(std::uint32_t id) {
    if (m_ecus.count(id))
        return false;
    m_ecus.emplace(id, std::make_unique<EcuRecord>(id));
    return true;
}

EcuRecord* EcuStore::FindEcu(std::uint32_t id) {
    auto it = m_ecus.find(id);
    return it == m_ecus.end() ? nullptr : it->second.get();
}

EcuRecord* EcuStore::GetFirstEcu() {
    m_cursor = m_ecus.begin();
    m_cursor_valid = true;
    return GetNextEcu();
}

EcuRecord* EcuStore::GetNextEcu() {
    if (!m_cursor_valid || m_cursor == m_ecus.end()) {
        m_cursor_valid = false;
        return nullptr;
    }
    EcuRecord* record = m_cursor->second.get();
    ++m_cursor;
    return record;
}

bool EcuStore::AllEcusAnswered() const {
    return std::all_of(m_ecus.begin(), m_ecus.end(),
                       [](const auto& e) { return e.second->answered; });
}

bool EcuStore::AnyEcuAnswered() const {
    return std::any_of(m_ecus.begin(), m_ecus.end(),
                       [](const auto& e) { return e.second->answered; });
}

void EcuStore::ClearAnswered() {
    ForEach([](EcuRecord& r) { r.answered = false; });
}

void EcuStore::ClearAll() {
    m_ecus.clear();
    m_requested_current_pids.clear();
    m_requested_monitor_tids.clear();
    m_requested_info_items.clear();
    m_requested_freeze_frame_pids.clear();
    m_ecus_found = false;
    m_cursor_valid = false;
    m_onboard_control_tid = 0;
    for (bool& valid : m_info_item_valid)
        valid = false;
}

void EcuStore::ClearSupportedPids() {
    ForEach([](EcuRecord& r) {
        r.supported_pids.clear();
        r.supported_pids_valid = false;
    });
}

void EcuStore::ClearPidValues(const ByteList& pids) {
    ForEach([&](EcuRecord& r) {
        for (std::uint8_t pid : pids)
            r.pid_valid[pid] = false;
        r.banks_1_and_3 = r.banks_2_and_4 = false;
    });
}

void EcuStore::ClearFreezeFramePids(std::uint8_t frame) {
    ForEach([&](EcuRecord& r) {
        auto it = r.freeze_frames.find(frame);
        if (it != r.freeze_frames.end())
            it->second->supported_pids.clear();
    });
}

void EcuStore::SetRequestedFreezeFramePids(std::uint8_t frame, const ByteList& pids) {
    m_requested_freeze_frame_pids[frame] = std::make_unique<ByteList>(pids);
    ForEach([&](EcuRecord& r) {
        auto it = r.freeze_frames.find(frame);
        if (it == r.freeze_frames.end())
            return;
        for (std::uint8_t pid : pids)
            it->second->valid[pid] = false;
    });
}

void EcuStore::ClearStoredDtcs() {
    ForEach([](EcuRecord& r) { r.stored_dtcs.clear(); });
}

void EcuStore::ClearPendingDtcs() {
    ForEach([](EcuRecord& r) { r.pending_dtcs.clear(); });
}

void EcuStore::ResetClearStatus() {
    ForEach([](EcuRecord& r) {
        r.clear_status = -1;
        r.clear_answered = false;
    });
}

void EcuStore::ClearO2SensorTids() {
    ForEach([](EcuRecord& r) {
        for (std::uint8_t sensor : kSensorBits)
            r.o2_sensor_tids.erase(sensor);
    });
}

void EcuStore::ClearO2SensorResults() {
    ForEach([](EcuRecord& r) {
        for (auto& results : r.o2_sensor_results)
            for (std::uint8_t sensor : kSensorBits)
                results.erase(sensor);
    });
}

void EcuStore::CollectO2SensorTids(std::uint8_t sensor, ByteList* tids) const {
    tids->clear();
    for (const auto& entry : m_ecus) {
        auto it = entry.second->o2_sensor_tids.find(sensor);
        if (it == entry.second->o2_sensor_tids.end())
            continue;
        for (std::uint8_t tid : it->second)
            if (std::find(tids->begin(), tids->end(), tid) == tids->end())
                tids->push_back(tid);
    }
}

void EcuStore::ClearMonitorTids() {
    ForEach([](EcuRecord& r) {
        r.monitor_tids.clear();
        r.monitor_tids_valid = false;
    });
}

void EcuStore::ClearMonitorResults() {
    ForEach([](EcuRecord& r) {
        for (auto& results : r.monitor_results)
            results.clear();
    });
}

void EcuStore::ClearOnboardControl() {
    ForEach([](EcuRecord& r) {
        r.control_tids.clear();
        r.control_tids_valid = false;
        r.control_answered = false;
        r.control_value = 0;
        r.control_result = -1;
    });
    m_onboard_control_tid = 0;
}

void EcuStore::ResetOnboardControlResults() {
    ForEach([](EcuRecord& r) {
        r.control_answered = false;
        r.control_value = 0;
        r.control_result = -1;
    });
    m_onboard_control_tid = 0;
}

void EcuStore::ClearInfoTypes() {
    ForEach([](EcuRecord& r) {
        r.info_types.clear();
        r.info_items.clear();
        r.info_types_valid = false;
    });
}

void EcuStore::ClearInfoItems(const std::vector<std::int32_t>& items) {
    for (std::int32_t item : items) {
        ForEach([&](EcuRecord& r) { r.ClearInfoItem(item); });
        if (ValidItem(item))
            m_info_item_valid[item] = false;
    }
}

void EcuStore::BuildInfoItems(bool can) {
    // Information types: on ISO 15765 the data type alone; elsewhere the
    // message-count type and the data type together.
    static constexpr struct {
        std::int32_t item;
        std::uint8_t count_type, data_type;
    } kTypes[] = {{kInfoVin, 0x01, 0x02},
                  {kInfoCalid, 0x03, 0x04},
                  {kInfoCvn, 0x05, 0x06},
                  {kInfoIpt, 0x07, 0x08}};
    ForEach([&](EcuRecord& r) {
        r.info_items.clear();
        auto has = [&](std::uint8_t type) {
            return std::find(r.info_types.begin(), r.info_types.end(), type) != r.info_types.end();
        };
        for (const auto& t : kTypes)
            if (has(t.data_type) && (can || has(t.count_type)))
                r.info_items.push_back(t.item);
    });
}

bool EcuStore::IsInfoItemValid(std::int32_t item) const {
    return ValidItem(item) && m_info_item_valid[item];
}

void EcuStore::SetInfoItemValid(std::int32_t item) {
    if (ValidItem(item))
        m_info_item_valid[item] = true;
}

const ByteList* EcuStore::RequestedFreezeFramePids(std::uint8_t frame) const {
    auto it = m_requested_freeze_frame_pids.find(frame);
    return it == m_requested_freeze_frame_pids.end() ? nullptr : it->second.get();
}

} // namespace qm8800
