/*
 * Carries tester traffic to the simulated ECUs and their answers back, on one path for CAN and
 * another for K-line and J1850. CAN frames go to one node per ECU, which answers through
 * onEcuFrame. Serial messages are checked and stripped of their header, and the replies are queued
 * in the scheduler and reach onEcuMessage when their last byte is out. Both paths ask admitRequest
 * whether a drop fault loses the request. On K-line an init must succeed first, and the session it
 * opens lapses unless messages keep extending it.
 */
#include "Vehicle.h"

#include "EcuCanNode.h"

#include <algorithm>

namespace j2534sim {

namespace {
constexpr uint64_t kMs = 1000;
constexpr uint64_t kP3MaxUs = 5000 * kMs;  // K-line session ends after this idle time
constexpr uint32_t kKlineP2MinMs = 25;     // ECU answers no sooner on K-line
constexpr uint64_t kKlineGapUs = 25 * kMs; // between two ECU messages on K-line
constexpr uint64_t kJ1850GapUs = 300;      // inter-frame separation on J1850
constexpr uint32_t kFiveBaudInitMs = 2400; // address at 5 baud, sync, key bytes
constexpr uint32_t kFiveBaudFailMs = 2300; // address sent, W1 expired
constexpr uint32_t kFastInitMs = 100;      // wake-up pattern and StartCommunication
constexpr uint8_t kObdAddress = 0x33;

bool isKline(VehicleBus b) {
    return b == VehicleBus::Iso9141 || b == VehicleBus::Iso14230;
}
// ISO 9141 and ISO 14230 share the K-line, so a channel opened for one still reaches a vehicle of
// the other. The header is then judged by the vehicle's bus.
bool samePhysical(VehicleBus a, VehicleBus b) {
    return a == b || (isKline(a) && isKline(b));
}
} // namespace

Vehicle::Vehicle(const Scenario& scenario, Scheduler& scheduler)
    : m_scenario(scenario), m_scheduler(scheduler) {
    const bool can = m_scenario.bus == VehicleBus::Can;
    for (const EcuDefinition& d : m_scenario.ecus) {
        m_ecus.push_back(std::make_unique<Ecu>(d, can));
        // onCodesCleared is looked up when the event fires, so it may be set after construction.
        // The captured this means the Vehicle must stay at its address.
        m_ecus.back()->onCleared = [this] {
            if (onCodesCleared)
                onCodesCleared();
        };
    }
    buildCanNodes();
}

void Vehicle::buildCanNodes() {
    m_canNodes.clear();
    if (m_scenario.bus != VehicleBus::Can)
        return;
    for (auto& e : m_ecus)
        m_canNodes.push_back(std::make_unique<EcuCanNode>(*e, m_scenario.can29Bit, m_scheduler,
                                                          [this](const CanFrame& f) {
                                                              if (canReach() && onEcuFrame)
                                                                  onEcuFrame(f);
                                                          }));
}

// The Ecu objects and the request counters are kept, so cleared codes survive and drop faults go
// on counting. Replies already in the scheduler are not withdrawn.
void Vehicle::resetBus() {
    buildCanNodes();
    m_klineInitialised = false;
    m_klineSessionUntil = 0;
    m_busFreeAt = 0;
}

std::vector<uint32_t> Vehicle::clearedEcus() const {
    std::vector<uint32_t> out;
    for (const auto& e : m_ecus)
        if (e->codesCleared())
            out.push_back(e->address());
    return out;
}

// Takes the addresses clearedEcus returns; those that match no ECU are ignored.
void Vehicle::applyCleared(const std::vector<uint32_t>& addresses) {
    for (auto& e : m_ecus)
        if (std::find(addresses.begin(), addresses.end(), e->address()) != addresses.end())
            e->clearCodes();
}

Vehicle::~Vehicle() = default;

// Each request raises m_requests, even one lost by its content, so such losses also move the
// window of the general drop. A null content means the bytes are not known, and the request is
// only counted.
bool Vehicle::admitRequest(const Bytes* content) {
    ++m_requests;
    if (content) {
        bool lost = false;
        for (size_t i = 0; i < m_scenario.requestDrops.size(); ++i) {
            const RequestDropFault& f = m_scenario.requestDrops[i];
            if (*content != f.request)
                continue;
            const uint32_t n = ++m_requestDropsSeen[i]; // this one's number, from 1
            // With after 1 and times 2 the first match passes, the second and third are lost and
            // the fourth passes. A times of 0 loses all from the second on. The loop does not stop
            // at a loss, so each fault keeps its own count.
            if (n > f.after && (f.times == 0 || n - f.after <= f.times))
                lost = true;
        }
        if (lost)
            return false;
    }
    if (!m_scenario.drop)
        return true;
    const DropFault& d = *m_scenario.drop;
    return m_requests <= d.afterRequests || m_requests > d.afterRequests + d.forRequests;
}

void Vehicle::testerFrame(const CanFrame& frame, uint32_t baud) {
    if (m_scenario.bus != VehicleBus::Can || baud != m_scenario.baud || !canReach())
        return;
    if (frame.extended != m_scenario.can29Bit)
        return;
    isotp::FrameType t = isotp::typeOf(frame);
    bool addressed = false;
    for (auto& n : m_canNodes) {
        // The id on which this ECU is addressed alone: response id 7E8 gives 7E0, and the 29-bit
        // address 10 gives 18DA10F1.
        uint32_t phys = m_scenario.can29Bit ? (0x18DA00F1 | ((n->responseId() & 0xFF) << 8))
                                            : n->responseId() - 8;
        if (frame.id == phys)
            addressed = true;
    }
    uint32_t functional = m_scenario.can29Bit ? 0x18DB33F1 : 0x7DF;
    if (frame.id == functional)
        addressed = true;
    // Only these two frame types begin a request. Consecutive and flow control frames belong to a
    // transfer already under way and must not be counted.
    if (addressed && (t == isotp::FrameType::Single || t == isotp::FrameType::First)) {
        // A request of one frame is known by its content; a segmented one
        // only counts.
        const std::optional<Bytes> content = isotp::singlePayload(frame);
        if (!admitRequest(content ? &*content : nullptr))
            return;
    }
    // Every node sees the frame, whatever its id; telling whether it is meant for that ECU is left
    // to onFrame.
    for (auto& n : m_canNodes)
        n->onFrame(frame);
}

uint64_t Vehicle::byteTimeUs(VehicleBus bus, uint32_t baud) {
    if (baud == 0)
        return 1000;
    // J1850 VPW averages about 2 bit times per byte bit; the others send
    // 10 bits (start, 8 data, stop) per byte.
    uint64_t bits = bus == VehicleBus::J1850Vpw ? 16 : bus == VehicleBus::J1850Pwm ? 8 : 10;
    // Rounded down: 10 bits at 10400 baud give 961 us.
    return bits * 1000000 / baud;
}

bool Vehicle::klineSessionOpen(uint64_t t) const {
    return m_klineInitialised && t <= m_klineSessionUntil;
}

// b is the message without its checksum, and endUs is when its last byte was sent. The minimum of
// four bytes makes the header reads below valid. Whatever the ECUs would not hear is ignored
// silently, as on a real bus.
void Vehicle::testerMessage(VehicleBus bus, uint32_t baud, const Bytes& b, uint64_t endUs) {
    if (!canReach() || !samePhysical(bus, m_scenario.bus) || baud != m_scenario.baud ||
        b.size() < 4)
        return;
    bool functional = true;
    uint8_t target = 0;
    size_t header = 3;
    switch (m_scenario.bus) {
    case VehicleBus::Iso9141:
    case VehicleBus::J1850Vpw:
        if (b[0] != 0x68 || b[1] != 0x6A)
            return;
        break;
    case VehicleBus::J1850Pwm:
        if (b[0] != 0x61 || b[1] != 0x6A)
            return;
        break;
    case VehicleBus::Iso14230: {
        uint8_t fmt = b[0];
        if ((fmt & 0x80) == 0)
            return; // no address information
        // The top two bits give the addressing, 11 functional and 10 physical, and the low six the
        // length, where 0 moves it to a fourth header byte. C2 33 F1 01 0C is functional with two
        // data bytes after a header of three.
        functional = (fmt & 0xC0) == 0xC0;
        target = b[1];
        size_t len = fmt & 0x3F;
        if (len == 0) {
            len = b[3];
            header = 4;
        }
        if (b.size() != header + len || (functional && target != kObdAddress))
            return;
        break;
    }
    case VehicleBus::Can:
        return;
    }
    if (isKline(m_scenario.bus)) {
        if (!klineSessionOpen(endUs)) {
            m_klineInitialised = false;
            return; // no init, or P3 max passed: the ECUs no longer listen
        }
        // Extended before the drop check, so a request lost to a fault still keeps the session
        // alive.
        m_klineSessionUntil = endUs + kP3MaxUs;
    }
    Bytes request(b.begin() + header, b.end());
    if (!admitRequest(&request))
        return;
    answerSerial(request, functional, target, endUs);
}

void Vehicle::answerSerial(const Bytes& request, bool functional, uint8_t target, uint64_t endUs) {
    const bool kline = isKline(m_scenario.bus);
    const uint64_t byteUs = byteTimeUs(m_scenario.bus, m_scenario.baud);
    for (auto& e : m_ecus) {
        uint8_t src = uint8_t(e->address());
        if (!functional && src != target)
            continue;
        for (EcuReply& r : e->handle(request, endUs)) {
            Bytes m;
            switch (m_scenario.bus) {
            case VehicleBus::Iso9141:
            case VehicleBus::J1850Vpw:
                m = {0x48, 0x6B, src};
                break;
            case VehicleBus::J1850Pwm:
                m = {0x41, 0x6B, src};
                break;
            case VehicleBus::Iso14230:
                // Six bits hold a length up to 63. A payload of 100 bytes gets the header 80 F1,
                // the source and 64 hex.
                if (r.payload.size() <= 63)
                    m = {uint8_t(0x80 | r.payload.size()), 0xF1, src};
                else
                    m = {0x80, 0xF1, src, uint8_t(r.payload.size())};
                break;
            case VehicleBus::Can:
                break;
            }
            m.insert(m.end(), r.payload.begin(), r.payload.end());
            uint32_t atMs = kline ? std::max(r.atMs, kKlineP2MinMs) : r.atMs;
            uint64_t start = endUs + atMs * kMs;
            uint64_t gap = kline ? kKlineGapUs : kJ1850GapUs;
            // An earlier reply still holds the bus, so this one waits for its end plus the gap. On
            // K-line at 10400 baud a 9-byte message starting at 25000 us ends at 34610, and the
            // next starts at 59610 at the earliest.
            if (m_busFreeAt > endUs)
                start = std::max(start, m_busFreeAt + gap);
            uint64_t end = start + (m.size() + 1) * byteUs; // + checksum / CRC
            m_busFreeAt = end;
            BusMessage msg{m_scenario.bus, std::move(m), start, end};
            // The task holds this, so the Vehicle must outlive it or the scheduler be cleared
            // first. canReach is asked again at delivery, since the state may have changed
            // meanwhile.
            m_scheduler.at(end, [this, msg = std::move(msg)] {
                if (canReach() && onEcuMessage)
                    onEcuMessage(msg);
            });
        }
    }
}

// A failed init also takes time, so doneUs is set either way. A nonzero initTimeMs replaces the
// default for both outcomes. ISO 9141 answers whatever the fiveBaudInit flag says.
InitResult Vehicle::fiveBaudInit(uint32_t baud, uint8_t address, uint64_t nowUs) {
    InitResult r;
    bool answers = canReach() && isKline(m_scenario.bus) && baud == m_scenario.baud &&
                   address == kObdAddress &&
                   (m_scenario.bus == VehicleBus::Iso9141 || m_scenario.fiveBaudInit);
    uint32_t ms = m_scenario.initTimeMs ? m_scenario.initTimeMs
                                        : (answers ? kFiveBaudInitMs : kFiveBaudFailMs);
    r.doneUs = nowUs + ms * kMs;
    if (!answers)
        return r;
    r.ok = true;
    r.keyBytes = m_scenario.keyBytes;
    m_klineInitialised = true;
    m_klineSessionUntil = r.doneUs + kP3MaxUs;
    m_busFreeAt = r.doneUs;
    return r;
}

InitResult Vehicle::fastInit(uint32_t baud, const Bytes& request, uint64_t nowUs) {
    InitResult r;
    uint32_t ms = m_scenario.initTimeMs ? m_scenario.initTimeMs : kFastInitMs;
    r.doneUs = nowUs + ms * kMs;
    // StartCommunication, functional or to one of our ECUs.
    bool valid = request.size() >= 4 && (request[0] & 0x80) && request.back() == 0x81;
    if (!canReach() || m_scenario.bus != VehicleBus::Iso14230 || !m_scenario.fastInit ||
        baud != m_scenario.baud || !valid || m_ecus.empty())
        return r;
    // A functional request is answered with the first ECU's address; a physical one must name an
    // ECU of this vehicle.
    uint8_t src = uint8_t(m_ecus.front()->address());
    if ((request[0] & 0xC0) == 0x80) {
        bool found = false;
        for (auto& e : m_ecus)
            if (uint8_t(e->address()) == request[1]) {
                src = request[1];
                found = true;
            }
        if (!found)
            return r;
    }
    r.ok = true;
    // 83 means physical addressing with three data bytes: C1, the positive answer to service 81,
    // and the two key bytes.
    r.response = {0x83, 0xF1, src, 0xC1, m_scenario.keyBytes[0], m_scenario.keyBytes[1]};
    m_klineInitialised = true;
    m_klineSessionUntil = r.doneUs + kP3MaxUs;
    m_busFreeAt = r.doneUs;
    return r;
}

Ecu* Vehicle::ecuByKey(uint32_t key) {
    for (auto& e : m_ecus) {
        uint32_t k = e->address();
        // With 29-bit ids the key is the whole response id, 18DAF110 for address 10; on other
        // buses it is the plain address.
        if (m_scenario.bus == VehicleBus::Can && m_scenario.can29Bit)
            k = 0x18DAF100 | (k & 0xFF);
        if (k == key)
            return e.get();
    }
    return nullptr;
}

// The casts are there because ecuByKey is not const. An unknown key gives null, like an ECU
// without a matching fault may.
const ReceiveFault* Vehicle::receiveFault(uint32_t key, uint8_t responseSid) const {
    return const_cast<Vehicle*>(this)->ecuByKey(key)
               ? const_cast<Vehicle*>(this)->ecuByKey(key)->receiveFault(responseSid)
               : nullptr;
}

} // namespace j2534sim
