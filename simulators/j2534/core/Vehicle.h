// The simulated vehicle on the far side of the pass-thru device: its ECUs on
// one bus (CAN with ISO 15765-2 transport, K-line with ISO 9141-2 or
// ISO 14230-4 initialisation, or SAE J1850), with their answer times and the
// vehicle-wide faults (bus silent, vehicle off, drop then recover).
#pragma once

#include "Ecu.h"
#include "IsoTp.h"
#include "Scheduler.h"

#include <functional>
#include <map>
#include <memory>

namespace j2534sim {

// One message on a K-line or J1850 bus: header and data, without the
// checksum or CRC the device adds and strips.
struct BusMessage {
    VehicleBus bus = VehicleBus::Iso9141;
    Bytes bytes;
    uint64_t startUs = 0, endUs = 0;
};

struct InitResult {
    bool ok = false;
    Bytes keyBytes; // five-baud init
    Bytes response; // fast init: the StartCommunication answer with header
    uint64_t doneUs = 0;
};

class EcuCanNode;

class Vehicle {
public:
    Vehicle(const Scenario& scenario, Scheduler& scheduler);
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    const Scenario& scenario() const { return m_scenario; }
    uint32_t vbattMv() const { return m_scenario.vbattMv; }

    // CAN: the device hears ECU frames through this (called inside a
    // scheduler task; its time is the frame's time).
    std::function<void(const CanFrame&)> onEcuFrame;
    // A frame the tester put on the bus at the scheduler's current time.
    void testerFrame(const CanFrame& frame, uint32_t baud);

    // K-line and J1850: the device hears ECU messages through this, at the
    // time the message has ended.
    std::function<void(const BusMessage&)> onEcuMessage;
    // A message the tester sent, ending at endUs.
    void testerMessage(VehicleBus bus, uint32_t baud, const Bytes& bytes, uint64_t endUs);
    // Time one byte takes on a serial bus at this baud rate, in microseconds.
    static uint64_t byteTimeUs(VehicleBus bus, uint32_t baud);

    InitResult fiveBaudInit(uint32_t baud, uint8_t address, uint64_t nowUs);
    InitResult fastInit(uint32_t baud, const Bytes& request, uint64_t nowUs);

    // Fault for the J2534 message that carries an answer of an ECU: key is
    // the CAN id of its answers, or its source address on the other buses.
    const ReceiveFault* receiveFault(uint32_t key, uint8_t responseSid) const;

    // Each request the ECUs see counts for the drop faults; false when this
    // one is lost. content: its service id and data bytes, when known.
    bool admitRequest(const Bytes* content);
    bool canReach() const { return !m_scenario.vehicleOff && !m_scenario.busSilent; }

    Ecu* ecuByKey(uint32_t key);

    // Forgets transport and session state (the device closed); the ECUs
    // keep what requests changed.
    void resetBus();
    // Addresses of the ECUs whose codes were cleared, and replaying them.
    std::vector<uint32_t> clearedEcus() const;
    void applyCleared(const std::vector<uint32_t>& addresses);
    std::function<void()> onCodesCleared;

private:
    bool klineSessionOpen(uint64_t t) const;
    void buildCanNodes();
    void answerSerial(const Bytes& request, bool functional, uint8_t target, uint64_t endUs);

    Scenario m_scenario;
    Scheduler& m_scheduler;
    std::vector<std::unique_ptr<Ecu>> m_ecus;
    std::vector<std::unique_ptr<EcuCanNode>> m_canNodes;
    uint32_t m_requests = 0;
    std::map<size_t, uint32_t> m_requestDropsSeen; // request drop fault -> matching requests
    uint64_t m_klineSessionUntil = 0;              // K-line: P3 max after the last request
    bool m_klineInitialised = false;
    uint64_t m_busFreeAt = 0; // serial buses: end of the last ECU message
};

} // namespace j2534sim
