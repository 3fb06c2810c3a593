#pragma once
// The per-ECU result store: one record per ECU that answered the scan, and
// the lists of what was last requested. One lock guards all of it; every
// operation below except Lock/Unlock/Hold expects the caller to hold it.
#include "EcuRecord.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace qm8800 {

class EcuStore {
public:
    EcuStore() = default;
    ~EcuStore();
    EcuStore(const EcuStore&) = delete;
    EcuStore& operator=(const EcuStore&) = delete;

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    [[nodiscard]] std::unique_lock<std::mutex> Hold() {
        return std::unique_lock<std::mutex>(m_lock);
    }

    // Collection.
    bool AddEcu(std::uint32_t id);
    EcuRecord* FindEcu(std::uint32_t id);
    bool HasEcu(std::uint32_t id) { return FindEcu(id) != nullptr; }
    size_t GetEcuCount() const { return m_ecus.size(); }
    EcuRecord* GetFirstEcu();
    EcuRecord* GetNextEcu();
    bool AllEcusAnswered() const;
    bool AnyEcuAnswered() const;
    void ClearAnswered();
    void ClearAll();
    template <typename F> void ForEach(F&& f) {
        for (auto& entry : m_ecus)
            f(*entry.second);
    }

    bool EcusFound() const { return m_ecus_found; }
    void SetEcusFound(bool found) { m_ecus_found = found; }

    // Per-service resets.
    void ClearSupportedPids();
    void ClearPidValues(const ByteList& pids);
    void ClearFreezeFramePids(std::uint8_t frame);
    void SetRequestedFreezeFramePids(std::uint8_t frame, const ByteList& pids);
    void ClearStoredDtcs();
    void ClearPendingDtcs();
    void ResetClearStatus();
    void ClearO2SensorTids();
    void ClearO2SensorResults();
    void CollectO2SensorTids(std::uint8_t sensor, ByteList* tids) const;
    void ClearMonitorTids();
    void ClearMonitorResults();
    void ClearOnboardControl();
    void ResetOnboardControlResults();
    void ClearInfoTypes();
    void ClearInfoItems(const std::vector<std::int32_t>& items);
    void BuildInfoItems(bool can);
    bool IsInfoItemValid(std::int32_t item) const;
    void SetInfoItemValid(std::int32_t item);

    // What was last requested.
    ByteList& RequestedCurrentPids() { return m_requested_current_pids; }
    ByteList& RequestedMonitorTids() { return m_requested_monitor_tids; }
    std::vector<std::int32_t>& RequestedInfoItems() { return m_requested_info_items; }
    // The list of the last values request of that frame, or null.
    const ByteList* RequestedFreezeFramePids(std::uint8_t frame) const;
    std::uint8_t OnboardControlTestId() const { return m_onboard_control_tid; }
    void SetOnboardControlTestId(std::uint8_t tid) { m_onboard_control_tid = tid; }

private:
    std::mutex m_lock;
    ByteList m_requested_current_pids;
    ByteList m_requested_monitor_tids;
    std::vector<std::int32_t> m_requested_info_items;
    std::map<std::uint32_t, std::unique_ptr<EcuRecord>> m_ecus;
    std::map<std::uint32_t, std::unique_ptr<EcuRecord>>::iterator m_cursor;
    bool m_cursor_valid = false;
    std::atomic<bool> m_ecus_found{false};
    std::map<std::uint8_t, std::unique_ptr<ByteList>> m_requested_freeze_frame_pids;
    std::uint8_t m_onboard_control_tid = 0;
    bool m_info_item_valid[kInfoItemCount] = {};
};

} // namespace qm8800
