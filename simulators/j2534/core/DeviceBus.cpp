// The device's side of the buses: transmitting messages as CAN frames,
// ISO 15765-2 segments or serial bytes, and turning what the ECUs send into
// received J2534 messages through the channel's filters.
#include "Device.h"

#include <algorithm>
#include <cstring>

namespace j2534sim {

namespace {
// Both delays count on the scheduler's microsecond clock, like every other time in these methods.
constexpr uint64_t kFcDelayUs = 500; // device answers a first frame with flow control
// Lower bound on the spacing of consecutive frames, and the pause between a received flow control
// and the first of them. A separation time of 0 from the peer therefore still gives 300 us between
// frames.
constexpr uint64_t kFrameGapUs = 300;

// CAN and ISO15765 share the default branch, since both run on the CAN bus; an id that no case
// lists lands there too.
VehicleBus busOf(uint32_t protocol) {
    switch (protocol) {
    case J1850VPW:
        return VehicleBus::J1850Vpw;
    case J1850PWM:
        return VehicleBus::J1850Pwm;
    case ISO9141:
        return VehicleBus::Iso9141;
    case ISO14230:
        return VehicleBus::Iso14230;
    default:
        return VehicleBus::Can;
    }
}

// Both K-line protocols use the same line, so an ISO9141 channel also hears ISO14230 traffic and
// the other way round. Any other channel hears its own bus only.
bool hears(uint32_t protocol, VehicleBus bus) {
    VehicleBus mine = busOf(protocol);
    bool kline = [](VehicleBus b) {
        return b == VehicleBus::Iso9141 || b == VehicleBus::Iso14230;
    }(mine);
    if (kline)
        return bus == VehicleBus::Iso9141 || bus == VehicleBus::Iso14230;
    return mine == bus;
}

// Big-endian, the order getBe32 reads back: id 0x7E8 becomes 00 00 07 E8.
void putId(PASSTHRU_MSG& m, uint32_t id) {
    m.Data[0] = uint8_t(id >> 24);
    m.Data[1] = uint8_t(id >> 16);
    m.Data[2] = uint8_t(id >> 8);
    m.Data[3] = uint8_t(id);
}

// Clears only the fields ahead of Data, which relies on Data being the last member. The payload
// stays uninitialised, so the caller must write every byte it then counts in DataSize.
PASSTHRU_MSG blankMsg(uint32_t protocol) {
    PASSTHRU_MSG m;
    std::memset(&m, 0, sizeof m - sizeof m.Data);
    m.ProtocolID = protocol;
    return m;
}

// Sum modulo 256, as the K-line protocols use it: C1 33 F1 81 adds up to 0x266, so the result is
// 0x66.
uint8_t checksum(const uint8_t* p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return uint8_t(sum);
}
} // namespace

// Checks run from the general to the specific, and the first failure sets both the code and the
// text in why; on success why is left alone. The order matters: the size check must come before
// the flow control check, which subtracts the id size from DataSize.
long Device::validateTx(const Channel& ch, const PASSTHRU_MSG& m, std::string& why) const {
    if (m.ProtocolID != ch.protocol()) {
        why = "Message protocol id differs from the channel's";
        return ERR_MSG_PROTOCOL_ID;
    }
    uint32_t min = 1, max = 12;
    const uint32_t idSize = (m.TxFlags & ISO15765_ADDR_TYPE) ? 5 : 4;
    switch (ch.protocol()) {
    case CAN:
        min = 4;
        max = 12;
        break;
    case ISO15765:
        min = idSize + 1;
        max = idSize + uint32_t(isotp::kMaxPayload);
        break;
    case J1850VPW:
        min = 3;
        max = J2534_MAX_DATA_SIZE;
        break;
    case J1850PWM:
        min = 3;
        max = 12;
        break;
    default: // K-line
        min = 3;
        max = 260;
        break;
    }
    // Both ends are inclusive. With a four-byte id an ISO15765 message needs at least 5 bytes, so
    // an id without payload is refused, while raw CAN accepts the id alone as a frame with no
    // data.
    if (m.DataSize < min || m.DataSize > max) {
        why = "Message DataSize " + std::to_string(m.DataSize) + " outside " + std::to_string(min) +
              " to " + std::to_string(max);
        return ERR_INVALID_MSG;
    }
    if (ch.isCanFamily() && !ch.accepts29Bit((m.TxFlags & CAN_29BIT_ID) != 0)) {
        why = "CAN_29BIT_ID in TxFlags differs from the channel's identifiers";
        return ERR_INVALID_MSG;
    }
    // Up to 7 payload bytes fit a single frame and need no flow control. With a four-byte id,
    // DataSize 11 passes without a filter and 12 requires one.
    if (ch.protocol() == ISO15765 && m.DataSize - idSize > 7 &&
        !ch.flowFilterForTransmit(getBe32(m.Data))) {
        why = "No flow control filter for this transmit id";
        return ERR_NO_FLOW_CONTROL;
    }
    return STATUS_NOERROR;
}

// Builds the loopback copy of a sent message. TX_MSG_TYPE sets it apart from received traffic, and
// of the transmit flags only the 29-bit one carries over. The microsecond time is narrowed to
// J2534_ULONG, so where that is 32 bits wide it wraps after about 71.6 minutes.
PASSTHRU_MSG Device::echoOf(const PASSTHRU_MSG& m, uint64_t timeUs) const {
    PASSTHRU_MSG e = m;
    e.RxStatus = TX_MSG_TYPE | (m.TxFlags & CAN_29BIT_ID);
    e.Timestamp = J2534_ULONG(timeUs);
    e.ExtraDataIndex = m.DataSize;
    return e;
}

// Sequence 0 marks a message that no write is tracking, such as a periodic one. Taking the maximum
// keeps writesDone from going backwards when messages end out of order: after 5, a late 4 leaves
// it at 5.
void Device::finishWrite(Channel& ch, uint64_t sequence) {
    if (sequence)
        ch.writesDone = std::max(ch.writesDone, sequence);
}

// Expects a message whose size validateTx accepts, because the transmit paths subtract the four id
// bytes from DataSize without testing it again.
void Device::transmit(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence) {
    if (ch.isCanFamily())
        transmitCan(ch, m, sequence);
    else
        transmitSerial(ch, m, sequence);
}

void Device::transmitCan(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence) {
    const uint64_t now = m_scheduler->now();
    const bool ext = (m.TxFlags & CAN_29BIT_ID) != 0;
    const uint32_t id = getBe32(m.Data);
    // A raw CAN message is one frame and is finished at once. The data length is what follows the
    // id, so DataSize 12 gives a dlc of 8.
    if (ch.protocol() == CAN) {
        CanFrame f;
        f.id = id;
        f.extended = ext;
        f.dlc = uint8_t(m.DataSize - 4);
        std::memcpy(f.data, m.Data + 4, f.dlc);
        m_vehicle->testerFrame(f, ch.baud());
        if (ch.loopback())
            ch.push(echoOf(m, now));
        finishWrite(ch, sequence);
        return;
    }
    const bool pad = (m.TxFlags & ISO15765_FRAME_PAD) != 0;
    Bytes payload(m.Data + 4, m.Data + m.DataSize);
    // A short payload skips the transfer queue and completes immediately, even while a segmented
    // message is still under way on the same channel.
    if (payload.size() <= 7) {
        m_vehicle->testerFrame(isotp::single(id, ext, payload.data(), payload.size(), pad, 0x00),
                               ch.baud());
        if (ch.loopback())
            ch.push(echoOf(m, now));
        finishWrite(ch, sequence);
        return;
    }
    // The filter's pattern is the id the peer answers from, so only flow control from that id will
    // move this transfer on. The value is copied, which keeps the transfer independent of later
    // filter changes.
    const Filter* fc = ch.flowFilterForTransmit(id);
    IsoTpTransmit t;
    t.payload = std::move(payload);
    t.id = id;
    t.extended = ext;
    t.pad = pad;
    t.flowControlFrom = fc ? getBe32(fc->pattern.data()) : 0;
    t.sequence = sequence;
    t.echo = m;
    ch.isoTpTx.push_back(std::move(t));
    // Only the front of the queue is ever on the bus. A size of 1 means nothing was running, so
    // this transfer starts now; otherwise it starts when the one ahead of it completes, times out
    // or is refused.
    if (ch.isoTpTx.size() == 1)
        startIsoTpTransmit(ch.id());
}

// Sends the first frame of the front transfer and then waits for flow control. It is also called
// after each removal from the queue, so an empty queue is a normal case here.
void Device::startIsoTpTransmit(uint32_t channelId) {
    Channel* ch = channel(channelId);
    if (!ch || ch->isoTpTx.empty())
        return;
    IsoTpTransmit& t = ch->isoTpTx.front();
    // The first frame carries 6 payload bytes and counts as number 0, so consecutive frames begin
    // at offset 6 with number 1. A 20-byte payload goes out as 6 + 7 + 7.
    t.offset = 6;
    t.seq = 1;
    m_vehicle->testerFrame(isotp::first(t.id, t.extended, t.payload), ch->baud());
    armIsoTpTxTimeout(channelId);
}

// Called after a first frame, after a Wait and after each full block; the queue must not be empty.
// Raising the token makes every callback scheduled earlier for this transfer stale, which stands
// in for cancelling it.
void Device::armIsoTpTxTimeout(uint32_t channelId) {
    Channel* ch = channel(channelId);
    IsoTpTransmit& t = ch->isoTpTx.front();
    t.waitingFc = true;
    uint64_t token = ++t.token;
    uint64_t seq = t.sequence;
    m_scheduler->at(m_scheduler->now() + isotp::kNbsUs, [this, channelId, token, seq] {
        Channel* c = channel(channelId);
        // By the time this fires the transfer may be gone or further along. The sequence ties the
        // timer to its message and the token to this particular wait; a mismatch in either means
        // the wait is over.
        if (!c || c->isoTpTx.empty() || c->isoTpTx.front().sequence != seq ||
            c->isoTpTx.front().token != token)
            return;
        // No flow control from the peer: the message is given up.
        c->isoTpTx.pop_front();
        // An abandoned message also counts as done, so writesDone moves on and the next transfer
        // gets its turn.
        finishWrite(*c, seq);
        startIsoTpTransmit(channelId);
    });
}

// Sends one frame and schedules itself for the next under the same token, until the payload or the
// block ends. A token that has changed in the meantime breaks the chain.
void Device::sendIsoTpConsecutive(uint32_t channelId, uint64_t token) {
    Channel* ch = channel(channelId);
    if (!ch || ch->isoTpTx.empty() || ch->isoTpTx.front().token != token)
        return;
    IsoTpTransmit& t = ch->isoTpTx.front();
    size_t n = std::min<size_t>(t.payload.size() - t.offset, 7);
    m_vehicle->testerFrame(
        isotp::consecutive(t.id, t.extended, t.seq, t.payload.data() + t.offset, n, t.pad, 0x00),
        ch->baud());
    t.offset += n;
    // The sequence number has four bits, so 15 is followed by 0.
    t.seq = uint8_t((t.seq + 1) & 0x0F);
    if (t.offset >= t.payload.size()) {
        // The echo appears only once the last segment is out. It must be pushed, and the sequence
        // copied, before pop_front destroys the transfer that t refers to.
        if (ch->loopback())
            ch->push(echoOf(t.echo, m_scheduler->now()));
        uint64_t seq = t.sequence;
        ch->isoTpTx.pop_front();
        finishWrite(*ch, seq);
        startIsoTpTransmit(channelId);
        return;
    }
    // A block size of 0 means the peer wants no further flow control, and the short circuit then
    // leaves blockLeft alone. With 2, the count falls to 1 and then 0, and after the second frame
    // the sender waits again.
    if (t.blockSize != 0 && --t.blockLeft == 0) {
        armIsoTpTxTimeout(channelId);
        return;
    }
    m_scheduler->at(m_scheduler->now() + std::max(t.stminUs, kFrameGapUs),
                    [this, channelId, token] { sendIsoTpConsecutive(channelId, token); });
}

// Works out when the message starts and leaves the wire, reserves that time through txFreeAt, and
// lets one event at its end do everything visible: ECU delivery, echo and completion. Messages
// written in quick succession thus line up one behind the other.
void Device::transmitSerial(Channel& ch, const PASSTHRU_MSG& m, uint64_t sequence) {
    const uint64_t now = m_scheduler->now();
    const VehicleBus bus = busOf(ch.protocol());
    const bool kline = ch.isKline();
    const bool rawChecksum = kline && (ch.flags() & ISO9141_NO_CHECKSUM);
    uint64_t start = std::max(now, ch.txFreeAt);
    uint64_t byteUs = Vehicle::byteTimeUs(bus, ch.baud());
    if (kline) {
        // P3_MIN and P4_MIN count in half milliseconds, hence the factor 500. A P3_MIN of 110
        // keeps the line idle for 55 ms after the last ECU message, and a P4_MIN of 10 adds 5 ms
        // to every byte.
        start = std::max(start, ch.lastRxEnd + uint64_t(ch.config(P3_MIN)) * 500);
        byteUs += uint64_t(ch.config(P4_MIN)) * 500;
    }
    // With ISO9141_NO_CHECKSUM the checksum is already part of DataSize; otherwise one more byte
    // is on the wire. Five data bytes take six byte times without the flag and five with it.
    size_t wireBytes = m.DataSize + (rawChecksum ? 0 : 1); // checksum or CRC
    uint64_t end = start + wireBytes * byteUs;
    ch.txFreeAt = end;
    Bytes bytes(m.Data, m.Data + m.DataSize);
    if (rawChecksum) {
        // The application framed it: only a correct checksum reaches the ECUs.
        if (bytes.size() < 2 || checksum(bytes.data(), bytes.size() - 1) != bytes.back())
            bytes.clear();
        else
            bytes.pop_back();
    }
    PASSTHRU_MSG copy = m;
    uint32_t channelId = ch.id();
    // A scheduled event stays scheduled, so the token links it to its queue entry. When
    // dropQueuedSerial removes the entry, the event finds no match and does nothing.
    const uint64_t token = ch.nextSerialToken++;
    ch.serialTx.push_back(SerialTransmit{token, start, end});
    // The lambda captures the channel's id instead of a reference, because the channel can be
    // disconnected before the message ends. The message is captured by value for the same reason.
    m_scheduler->at(end, [this, channelId, bus, bytes, copy, end, sequence, token] {
        Channel* c = channel(channelId);
        if (!c)
            return;
        auto queued = std::find_if(c->serialTx.begin(), c->serialTx.end(),
                                   [token](const SerialTransmit& t) { return t.token == token; });
        if (queued == c->serialTx.end())
            return; // taken back from the transmit buffer before it went out
        c->serialTx.erase(queued);
        // Bytes were emptied when the application's checksum was wrong. The message still took its
        // time on the wire, so it is echoed and completed, but no ECU gets to see it.
        if (!bytes.empty())
            m_vehicle->testerMessage(bus, c->baud(), bytes, end);
        if (c->loopback())
            c->push(echoOf(copy, end));
        finishWrite(*c, sequence);
    });
}

// A chain of single events that ends when the message or its channel has been removed. The next
// time is counted from atUs and not from the current time, so late handling adds no drift:
// 1,000,000 us with a 100 ms interval is followed by 1,100,000.
void Device::schedulePeriodic(uint32_t channelId, uint32_t msgId, uint64_t atUs) {
    m_scheduler->at(atUs, [this, channelId, msgId, atUs] {
        Channel* ch = channel(channelId);
        if (!ch)
            return;
        auto it = ch->periodic.find(msgId);
        if (it == ch->periodic.end())
            return;
        PASSTHRU_MSG m = it->second.msg;
        uint64_t next = atUs + uint64_t(it->second.intervalMs) * 1000;
        transmit(*ch, m, 0);
        schedulePeriodic(channelId, msgId, next);
    });
}

// The message comes by value, so a receive fault alters this copy only. ExtraDataIndex is set
// first and keeps the true length even when the fault then overrides DataSize.
void Device::deliver(Channel& ch, PASSTHRU_MSG m, uint32_t ecuKey, uint8_t responseSid) {
    m.ExtraDataIndex = m.DataSize;
    if (const ReceiveFault* f = m_vehicle->receiveFault(ecuKey, responseSid)) {
        if (f->dataSize)
            m.DataSize = *f->dataSize;
        if (f->protocolId)
            m.ProtocolID = *f->protocolId;
    }
    ch.push(m);
}

// Offers one ECU frame to every channel that could see it. A channel at another baud rate or
// identifier width receives nothing, and several matching channels each get their own copy.
void Device::onEcuFrame(const CanFrame& f) {
    const uint32_t vehicleBaud = m_vehicle->scenario().baud;
    for (auto& [id, chp] : m_channels) {
        Channel& ch = *chp;
        if (!ch.isCanFamily() || ch.baud() != vehicleBaud || !ch.accepts29Bit(f.extended))
            continue;
        if (ch.protocol() == ISO15765) {
            onIsoTpFrame(ch, f);
            continue;
        }
        PASSTHRU_MSG m = blankMsg(CAN);
        m.RxStatus = f.extended ? CAN_29BIT_ID : 0;
        m.Timestamp = J2534_ULONG(m_scheduler->now());
        putId(m, f.id);
        std::memcpy(m.Data + 4, f.data, f.dlc);
        m.DataSize = 4u + f.dlc;
        // In a single frame byte 0 holds the length and byte 1 the service, so 06 41 00 and so on
        // looks up faults for response 0x41.
        if (ch.passes(m.Data, m.DataSize))
            deliver(ch, m, f.id, f.dlc > 1 ? f.data[1] : 0);
    }
}

// Serves three cases: a new first frame replacing an unfinished message, a consecutive frame that
// was rejected, and an expired N_Cr wait. The missing START_OF_MESSAGE flag tells this id-only
// message from the one pushed at the first frame.
void Device::failIsoTpReception(Channel& ch, uint32_t rxId, bool extended) {
    // The reader saw the first frame: it learns that the message ended without
    // data, as a message of the ECU's id alone, instead of waiting for it.
    ch.isoTpRx.erase(rxId);
    PASSTHRU_MSG m = blankMsg(ISO15765);
    m.RxStatus = extended ? CAN_29BIT_ID : 0;
    m.Timestamp = J2534_ULONG(m_scheduler->now());
    putId(m, rxId);
    m.DataSize = 4;
    ch.push(m);
}

// Flow control frames drive the transmit queue, the other types feed reception. Cases that return
// are finished; those that break share the tail, which sends flow control and arms the timeout. A
// case may break only while isoTpRx holds an entry for this id, since the tail's operator[] would
// otherwise create an empty one.
void Device::onIsoTpFrame(Channel& ch, const CanFrame& f) {
    const uint64_t now = m_scheduler->now();
    const uint32_t ext = f.extended ? CAN_29BIT_ID : 0;
    switch (isotp::typeOf(f)) {
    case isotp::FrameType::FlowControl: {
        if (ch.isoTpTx.empty())
            return;
        IsoTpTransmit& t = ch.isoTpTx.front();
        // Flow control counts only while the front transfer waits for it and only from the
        // expected id, so stray or repeated frames change nothing.
        if (!t.waitingFc || f.id != t.flowControlFrom)
            return;
        uint8_t fs = f.data[0] & 0x0F;
        if (fs == isotp::Wait) {
            armIsoTpTxTimeout(ch.id());
        } else if (fs == isotp::ContinueToSend) {
            // A configured value of 0xFFFF means that the peer's own block size or separation time
            // applies; any other value overrides what the frame says.
            uint32_t bsTx = ch.config(BS_TX), stTx = ch.config(STMIN_TX);
            t.blockSize = bsTx != 0xFFFF ? uint8_t(bsTx) : f.data[1];
            t.blockLeft = t.blockSize;
            t.stminUs = isotp::stminUs(stTx != 0xFFFF ? uint8_t(stTx) : f.data[2]);
            t.waitingFc = false;
            // The new token disables the pending N_Bs timeout and at the same time identifies the
            // chain of consecutive frames that begins here.
            uint64_t token = ++t.token;
            uint32_t cid = ch.id();
            m_scheduler->at(now + kFrameGapUs,
                            [this, cid, token] { sendIsoTpConsecutive(cid, token); });
        } else { // overflow: the peer refuses
            uint64_t seq = t.sequence;
            ch.isoTpTx.pop_front();
            finishWrite(ch, seq);
            startIsoTpTransmit(ch.id());
        }
        return;
    }
    case isotp::FrameType::Single: {
        auto payload = isotp::singlePayload(f);
        if (!payload)
            return;
        PASSTHRU_MSG m = blankMsg(ISO15765);
        m.RxStatus = ext;
        m.Timestamp = J2534_ULONG(now);
        putId(m, f.id);
        std::copy(payload->begin(), payload->end(), m.Data + 4);
        m.DataSize = J2534_ULONG(4 + payload->size());
        if (ch.passes(m.Data, m.DataSize))
            deliver(ch, m, f.id, (*payload)[0]);
        return;
    }
    case isotp::FrameType::First: {
        const Filter* filter = ch.flowFilterFor(f.id);
        if (!filter)
            return; // nobody to send flow control: the ECU's transfer times out
        if (ch.isoTpRx.count(f.id))
            failIsoTpReception(ch, f.id, f.extended); // a new message replaces it
        IsoTpReception& r = ch.isoTpRx[f.id];
        // The lookup above has already created the entry, so a first frame that cannot be started
        // must remove it again.
        if (!r.rx.start(f)) {
            ch.isoTpRx.erase(f.id);
            return;
        }
        // Everything needed for later flow control is copied out of the filter, so the reception
        // no longer depends on it.
        r.flowId = getBe32(filter->flow.data());
        r.extended = (filter->flowTxFlags & CAN_29BIT_ID) != 0;
        r.pad = (filter->flowTxFlags & ISO15765_FRAME_PAD) != 0;
        PASSTHRU_MSG som = blankMsg(ISO15765);
        som.RxStatus = START_OF_MESSAGE | ext;
        som.Timestamp = J2534_ULONG(now);
        putId(som, f.id);
        som.DataSize = 4;
        ch.push(som);
        break;
    }
    case isotp::FrameType::Consecutive: {
        auto it = ch.isoTpRx.find(f.id);
        if (it == ch.isoTpRx.end())
            return;
        IsoTpReception& r = it->second;
        if (!r.rx.add(f)) {
            failIsoTpReception(ch, f.id, f.extended);
            return;
        }
        if (r.rx.complete()) {
            // The payload is taken before the erase, because r refers to the entry being erased.
            // Returning here also keeps the finished message from triggering flow control or
            // another timeout.
            Bytes payload = r.rx.take();
            ch.isoTpRx.erase(it);
            PASSTHRU_MSG m = blankMsg(ISO15765);
            m.RxStatus = ext;
            m.Timestamp = J2534_ULONG(now);
            putId(m, f.id);
            std::copy(payload.begin(), payload.end(), m.Data + 4);
            m.DataSize = J2534_ULONG(4 + payload.size());
            deliver(ch, m, f.id, payload[0]);
            return;
        }
        // With a block size of 8, the eighth frame resets framesInBlock to 0, and that zero is
        // what tells the tail to send the next flow control. A block size of 0 leaves the first
        // flow control as the only one.
        uint32_t bs = ch.config(ISO15765_BS);
        if (bs == 0 || r.rx.framesInBlock < bs)
            break; // re-arm the N_Cr wait below
        r.rx.framesInBlock = 0;
        break;
    }
    case isotp::FrameType::Invalid:
        return;
    }
    // A flow control is due after a first frame and after each full block.
    IsoTpReception& r = ch.isoTpRx[f.id];
    bool sendFc = isotp::typeOf(f) == isotp::FrameType::First ||
                  (ch.config(ISO15765_BS) != 0 && r.rx.framesInBlock == 0);
    uint32_t cid = ch.id();
    uint32_t rxId = f.id;
    if (sendFc) {
        // The frame and baud rate are fixed now, so the delayed send does not need the channel to
        // exist any more.
        CanFrame fc = isotp::flowControl(r.flowId, r.extended, isotp::ContinueToSend,
                                         uint8_t(ch.config(ISO15765_BS)),
                                         uint8_t(ch.config(ISO15765_STMIN)), r.pad);
        uint32_t baud = ch.baud();
        m_scheduler->at(now + kFcDelayUs, [this, fc, baud] {
            if (m_vehicle)
                m_vehicle->testerFrame(fc, baud);
        });
    }
    // Tokens come from a counter of the channel, not of the reception. A timer left over from an
    // erased reception therefore cannot match a newer one under the same id.
    const uint64_t token = r.token = ++ch.isoTpRxTokens;
    const bool extended = f.extended;
    m_scheduler->at(now + isotp::kNcrUs, [this, cid, rxId, token, extended] {
        Channel* c = channel(cid);
        if (!c)
            return;
        auto it = c->isoTpRx.find(rxId);
        if (it != c->isoTpRx.end() && it->second.token == token)
            failIsoTpReception(*c, rxId, extended); // N_Cr expired
    });
}

void Device::onEcuMessage(const BusMessage& bm) {
    const uint32_t vehicleBaud = m_vehicle->scenario().baud;
    for (auto& [id, chp] : m_channels) {
        Channel& ch = *chp;
        if (ch.isCanFamily() || !hears(ch.protocol(), bm.bus) || ch.baud() != vehicleBaud)
            continue;
        // Noted before the filters are applied, because the P3 idle time in transmitSerial depends
        // on the traffic on the line, whether or not the application receives it.
        if (ch.isKline())
            ch.lastRxEnd = bm.endUs;
        PASSTHRU_MSG m = blankMsg(ch.protocol());
        m.Timestamp = J2534_ULONG(bm.endUs);
        // One byte of Data stays free for the checksum that may be appended below.
        size_t n = std::min<size_t>(bm.bytes.size(), J2534_MAX_DATA_SIZE - 1);
        std::memcpy(m.Data, bm.bytes.data(), n);
        m.DataSize = J2534_ULONG(n);
        if (ch.isKline() && (ch.flags() & ISO9141_NO_CHECKSUM))
            m.Data[m.DataSize++] = checksum(m.Data, n); // the application checks it
        if (!ch.passes(m.Data, m.DataSize))
            continue;
        // When the low six bits of the ISO 14230 format byte are 0, the length has a byte of its
        // own and the service moves from index 3 to 4: 83 F1 11 41 has it at 3, 80 F1 11 03 41 at
        // 4. The sender's address is at index 2 in both and serves as the fault key.
        size_t sidAt = (bm.bus == VehicleBus::Iso14230 && (bm.bytes[0] & 0x3F) == 0) ? 4 : 3;
        uint8_t sid = bm.bytes.size() > sidAt ? bm.bytes[sidAt] : 0;
        deliver(ch, m, bm.bytes.size() > 2 ? bm.bytes[2] : 0, sid);
    }
}

} // namespace j2534sim
