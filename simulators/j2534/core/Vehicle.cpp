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
bool samePhysical(VehicleBus a, VehicleBus b) {
    return a == b || (isKline(a) && isKline(b));
}
} // namespace

Vehicle::Vehicle(const Scenario& scenario, Scheduler& scheduler)
    : scenario_(scenario), scheduler_(scheduler) {
    const bool can = scenario_.bus == VehicleBus::Can;
    for (const EcuDefinition& d : scenario_.ecus) {
        ecus_.push_back(std::make_unique<Ecu>(d, can));
        ecus_.back()->onCleared = [this] {
            if (onCodesCleared)
                onCodesCleared();
        };
    }
    buildCanNodes();
}

void Vehicle::buildCanNodes() {
    canNodes_.clear();
    if (scenario_.bus != VehicleBus::Can)
        return;
    for (auto& e : ecus_)
        canNodes_.push_back(std::make_unique<EcuCanNode>(*e, scenario_.can29Bit, scheduler_,
                                                         [this](const CanFrame& f) {
                                                             if (canReach() && onEcuFrame)
                                                                 onEcuFrame(f);
                                                         }));
}

void Vehicle::resetBus() {
    buildCanNodes();
    klineInitialised_ = false;
    klineSessionUntil_ = 0;
    busFreeAt_ = 0;
}

std::vector<uint32_t> Vehicle::clearedEcus() const {
    std::vector<uint32_t> out;
    for (const auto& e : ecus_)
        if (e->codesCleared())
            out.push_back(e->address());
    return out;
}

void Vehicle::applyCleared(const std::vector<uint32_t>& addresses) {
    for (auto& e : ecus_)
        if (std::find(addresses.begin(), addresses.end(), e->address()) != addresses.end())
            e->clearCodes();
}

Vehicle::~Vehicle() = default;

bool Vehicle::admitRequest(const Bytes* content) {
    ++requests_;
    if (content) {
        bool lost = false;
        for (size_t i = 0; i < scenario_.requestDrops.size(); ++i) {
            const RequestDropFault& f = scenario_.requestDrops[i];
            if (*content != f.request)
                continue;
            const uint32_t n = ++requestDropsSeen_[i]; // this one's number, from 1
            if (n > f.after && (f.times == 0 || n - f.after <= f.times))
                lost = true;
        }
        if (lost)
            return false;
    }
    if (!scenario_.drop)
        return true;
    const DropFault& d = *scenario_.drop;
    return requests_ <= d.afterRequests || requests_ > d.afterRequests + d.forRequests;
}

void Vehicle::testerFrame(const CanFrame& frame, uint32_t baud) {
    if (scenario_.bus != VehicleBus::Can || baud != scenario_.baud || !canReach())
        return;
    if (frame.extended != scenario_.can29Bit)
        return;
    isotp::FrameType t = isotp::typeOf(frame);
    bool addressed = false;
    for (auto& n : canNodes_) {
        uint32_t phys = scenario_.can29Bit ? (0x18DA00F1 | ((n->responseId() & 0xFF) << 8))
                                           : n->responseId() - 8;
        if (frame.id == phys)
            addressed = true;
    }
    uint32_t functional = scenario_.can29Bit ? 0x18DB33F1 : 0x7DF;
    if (frame.id == functional)
        addressed = true;
    if (addressed && (t == isotp::FrameType::Single || t == isotp::FrameType::First)) {
        // A request of one frame is known by its content; a segmented one
        // only counts.
        const std::optional<Bytes> content = isotp::singlePayload(frame);
        if (!admitRequest(content ? &*content : nullptr))
            return;
    }
    for (auto& n : canNodes_)
        n->onFrame(frame);
}

uint64_t Vehicle::byteTimeUs(VehicleBus bus, uint32_t baud) {
    if (baud == 0)
        return 1000;
    // J1850 VPW averages about 2 bit times per byte bit; the others send
    // 10 bits (start, 8 data, stop) per byte.
    uint64_t bits = bus == VehicleBus::J1850Vpw ? 16 : bus == VehicleBus::J1850Pwm ? 8 : 10;
    return bits * 1000000 / baud;
}

bool Vehicle::klineSessionOpen(uint64_t t) const {
    return klineInitialised_ && t <= klineSessionUntil_;
}

