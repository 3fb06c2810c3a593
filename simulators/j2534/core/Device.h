// The pass-thru device as SAE J2534-1 describes it, with the simulated
// vehicle attached: every PassThru function's arguments, checks, effects
// and status codes, free of Windows. Thread-safe; reads and writes that wait
// do so without holding the device lock.
#pragma once

#include "Channel.h"
#include "Scenario.h"
#include "Scheduler.h"
#include "Vehicle.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace j2534sim {

class Device {
public:
    static constexpr J2534_ULONG kDeviceId = 1;

    explicit Device(bool api0404);
    ~Device();

    // Microseconds since the device object was made (message time stamps).
    uint64_t nowUs() const;

    // The scenario the next open plays. A scenario of another identity (its
    // text) starts a new vehicle and new call-fault counters; the same one
    // keeps both, so the vehicle keeps its cleared codes between sessions.
    // cleared: ECUs whose codes an earlier session of this scenario cleared.
    void setScenario(const Scenario& scenario, const std::string& identity,
                     const std::vector<uint32_t>& cleared = {});
    // Called (under the device lock) with the cleared ECUs after a $04.
    std::function<void(const std::vector<uint32_t>&)> onCodesCleared;
    bool isOpen() const;
    // The fault scripted for this call of the function, counting the call.
    std::optional<CallFault> takeCallFault(const std::string& function);
    // Records a failure the caller decided on (an injected fault).
    long fail(long status, const std::string& text);

    long open(const void* name, J2534_ULONG* deviceId);
    long close(J2534_ULONG deviceId);
    long connect(J2534_ULONG deviceId, J2534_ULONG protocol, J2534_ULONG flags, J2534_ULONG baud,
                 J2534_ULONG* channelId);
    long disconnect(J2534_ULONG channelId);
    long readMsgs(J2534_ULONG channelId, PASSTHRU_MSG* msgs, J2534_ULONG* numMsgs,
                  J2534_ULONG timeoutMs);
    long writeMsgs(J2534_ULONG channelId, const PASSTHRU_MSG* msgs, J2534_ULONG* numMsgs,
                   J2534_ULONG timeoutMs);
    long startPeriodicMsg(J2534_ULONG channelId, const PASSTHRU_MSG* msg, J2534_ULONG* msgId,
                          J2534_ULONG intervalMs);
    long stopPeriodicMsg(J2534_ULONG channelId, J2534_ULONG msgId);
    long startMsgFilter(J2534_ULONG channelId, J2534_ULONG type, const PASSTHRU_MSG* mask,
                        const PASSTHRU_MSG* pattern, const PASSTHRU_MSG* flow,
                        J2534_ULONG* filterId);
    long stopMsgFilter(J2534_ULONG channelId, J2534_ULONG filterId);
    long setProgrammingVoltage(J2534_ULONG deviceId, J2534_ULONG pin, J2534_ULONG voltage);
    long readVersion(J2534_ULONG deviceId, char* firmware, char* dll, char* api);
    long getLastError(char* description);
    long ioctl(J2534_ULONG channelId, J2534_ULONG ioctlId, void* input, void* output);

private:
    using Lock = std::unique_lock<std::mutex>;

    long error(long status, const std::string& text = {});
    long ok();
    Channel* channel(J2534_ULONG id);
    void advance(); // runs the bus events due by now
    void waitUntil(Lock& lock, uint64_t timeUs);
    void closeAll();

    // Bus side (DeviceBus.cpp)
    long validateTx(const Channel& ch, const PASSTHRU_MSG& m, std::string& why) const;
    void transmit(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence);
    void transmitCan(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence);
    void transmitSerial(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence);
    void startIsoTpTransmit(uint32_t channelId);
    void sendIsoTpConsecutive(uint32_t channelId, uint64_t token);
    void armIsoTpTxTimeout(uint32_t channelId);
    void finishWrite(Channel& ch, uint64_t sequence);
    void onEcuFrame(const CanFrame& f);
    void onIsoTpFrame(Channel& ch, const CanFrame& f);
    void failIsoTpReception(Channel& ch, uint32_t rxId, bool extended);
    void onEcuMessage(const BusMessage& m);
    void deliver(Channel& ch, PASSTHRU_MSG m, uint32_t ecuKey, uint8_t responseSid);
    void schedulePeriodic(uint32_t channelId, uint32_t msgId, uint64_t atUs);
    PASSTHRU_MSG echoOf(const PASSTHRU_MSG& m, uint64_t timeUs) const;

    // Ioctl (DeviceIoctl.cpp)
    long ioctlConfig(Channel& ch, J2534_ULONG ioctlId, void* input);
    // CLEAR_TX_BUFFER of a serial bus: writes not yet on the wire are dropped.
    void dropQueuedSerial(Channel& ch);
    long fiveBaudInit(Lock& lock, J2534_ULONG channelId, void* input, void* output);
    long fastInit(Lock& lock, J2534_ULONG channelId, void* input, void* output);
    long lookupTable(Channel& ch, J2534_ULONG ioctlId, void* input);

    const bool m_api0404;
    const std::chrono::steady_clock::time_point m_epoch;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;

    std::optional<Scenario> m_scenario;
    std::string m_identity;
    std::map<std::string, uint32_t> m_callCounts;
    uint32_t m_readCalls = 0;
    bool m_open = false;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<Vehicle> m_vehicle;
    std::map<uint32_t, std::unique_ptr<Channel>> m_channels;
    uint32_t m_nextChannelId = 2; // never reused, never the device id
    std::string m_lastError;
    std::map<uint32_t, uint32_t> m_programmingVoltage; // pin -> mV
    uint64_t m_writeSequence = 0;
};

} // namespace j2534sim
