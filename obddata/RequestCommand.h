// The queued requests of a data sequence: each issues one request on the
// J2534 server and, once the server reports it finished, fires its
// completion event to the client.
#pragma once

#include "QM8800Comm.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vehilink {

class VehicleController;

enum CommandKind : std::int32_t {
    kCmdEcus = 0,
    kCmdCurrentPids = 1,
    kCmdCurrentPidValues = 2,
    kCmdFreezeFramePids = 3,
    kCmdFreezeFramePidValues = 4,
    kCmdStoredDtcs = 5,
    kCmdO2SensorTids = 7,
    kCmdO2SensorResults = 8,
    kCmdMonitorTids = 9,
    kCmdMonitorResults = 10,
    kCmdPendingDtcs = 11,
    kCmdInfoTypes = 12,
    kCmdInfoValues = 13,
};

// Kinds whose completion stamps the tick clock (they deliver values).
bool TakesTickSample(std::int32_t kind) noexcept;

class RequestCommand {
public:
    explicit RequestCommand(VehicleController& owner) noexcept : m_owner(owner) {}
    virtual ~RequestCommand() = default;
    RequestCommand(const RequestCommand&) = delete;
    RequestCommand& operator=(const RequestCommand&) = delete;

    virtual HRESULT Execute(IJ1979Comm* comm) = 0;
    // Fires the completion event; the freeze-frame kinds fire theirs from the
    // event handler, which knows the frame number.
    virtual HRESULT Complete(LONG result);
    virtual std::int32_t GetKind() const noexcept = 0;

protected:
    VehicleController& owner() const noexcept { return m_owner; }

private:
    VehicleController& m_owner;
};

using CommandPtr = std::shared_ptr<RequestCommand>;

// A request without arguments (ECUs, supported PIDs, DTCs, test and info ids).
using PlainCall = HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)();
CommandPtr MakePlainCommand(VehicleController& owner, std::int32_t kind);
// One byte: freeze-frame number or oxygen-sensor flags.
CommandPtr MakeByteCommand(VehicleController& owner, std::int32_t kind, BYTE value);
// A list of PIDs (current values) or test ids (monitor results).
CommandPtr MakeByteListCommand(VehicleController& owner, std::int32_t kind,
                               std::vector<BYTE> items);
CommandPtr MakeFreezeFrameValuesCommand(VehicleController& owner, BYTE frame,
                                        std::vector<BYTE> pids);
CommandPtr MakeInfoValuesCommand(VehicleController& owner, std::vector<LONG> types);

// The owned commands with a cursor at the running one. Commands are shared so
// that one being completed outlives a client call that empties the queue.
class DataSequence {
public:
    void Append(CommandPtr command) { m_commands.push_back(std::move(command)); }
    void DeleteAll() noexcept {
        m_commands.clear();
        m_cursor = 0;
    }
    void ResetCursor() noexcept { m_cursor = 0; }
    CommandPtr Current() const {
        return m_cursor < m_commands.size() ? m_commands[m_cursor] : CommandPtr();
    }
    CommandPtr Next() {
        if (m_commands.empty() || m_cursor >= m_commands.size() - 1)
            return CommandPtr();
        return m_commands[++m_cursor];
    }
    std::size_t Count() const noexcept { return m_commands.size(); }

private:
    std::vector<CommandPtr> m_commands;
    std::size_t m_cursor = 0;
};

} // namespace vehilink
