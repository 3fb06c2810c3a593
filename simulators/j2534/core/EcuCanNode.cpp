#include "EcuCanNode.h"

#include <algorithm>

namespace j2534sim {

namespace {
constexpr uint8_t kPad = 0x55;        // ISO 15765-4 ECUs pad every frame
constexpr uint64_t kFrameGapUs = 300; // bus time of one frame and turn-around
constexpr uint64_t kFcAnswerUs = 500; // flow control after a first frame
} // namespace

EcuCanNode::EcuCanNode(Ecu& ecu, bool extended, Scheduler& scheduler, Send send)
    : ecu_(ecu), extended_(extended), scheduler_(scheduler), send_(std::move(send)) {
    if (extended_) {
        uint32_t a = ecu_.address() & 0xFF;
        responseId_ = 0x18DAF100 | a;
        physicalId_ = 0x18DA00F1 | (a << 8);
        functionalId_ = 0x18DB33F1;
    } else {
        responseId_ = ecu_.address();
        physicalId_ = responseId_ - 8;
        functionalId_ = 0x7DF;
    }
}

void EcuCanNode::onFrame(const CanFrame& f) {
    if (f.extended != extended_ || (f.id != physicalId_ && f.id != functionalId_))
        return;
    const bool functional = f.id == functionalId_;
    switch (isotp::typeOf(f)) {
    case isotp::FrameType::Single:
        if (auto p = isotp::singlePayload(f))
            onRequest(*p);
        break;
    case isotp::FrameType::First:
        if (functional || !rx_.start(f))
            break; // functional requests are single frames only
        scheduler_.at(scheduler_.now() + kFcAnswerUs, [this] {
            send_(isotp::flowControl(responseId_, extended_, isotp::ContinueToSend, 0, 0, true));
        });
        break;
    case isotp::FrameType::Consecutive:
        if (functional || !rx_.add(f))
            break;
        if (rx_.complete())
            onRequest(rx_.take());
        break;
    case isotp::FrameType::FlowControl:
        if (functional || !waitingFc_)
            break;
        if ((f.data[0] & 0x0F) == isotp::Wait) {
            armFlowControlWait();
        } else if ((f.data[0] & 0x0F) == isotp::ContinueToSend) {
            waitingFc_ = false;
            blockSize_ = f.data[1];
            blockLeft_ = blockSize_;
            stminUs_ = isotp::stminUs(f.data[2]);
            uint64_t at = scheduler_.now() + kFrameGapUs;
            if (lastConsecutiveUs_)
                at = std::max(at, *lastConsecutiveUs_ + std::max(stminUs_, kFrameGapUs));
            uint64_t token = ++txToken_;
            scheduler_.at(at, [this, token] {
                if (token == txToken_)
                    sendConsecutive();
            });
        } else { // overflow: the tester cannot take it
            sending_ = waitingFc_ = false;
            ++txToken_;
            startNext();
        }
        break;
    case isotp::FrameType::Invalid:
        break;
    }
}

void EcuCanNode::onRequest(const Bytes& payload) {
    uint64_t now = scheduler_.now();
    for (EcuReply& r : ecu_.handle(payload, now)) {
        Bytes answer = std::move(r.payload);
        scheduler_.at(now + uint64_t(r.atMs) * 1000,
                      [this, a = std::move(answer)]() mutable { queueAnswer(std::move(a)); });
    }
}

void EcuCanNode::queueAnswer(Bytes payload) {
    if (payload.empty())
        return;
    outbox_.push_back(std::move(payload));
    if (!sending_)
        startNext();
}

void EcuCanNode::startNext() {
    while (!outbox_.empty()) {
        Bytes m = std::move(outbox_.front());
        outbox_.pop_front();
        if (m.size() <= 7) {
            send_(isotp::single(responseId_, extended_, m.data(), m.size(), true, kPad));
            continue;
        }
        if (m.size() > isotp::kMaxPayload)
            m.resize(isotp::kMaxPayload);
        tx_ = std::move(m);
        txOffset_ = 6;
        txSeq_ = 1;
        lastConsecutiveUs_.reset();
        sending_ = true;
        send_(isotp::first(responseId_, extended_, tx_));
        armFlowControlWait();
        return;
    }
    sending_ = false;
}

void EcuCanNode::armFlowControlWait() {
    waitingFc_ = true;
    uint64_t token = ++txToken_;
    scheduler_.at(scheduler_.now() + isotp::kNbsUs, [this, token] {
        if (token != txToken_ || !waitingFc_)
            return;
        // N_Bs timeout: the tester never sent flow control; give up.
        waitingFc_ = sending_ = false;
        startNext();
    });
}

void EcuCanNode::sendConsecutive() {
    if (!sending_ || waitingFc_)
        return;
    size_t n = std::min<size_t>(tx_.size() - txOffset_, 7);
    send_(
        isotp::consecutive(responseId_, extended_, txSeq_, tx_.data() + txOffset_, n, true, kPad));
    lastConsecutiveUs_ = scheduler_.now();
    txOffset_ += n;
    txSeq_ = uint8_t((txSeq_ + 1) & 0x0F);
    if (txOffset_ >= tx_.size()) {
        sending_ = false;
        scheduler_.at(scheduler_.now() + kFrameGapUs, [this] {
            if (!sending_)
                startNext();
        });
        return;
    }
    if (blockSize_ != 0 && --blockLeft_ == 0) {
        armFlowControlWait();
        return;
    }
    uint64_t gap = std::max(stminUs_, kFrameGapUs);
    uint64_t token = txToken_;
    scheduler_.at(scheduler_.now() + gap, [this, token] {
        if (token == txToken_)
            sendConsecutive();
    });
}

} // namespace j2534sim