void Vehicle::testerMessage(VehicleBus bus, uint32_t baud, const Bytes& b, uint64_t endUs) {
    if (!canReach() || !samePhysical(bus, scenario_.bus) || baud != scenario_.baud || b.size() < 4)
        return;
    bool functional = true;
    uint8_t target = 0;
    size_t header = 3;
    switch (scenario_.bus) {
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
    if (isKline(scenario_.bus)) {
        if (!klineSessionOpen(endUs)) {
            klineInitialised_ = false;
            return; // no init, or P3 max passed: the ECUs no longer listen
        }
        klineSessionUntil_ = endUs + kP3MaxUs;
    }
    Bytes request(b.begin() + header, b.end());
    if (!admitRequest(&request))
        return;
    answerSerial(request, functional, target, endUs);
}

void Vehicle::answerSerial(const Bytes& request, bool functional, uint8_t target, uint64_t endUs) {
    const bool kline = isKline(scenario_.bus);
    const uint64_t byteUs = byteTimeUs(scenario_.bus, scenario_.baud);
    for (auto& e : ecus_) {
        uint8_t src = uint8_t(e->address());
        if (!functional && src != target)
            continue;
        for (EcuReply& r : e->handle(request, endUs)) {
            Bytes m;
            switch (scenario_.bus) {
            case VehicleBus::Iso9141:
            case VehicleBus::J1850Vpw:
                m = {0x48, 0x6B, src};
                break;
            case VehicleBus::J1850Pwm:
                m = {0x41, 0x6B, src};
                break;
            case VehicleBus::Iso14230:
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
            if (busFreeAt_ > endUs)
                start = std::max(start, busFreeAt_ + gap);
            uint64_t end = start + (m.size() + 1) * byteUs; // + checksum / CRC
            busFreeAt_ = end;
            BusMessage msg{scenario_.bus, std::move(m), start, end};
            scheduler_.at(end, [this, msg = std::move(msg)] {
                if (canReach() && onEcuMessage)
                    onEcuMessage(msg);
            });
        }
    }
}

InitResult Vehicle::fiveBaudInit(uint32_t baud, uint8_t address, uint64_t nowUs) {
    InitResult r;
    bool answers = canReach() && isKline(scenario_.bus) && baud == scenario_.baud &&
                   address == kObdAddress &&
                   (scenario_.bus == VehicleBus::Iso9141 || scenario_.fiveBaudInit);
    uint32_t ms =
        scenario_.initTimeMs ? scenario_.initTimeMs : (answers ? kFiveBaudInitMs : kFiveBaudFailMs);
    r.doneUs = nowUs + ms * kMs;
    if (!answers)
        return r;
    r.ok = true;
    r.keyBytes = scenario_.keyBytes;
    klineInitialised_ = true;
    klineSessionUntil_ = r.doneUs + kP3MaxUs;
    busFreeAt_ = r.doneUs;
    return r;
}

InitResult Vehicle::fastInit(uint32_t baud, const Bytes& request, uint64_t nowUs) {
    InitResult r;
    uint32_t ms = scenario_.initTimeMs ? scenario_.initTimeMs : kFastInitMs;
    r.doneUs = nowUs + ms * kMs;
    // StartCommunication, functional or to one of our ECUs.
    bool valid = request.size() >= 4 && (request[0] & 0x80) && request.back() == 0x81;
    if (!canReach() || scenario_.bus != VehicleBus::Iso14230 || !scenario_.fastInit ||
        baud != scenario_.baud || !valid || ecus_.empty())
        return r;
    uint8_t src = uint8_t(ecus_.front()->address());
    if ((request[0] & 0xC0) == 0x80) {
        bool found = false;
        for (auto& e : ecus_)
            if (uint8_t(e->address()) == request[1]) {
                src = request[1];
                found = true;
            }
        if (!found)
            return r;
    }
    r.ok = true;
    r.response = {0x83, 0xF1, src, 0xC1, scenario_.keyBytes[0], scenario_.keyBytes[1]};
    klineInitialised_ = true;
    klineSessionUntil_ = r.doneUs + kP3MaxUs;
    busFreeAt_ = r.doneUs;
    return r;
}

Ecu* Vehicle::ecuByKey(uint32_t key) {
    for (auto& e : ecus_) {
        uint32_t k = e->address();
        if (scenario_.bus == VehicleBus::Can && scenario_.can29Bit)
            k = 0x18DAF100 | (k & 0xFF);
        if (k == key)
            return e.get();
    }
    return nullptr;
}

const ReceiveFault* Vehicle::receiveFault(uint32_t key, uint8_t responseSid) const {
    return const_cast<Vehicle*>(this)->ecuByKey(key)
               ? const_cast<Vehicle*>(this)->ecuByKey(key)->receiveFault(responseSid)
               : nullptr;
}

} // namespace j2534sim
