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

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    [[nodiscard]] std::unique_lock<std::mutex> Hold() {
        return std::unique_lock<std::mutex>(lock_);
    }

    // Collection.
    bool AddEcu(std::uint32_t id);
    EcuRecord* FindEcu(std::uint32_t id);
    bool HasEcu(std::uint32_t id) { return FindEcu(id) != nullptr; }
    size_t GetEcuCount() const { return ecus_.size(); }
    EcuRecord* GetFirstEcu();
    EcuRecord* GetNextEcu();
    bool AllEcusAnswered() const;
    bool AnyEcuAnswered() const;
    void ClearAnswered();
    void ClearAll();
    template <typename F> void ForEach(F&& f) {
        for (auto& entry : ecus_)
            f(*entry.second);
    }

    bool EcusFound() const { return ecus_found_; }
    void SetEcusFound(bool found) { ecus_found_ = found; }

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
    ByteList& RequestedCurrentPids() { return requested_current_pids_; }
    ByteList& RequestedMonitorTids() { return requested_monitor_tids_; }
    std::vector<std::int32_t>& RequestedInfoItems() { return requested_info_items_; }
    // The list of the last values request of that frame, or null.
    const ByteList* RequestedFreezeFramePids(std::uint8_t frame) const;
    std::uint8_t OnboardControlTestId() const { return onboard_control_tid_; }
    void SetOnboardControlTestId(std::uint8_t tid) { onboard_control_tid_ = tid; }

private:
    std::mutex lock_;
    ByteList requested_current_pids_;
    ByteList requested_monitor_tids_;
    std::vector<std::int32_t> requested_info_items_;
    std::map<std::uint32_t, std::unique_ptr<EcuRecord>> ecus_;
    std::map<std::uint32_t, std::unique_ptr<EcuRecord>>::iterator cursor_;
    bool cursor_valid_ = false;
    std::atomic<bool> ecus_found_{false};
    std::map<std::uint8_t, std::unique_ptr<ByteList>> requested_freeze_frame_pids_;
    std::uint8_t onboard_control_tid_ = 0;
    bool info_item_valid_[kInfoItemCount] = {};
};

} // namespace qm8800
