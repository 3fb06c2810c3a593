/*
 * Tester frames enter at onFrame, which filters them by identifier and hands single or reassembled
 * requests to the Ecu; each answer is then scheduled for its own time. Due answers queue in
 * m_outbox, and startNext sends short ones at once or opens a segmented transfer that moves
 * between armFlowControlWait and sendConsecutive. m_sending keeps this to one transfer at a time.
 * Scheduled callbacks hold a pointer to the node, so it must stay alive and in place while they
 * are pending.
 */
#include "EcuCanNode.h"

#include <algorithm>

namespace j2534sim {

namespace {
constexpr uint8_t kPad = 0x55;        // ISO 15765-4 ECUs pad every frame
constexpr uint64_t kFrameGapUs = 300; // bus time of one frame and turn-around
constexpr uint64_t kFcAnswerUs = 500; // flow control after a first frame
} // namespace

EcuCanNode::EcuCanNode(Ecu& ecu, bool extended, Scheduler& scheduler, Send send)
    : m_ecu(ecu), m_extended(extended), m_scheduler(scheduler), m_send(std::move(send)),
      m_lostLeft(ecu.definition().lostConsecutive) {
    if (m_extended) {
        uint32_t a = m_ecu.address() & 0xFF;
        // Address 0x10 gives response id 0x18DAF110 and physical request id 0x18DA10F1: the two
        // low bytes, target and source, swap places.
        m_responseId = 0x18DAF100 | a;
        m_physicalId = 0x18DA00F1 | (a << 8);
        m_functionalId = 0x18DB33F1;
    } else {
        m_responseId = m_ecu.address();
        // An ECU answering on 0x7E8 is addressed physically on 0x7E0.
        m_physicalId = m_responseId - 8;
        m_functionalId = 0x7DF;
    }
}

void EcuCanNode::onFrame(const CanFrame& f) {
    if (f.extended != m_extended || (f.id != m_physicalId && f.id != m_functionalId))
        return;
    const bool functional = f.id == m_functionalId;
    switch (isotp::typeOf(f)) {
    case isotp::FrameType::Single:
        if (auto p = isotp::singlePayload(f))
            onRequest(*p);
        break;
    case isotp::FrameType::First:
        if (functional || !m_rx.start(f))
            break; // functional requests are single frames only
        // Block size 0 and STmin 0 let the tester send all remaining frames without another flow
        // control.
        m_scheduler.at(m_scheduler.now() + kFcAnswerUs, [this] {
            m_send(isotp::flowControl(m_responseId, m_extended, isotp::ContinueToSend, 0, 0, true));
        });
        break;
    case isotp::FrameType::Consecutive:
        if (functional || !m_rx.add(f))
            break;
        if (m_rx.complete())
            onRequest(m_rx.take());
        break;
    case isotp::FrameType::FlowControl:
        if (functional || !m_waitingFc)
            break;
        if ((f.data[0] & 0x0F) == isotp::Wait) {
            // Each Wait restarts the full timeout.
            armFlowControlWait();
        } else if ((f.data[0] & 0x0F) == isotp::ContinueToSend) {
            m_waitingFc = false;
            m_blockSize = f.data[1];
            m_blockLeft = m_blockSize;
            m_stminUs = isotp::stminUs(f.data[2]);
            uint64_t at = m_scheduler.now() + kFrameGapUs;
            // STmin also holds across a block boundary: with STmin 20 ms, a last frame at 100 ms
            // and flow control at 105 ms, the next frame goes out at 120 ms.
            if (m_lastConsecutiveUs)
                at = std::max(at, *m_lastConsecutiveUs + std::max(m_stminUs, kFrameGapUs));
            // The new token also voids the running flow control timeout.
            uint64_t token = ++m_txToken;
            m_scheduler.at(at, [this, token] {
                if (token == m_txToken)
                    sendConsecutive();
            });
        } else { // overflow: the tester cannot take it
            // Only the current message is dropped; queued answers still go out. Any flow status
            // above 1 ends up here.
            m_sending = m_waitingFc = false;
            ++m_txToken;
            startNext();
        }
        break;
    case isotp::FrameType::Invalid:
        break;
    }
}

void EcuCanNode::onRequest(const Bytes& payload) {
    uint64_t now = m_scheduler.now();
    for (EcuReply& r : m_ecu.handle(payload, now)) {
        Bytes answer = std::move(r.payload);
        // Delays all count from the request, not from the previous answer.
        m_scheduler.at(now + uint64_t(r.atMs) * 1000,
                       [this, a = std::move(answer)]() mutable { queueAnswer(std::move(a)); });
    }
}

void EcuCanNode::queueAnswer(Bytes payload) {
    if (payload.empty())
        return;
    m_outbox.push_back(std::move(payload));
    if (!m_sending)
        startNext();
}

void EcuCanNode::startNext() {
    while (!m_outbox.empty()) {
        Bytes m = std::move(m_outbox.front());
        m_outbox.pop_front();
        // Seven bytes are what fits beside the length byte.
        if (m.size() <= 7) {
            m_send(isotp::single(m_responseId, m_extended, m.data(), m.size(), true, kPad));
            continue;
        }
        // The first frame's length field has 12 bits.
        if (m.size() > isotp::kMaxPayload)
            m.resize(isotp::kMaxPayload);
        m_tx = std::move(m);
        m_txOffset = 6;
        m_txSeq = 1;
        // A positive response id is the request's plus 0x40, so an answer starting with 0x43 looks
        // up service 0x03.
        auto lost = m_lostLeft.find(uint8_t(m_tx[0] - 0x40));
        m_loseNext = lost != m_lostLeft.end() && lost->second > 0;
        if (m_loseNext)
            --lost->second;
        m_lastConsecutiveUs.reset();
        m_sending = true;
        m_send(isotp::first(m_responseId, m_extended, m_tx));
        armFlowControlWait();
        return;
    }
    m_sending = false;
}

void EcuCanNode::armFlowControlWait() {
    m_waitingFc = true;
    uint64_t token = ++m_txToken;
    m_scheduler.at(m_scheduler.now() + isotp::kNbsUs, [this, token] {
        // A later wait, flow control or abort has changed the token, so this timeout no longer
        // applies.
        if (token != m_txToken || !m_waitingFc)
            return;
        // N_Bs timeout: the tester never sent flow control; give up.
        m_waitingFc = m_sending = false;
        startNext();
    });
}

void EcuCanNode::sendConsecutive() {
    if (!m_sending || m_waitingFc)
        return;
    size_t n = std::min<size_t>(m_tx.size() - m_txOffset, 7);
    // A lost frame never reaches the bus; the ones after it carry on.
    if (!m_loseNext)
        m_send(isotp::consecutive(m_responseId, m_extended, m_txSeq, m_tx.data() + m_txOffset, n,
                                  true, kPad));
    // Offset and sequence number advance even for a lost frame, so the tester sees number 2 where
    // it expects 1.
    m_loseNext = false;
    m_lastConsecutiveUs = m_scheduler.now();
    m_txOffset += n;
    m_txSeq = uint8_t((m_txSeq + 1) & 0x0F);
    if (m_txOffset >= m_tx.size()) {
        m_sending = false;
        m_scheduler.at(m_scheduler.now() + kFrameGapUs, [this] {
            // An answer queued during the gap may already have started a transfer.
            if (!m_sending)
                startNext();
        });
        return;
    }
    // Block size 0 means no further flow control; with 2, every second frame is followed by a wait
    // unless the message has ended.
    if (m_blockSize != 0 && --m_blockLeft == 0) {
        armFlowControlWait();
        return;
    }
    uint64_t gap = std::max(m_stminUs, kFrameGapUs);
    uint64_t token = m_txToken;
    m_scheduler.at(m_scheduler.now() + gap, [this, token] {
        if (token == m_txToken)
            sendConsecutive();
    });
}

} // namespace j2534sim
