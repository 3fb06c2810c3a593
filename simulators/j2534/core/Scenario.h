// What a scenario file describes: the vehicle (its bus and ECUs with their
// J1979 data), the pass-thru device's own properties and the faults to
// inject. The text format is documented in simulators/j2534/README.md.
#pragma once

#include "Bytes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace j2534sim {

enum class VehicleBus { Can, J1850Vpw, J1850Pwm, Iso9141, Iso14230 };

// A mode $01 / $02 value: fixed bytes, or a triangle sweep between two
// numbers of the same width (live data that changes over time).
struct PidValue {
    Bytes fixed;
    bool sweep = false;
    uint32_t low = 0, high = 0, periodMs = 1000;
    size_t width = 1;
    Bytes at(uint64_t timeUs) const;
};

struct O2Result { // mode $05 (non-CAN)
    uint8_t tid = 0, sensor = 0, value = 0, min = 0, max = 0;
};

struct MonitorTest { // mode $06 on ISO 15765
    uint8_t mid = 0, tid = 0, uasid = 0;
    uint16_t value = 0, min = 0, max = 0;
};

struct LegacyMonitorTest {    // mode $06 on the other protocols
    uint8_t tid = 0, cid = 0; // CID bit 7: limit is a minimum
    uint16_t value = 0, limit = 0;
};

struct ControlTest { // mode $08
    uint8_t tid = 0;
    Bytes result;
};

struct NegativeAnswer {
    uint8_t sid = 0, code = 0;
};

struct PendingAnswer { // 7F sid 78 until the real answer after totalMs
    // Far beyond any real ECU's wait, and it keeps the "pending" answers of
    // one request to a few hundred.
    static constexpr uint32_t kMaxTotalMs = 600000;
    uint8_t sid = 0;
    uint32_t totalMs = 0;
};

struct ScriptedAnswer { // exact answer messages for one exact request
    Bytes request;
    std::vector<Bytes> responses; // empty: no answer at all
};

struct ReceiveFault { // alters the J2534 message that carries an answer
    uint8_t sid = 0;  // answers of this service; 0 = every answer
    std::optional<uint32_t> dataSize;
    std::optional<uint32_t> protocolId;
};

struct EcuDefinition {
    uint32_t address = 0; // CAN 11-bit: response id; otherwise the source address byte
    std::string name;
    uint32_t delayMs = 10; // answer time after the request
    std::map<uint8_t, PidValue> pids;
    bool supportedMapGiven = false; // "pid 00 ..." given literally: no automatic maps
    bool mil = false;
    std::vector<uint16_t> storedDtcs, pendingDtcs;
    std::map<uint8_t, std::map<uint8_t, Bytes>> freezeFrames; // frame -> pid -> bytes
    std::map<uint8_t, uint16_t> freezeFrameDtcs;              // frame -> DTC
    std::vector<O2Result> o2Results;
    std::vector<MonitorTest> monitorTests;
    std::vector<LegacyMonitorTest> legacyMonitorTests;
    std::vector<ControlTest> controlTests;
    std::string vin;
    std::vector<std::string> calids;
    std::vector<uint32_t> cvns;
    std::vector<uint16_t> iptCounters;
    std::string ecuName;
    std::vector<NegativeAnswer> negatives;
    std::vector<PendingAnswer> pendings;
    std::vector<ScriptedAnswer> scripted;
    std::vector<ReceiveFault> receiveFaults;
    std::map<uint8_t, size_t> truncateTo; // sid -> answer cut to this many bytes
    std::optional<uint32_t> silentAfter;  // stops answering after N requests
    // sid -> how many of its multi-frame answers lose their first consecutive frame
    std::map<uint8_t, uint32_t> lostConsecutive;
};

enum class CallFaultKind { Status, AccessViolation, Exception, OutOfMemory };

struct CallFault {
    std::string function; // "PassThruReadMsgs"
    CallFaultKind kind = CallFaultKind::Status;
    long status = 0;
    uint32_t exceptionCode = 0;
    uint32_t after = 0; // calls that pass before the fault starts
    uint32_t times = 0; // calls that fail; 0 = every later call
    std::string text;   // PassThruGetLastError text of the fault
};

struct DropFault { // bus silent for a while, then back
    uint32_t afterRequests = 0;
    uint32_t forRequests = 0;
};

// Requests of exactly this content (service id and data bytes) are lost:
// a fault that hits one request of a retrieval whatever else the tester
// sent before it (keep-alives, retries).
struct RequestDropFault {
    Bytes request;
    uint32_t after = 0; // matching requests that pass before the loss
    uint32_t times = 0; // matching requests lost; 0 = every later one
};

struct ReadCountFault { // PassThruReadMsgs reports this many messages
    uint32_t count = 0;
    uint32_t after = 0;
    uint32_t times = 0;
};

struct Scenario {
    std::string title;
    VehicleBus bus = VehicleBus::Can;
    uint32_t baud = 500000;
    bool can29Bit = false;
    bool fastInit = true;     // ISO 14230: ECUs accept fast init
    bool fiveBaudInit = true; // ISO 14230: ECUs accept 5-baud init
    Bytes keyBytes{0x08, 0x08};
    uint32_t initTimeMs = 0; // 0: the protocol's own timing
    uint32_t vbattMv = 12600;
    bool vehicleOff = false;
    bool busSilent = false;
    bool keepClearedCodes = false; // codes cleared by $04 stay cleared after the DLL is reloaded
    std::optional<DropFault> drop;
    std::vector<RequestDropFault> requestDrops;
    std::vector<EcuDefinition> ecus;

    // Device properties
    std::string firmwareVersion = "2.1.4";
    std::string dllVersion = "1.0.0";
    bool emptyReadTimesOut = false; // nothing read before the timeout: ERR_TIMEOUT
    bool lLine = true;              // ISO 9141 init on K and L lines possible
    std::vector<CallFault> callFaults;
    std::vector<ReadCountFault> readCountFaults;
    std::string lastErrorText; // replaces every PassThruGetLastError text
};

struct ParseResult {
    std::optional<Scenario> scenario;
    std::string error; // "line 12: unknown keyword 'foo'"
};

ParseResult parseScenario(const std::string& text);

// Replaces each "include <file>" line by that file's text (nested at most
// four deep, at most kMaxIncludedFiles files in all, at most kMaxExpandedSize
// bytes of text); the loader reads a file named relative to the scenario.
// error: "line N: ..." of the file that holds the failing include.
inline constexpr size_t kMaxIncludedFiles = 64;
inline constexpr size_t kMaxExpandedSize = size_t(1) << 20;
using IncludeLoader = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> expandIncludes(const std::string& text, const IncludeLoader& load,
                                          std::string& error, int depth = 0);

} // namespace j2534sim
