// An ECU's ISO 15765-2 transport on CAN: it takes functional and physical
// requests, asks its Ecu for the answers and sends them as single frames or
// as first frame, flow control wait and consecutive frames.
#pragma once

#include "Ecu.h"
#include "IsoTp.h"
#include "Scheduler.h"

#include <deque>
#include <functional>
#include <optional>

namespace j2534sim {

class EcuCanNode {
public:
    using Send = std::function<void(const CanFrame&)>;
    EcuCanNode(Ecu& ecu, bool extended, Scheduler& scheduler, Send send);

    uint32_t responseId() const { return responseId_; }
    void onFrame(const CanFrame& frame);

private:
    void onRequest(const Bytes& payload);
    void queueAnswer(Bytes payload);
    void startNext();
    void sendConsecutive();
    void armFlowControlWait();

    Ecu& ecu_;
    bool extended_;
    Scheduler& scheduler_;
    Send send_;
    uint32_t responseId_, physicalId_, functionalId_;

    isotp::Receiver rx_;
    std::deque<Bytes> outbox_;
    Bytes tx_;            // message being sent
    size_t txOffset_ = 0; // bytes sent
    uint8_t txSeq_ = 1;
    uint8_t blockSize_ = 0, blockLeft_ = 0;
    uint64_t stminUs_ = 0;
    // When the last consecutive frame of this message went out: STmin also
    // separates it from the first frame of the next block.
    std::optional<uint64_t> lastConsecutiveUs_;
    bool sending_ = false, waitingFc_ = false;
    uint64_t txToken_ = 0; // invalidates stale flow-control timeouts
};

} // namespace j2534sim
