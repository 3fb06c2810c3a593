#pragma once
// Everything learned from one ECU (the records of the per-ECU store).
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qm8800 {

using ByteList = std::vector<std::uint8_t>;

// The four vehicle information items of mode $09.
enum InfoItem : std::int32_t { kInfoVin = 0, kInfoCalid = 1, kInfoCvn = 2, kInfoIpt = 3 };
inline constexpr int kInfoItemCount = 4;

struct FreezeFrameRecord {
    explicit FreezeFrameRecord(std::uint8_t number) : frame(number) {}
    std::uint8_t frame;
    ByteList supported_pids;
    std::array<std::array<std::uint8_t, 4>, 256> values{};
    std::array<std::uint8_t, 256> lengths{}; // data bytes kept of each PID's answer
    std::bitset<256> valid;
};

struct O2SensorResult {
    std::uint16_t value = 0;
    std::uint16_t minimum = 0;
    std::uint16_t maximum = 0;
};

struct MonitorResult {
    std::uint8_t unit_and_scaling = 0; // or the test type on non-CAN protocols
    std::uint16_t value = 0;
    std::uint16_t minimum = 0;
    std::uint16_t maximum = 0;
    bool has_minimum = false;
    bool has_maximum = false;
};

// Assembly of mode $09 values sent in numbered 4-byte messages.
struct InfoAssembly {
    std::uint8_t expected_messages = 0;
    std::uint8_t next_message = 0;
    bool vin_high_byte_first = false;
    std::array<std::uint8_t, 20> vin{};
    std::array<std::uint8_t, 16> calid{};
    std::array<std::uint8_t, 40> ipt{};
};

class EcuRecord {
public:
    static constexpr size_t kPidValueSize = 48;
    static constexpr size_t kVinSize = 17;
    static constexpr size_t kCalidSize = 16;
    static constexpr size_t kCvnSize = 4;
    static constexpr size_t kIptSize = 40;

    explicit EcuRecord(std::uint32_t id) : ecu_id(id) {}

    // Mode $01 / $02.
    bool IsPidSupported(std::uint8_t pid) const;
    std::uint8_t GetPidByte(std::uint8_t pid) const;
    FreezeFrameRecord& EnsureFreezeFrame(std::uint8_t frame);
    const FreezeFrameRecord* FindFreezeFrame(std::uint8_t frame) const;
    void AddFreezeFramePid(std::uint8_t frame, std::uint8_t pid);
    bool IsFreezeFramePidSupported(std::uint8_t frame, std::uint8_t pid) const;
    // bytes: the data bytes that arrived; at most 4 are kept.
    void SetFreezeFrameValue(std::uint8_t frame, std::uint8_t pid, const std::uint8_t* bytes,
                             size_t count);
    // Fills a 64-byte block (first 4 bytes: the value); false when the frame has no record.
    bool GetFreezeFrameValue(std::uint8_t frame, std::uint8_t pid, std::uint8_t* block64,
                             bool* valid) const;
    bool GetFreezeFramePids(std::uint8_t frame, ByteList* pids) const;

    // Mode $05.
    void AddO2SensorTid(std::uint8_t sensor, std::uint8_t tid);
    void EnsureO2SensorTids(std::uint8_t sensor);
    bool GetO2SensorTids(std::uint8_t sensor, ByteList* tids) const;
    void SetO2SensorResult(std::uint8_t sensor, std::uint8_t tid, std::uint16_t value,
                           std::uint16_t minimum, std::uint16_t maximum);
    bool GetO2SensorResult(std::uint8_t tid, std::uint8_t sensor, O2SensorResult* out) const;

    // Mode $06.
    ByteList GetMonitorComponentIds(std::uint8_t tid) const;
    bool GetMonitorResult(std::uint8_t tid, std::uint8_t id, MonitorResult* out) const;

    // Mode $08.
    bool IsOnboardControlTidSupported(std::uint8_t tid) const;

    // Mode $09.
    void AddCalid(const std::uint8_t* bytes16);
    void AddCvn(const std::uint8_t* bytes4);
    void SetVin(const std::uint8_t* bytes17);
    void SetIpt(const std::uint8_t* bytes40);
    size_t GetInfoValueSize(std::int32_t item) const;
    bool GetInfoValue(std::int32_t item, std::uint8_t* buffer, size_t size) const;
    // The VIN with every character outside $20..$7E shown as '*'; false when no VIN.
    bool GetVinText(std::wstring* text) const;
    void ClearInfoItem(std::int32_t item);

    std::uint32_t ecu_id;
    bool answered = false; // in the current answer cycle
    bool took = false;     // some answer of the running service was taken

    // What an ECU that was asked did not answer (or answered malformed): its
    // getter then says "not retrieved" instead of "nothing".
    bool supported_pids_malformed = false;
    bool stored_dtcs_missing = false;
    bool pending_dtcs_missing = false;
    std::bitset<256> freeze_pids_missing;   // by frame number
    std::bitset<256> freeze_values_missing; // by frame number
    bool info_types_missing = false;
    bool monitor_results_missing = false;
    bool monitor_tids_refused = false; // a negative answer to the test-id request
    std::bitset<kInfoItemCount> info_missing;

    ByteList supported_pids;
    bool supported_pids_valid = false;
    std::array<std::array<std::uint8_t, kPidValueSize>, 256> pid_values{};
    std::array<std::uint8_t, 256> pid_lengths{}; // data bytes of each PID's last answer
    std::bitset<256> pid_valid;
    bool banks_1_and_3 = false;
    bool banks_2_and_4 = false;
    std::map<std::uint8_t, std::unique_ptr<FreezeFrameRecord>> freeze_frames;

    std::vector<std::uint16_t> stored_dtcs;
    std::vector<std::uint16_t> pending_dtcs;
    std::int32_t clear_status = -1;
    bool clear_answered = false;

    std::map<std::uint8_t, ByteList> o2_sensor_tids;
    std::array<std::map<std::uint8_t, O2SensorResult>, 256> o2_sensor_results;

    ByteList monitor_tids;
    bool monitor_tids_valid = false;
    std::array<std::map<std::uint8_t, MonitorResult>, 256> monitor_results;

    ByteList control_tids;
    bool control_tids_valid = false;
    bool control_answered = false;
    std::uint8_t control_value = 0;
    std::int32_t control_result = -1;

    ByteList info_types;
    bool info_types_valid = false;
    std::vector<std::int32_t> info_items;
    std::array<std::uint8_t, kVinSize> vin{};
    bool vin_valid = false;
    std::vector<std::array<std::uint8_t, kCalidSize>> calids;
    std::vector<std::array<std::uint8_t, kCvnSize>> cvns;
    std::array<std::uint8_t, kIptSize> ipt{};
    bool ipt_valid = false;
    InfoAssembly info_assembly;
};

} // namespace qm8800
