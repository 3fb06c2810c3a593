// An ECU's ISO 15765-2 transport on CAN: it takes functional and physical
// requests, asks its Ecu for the answers and sends them as single frames or
// as first frame, flow control wait and consecutive frames.
#pragma once

#include "Ecu.h"
#include "IsoTp.h"
#include "Scheduler.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace j2534sim {

class EcuCanNode {
public:
    using Send = std::function<void(const CanFrame&)>;
    EcuCanNode(Ecu& ecu, bool extended, Scheduler& scheduler, Send send);

    uint32_t responseId() const { return m_responseId; }
    void onFrame(const CanFrame& frame);

private:
    void onRequest(const Bytes& payload);
    void queueAnswer(Bytes payload);
    void startNext();
    void sendConsecutive();
    void armFlowControlWait();

    Ecu& m_ecu;
    bool m_extended;
    Scheduler& m_scheduler;
    Send m_send;
    uint32_t m_responseId, m_physicalId, m_functionalId;

    isotp::Receiver m_rx;
    std::deque<Bytes> m_outbox;
    Bytes m_tx;            // message being sent
    size_t m_txOffset = 0; // bytes sent
    uint8_t m_txSeq = 1;
    uint8_t m_blockSize = 0, m_blockLeft = 0;
    uint64_t m_stminUs = 0;
    // When the last consecutive frame of this message went out: STmin also
    // separates it from the first frame of the next block.
    std::optional<uint64_t> m_lastConsecutiveUs;
    bool m_sending = false, m_waitingFc = false;
    uint64_t m_txToken = 0; // invalidates stale flow-control timeouts
    // The scenario's lost consecutive frames still to lose, by service id.
    std::map<uint8_t, uint32_t> m_lostLeft;
    bool m_loseNext = false; // the message being sent loses its next consecutive frame
};

} // namespace j2534sim
