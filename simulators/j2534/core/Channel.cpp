/*
 * Keeps the state of one logical channel and decides which settings, filters and received bytes
 * are acceptable to it. A static table gives each parameter its default, upper limit and protocol
 * family; the constructor copies the applicable defaults into the channel's map, and later reads
 * and writes go through the same applicability test. Filters are checked completely before they
 * are stored, and the stored masks then drive both the pass/block decision and the lookup of flow
 * control ids. Received messages wait in a bounded queue that gives up its oldest entry when full.
 * Nothing here takes a lock, so callers have to serialise access to a channel.
 */
#include "Channel.h"

#include <algorithm>
#include <cstring>

namespace j2534sim {

namespace {

// One row of the parameter table. max is inclusive and is the only general limit, as values are
// unsigned; family names the protocols that have the parameter.
struct ParamInfo {
    uint32_t id;
    uint32_t defaultValue;
    uint32_t max;
    enum Family { All, Kline, Can, Iso15765, Pwm } family;
};

// K-line P1..P4 are in 0.5 ms units, W and T parameters in 1 ms units.
const ParamInfo kParams[] = {
    {LOOPBACK, 0, 1, ParamInfo::All},
    {NODE_ADDRESS, 0xF1, 0xFF, ParamInfo::Pwm},
    {NETWORK_LINE, BUS_NORMAL, BUS_MINUS, ParamInfo::Pwm},
    {P1_MIN, 0, 0xFFFF, ParamInfo::Kline},
    {P1_MAX, 40, 0xFFFF, ParamInfo::Kline},
    {P2_MIN, 50, 0xFFFF, ParamInfo::Kline},
    {P2_MAX, 100, 0xFFFF, ParamInfo::Kline},
    {P3_MIN, 110, 0xFFFF, ParamInfo::Kline},
    {P3_MAX, 0xFFFF, 0xFFFF, ParamInfo::Kline},
    {P4_MIN, 10, 0xFFFF, ParamInfo::Kline},
    {P4_MAX, 40, 0xFFFF, ParamInfo::Kline},
    {W0, 300, 0xFFFF, ParamInfo::Kline},
    {W1, 300, 0xFFFF, ParamInfo::Kline},
    {W2, 20, 0xFFFF, ParamInfo::Kline},
    {W3, 20, 0xFFFF, ParamInfo::Kline},
    {W4, 50, 0xFFFF, ParamInfo::Kline},
    {W5, 300, 0xFFFF, ParamInfo::Kline},
    {TIDLE, 300, 0xFFFF, ParamInfo::Kline},
    {TINIL, 25, 0xFFFF, ParamInfo::Kline},
    {TWUP, 50, 0xFFFF, ParamInfo::Kline},
    {PARITY, NO_PARITY, EVEN_PARITY, ParamInfo::Kline},
    {DATA_BITS, 0, 1, ParamInfo::Kline},
    {FIVE_BAUD_MOD, 0, 3, ParamInfo::Kline},
    {BIT_SAMPLE_POINT, 80, 100, ParamInfo::Can},
    {SYNC_JUMP_WIDTH, 15, 100, ParamInfo::Can},
    {ISO15765_BS, 0, 0xFF, ParamInfo::Iso15765},
    {ISO15765_STMIN, 0, 0xFF, ParamInfo::Iso15765},
    {BS_TX, 0xFFFF, 0xFFFF, ParamInfo::Iso15765},
    {STMIN_TX, 0xFFFF, 0xFFFF, ParamInfo::Iso15765},
    {ISO15765_WFT_MAX, 0, 0xFF, ParamInfo::Iso15765},
};

// Linear search by id. DATA_RATE has no row because its value lives in m_baud, so callers must
// handle it before they use the result; unknown ids give null.
const ParamInfo* paramInfo(uint32_t id) {
    for (const ParamInfo& p : kParams)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Copies DataSize bytes without a check of its own. addFilter compares the sizes with its limits
// before it calls this, and that order must stay, or a bad DataSize would read past Data.
Bytes dataOf(const PASSTHRU_MSG& m) {
    return Bytes(m.Data, m.Data + m.DataSize);
}

} // namespace

// An exact list per protocol, with no tolerance: 10400 is valid for ISO9141, 10401 is not.
// Protocols without a case accept no rate at all.
bool validBaud(uint32_t protocol, uint32_t baud) {
    switch (protocol) {
    case J1850VPW:
        return baud == 10400 || baud == 41600;
    case J1850PWM:
        return baud == 41600 || baud == 83300;
    case ISO9141:
    case ISO14230:
        return baud == 4800 || baud == 9600 || baud == 10400 || baud == 10000 || baud == 19200 ||
               baud == 38400 || baud == 57600 || baud == 115200;
    case CAN:
    case ISO15765:
        return baud == 125000 || baud == 250000 || baud == 500000 || baud == 1000000;
    default:
        return false;
    }
}

// Each rate returned for a protocol that validBaud knows is one that validBaud accepts, so keep
// the two in step. Protocols without a case of their own, CAN and ISO15765 among them, get 500000.
uint32_t defaultBaud(uint32_t protocol) {
    switch (protocol) {
    case J1850VPW:
        return 10400;
    case J1850PWM:
        return 41600;
    case ISO9141:
    case ISO14230:
        return 10400;
    default:
        return 500000;
    }
}

Channel::Channel(uint32_t id, uint32_t protocol, uint32_t flags, uint32_t baud)
    : m_id(id), m_protocol(protocol), m_flags(flags), m_baud(baud) {
    // applies reads m_protocol, which the initialiser list has already set. Only applicable
    // parameters get an entry in the map, and DATA_RATE gets none.
    for (const ParamInfo& p : kParams)
        if (applies(p.id))
            m_config[p.id] = p.defaultValue;
}

// With CAN_ID_BOTH either id width is fine. Otherwise the width must equal the one chosen at
// connect, so a channel opened with CAN_29BIT_ID alone refuses 11-bit ids.
bool Channel::accepts29Bit(bool extended) const {
    if (m_flags & CAN_ID_BOTH)
        return true;
    return extended == ((m_flags & CAN_29BIT_ID) != 0);
}

// Gatekeeper for getConfig, setConfig and the constructor. An unknown parameter and one of another
// protocol family are both answered with false, so callers report the same status for the two.
bool Channel::applies(uint32_t parameter) const {
    if (parameter == DATA_RATE)
        return true;
    const ParamInfo* p = paramInfo(parameter);
    if (!p)
        return false;
    switch (p->family) {
    case ParamInfo::All:
        return true;
    case ParamInfo::Kline:
        return isKline();
    case ParamInfo::Can:
        return isCanFamily();
    case ParamInfo::Iso15765:
        return m_protocol == ISO15765;
    case ParamInfo::Pwm:
        return m_protocol == J1850PWM;
    }
    return false;
}

// Returns 0 for a parameter the channel does not have, which can't be told from a stored 0. Use
// getConfig where that difference matters.
uint32_t Channel::config(uint32_t parameter) const {
    if (parameter == DATA_RATE)
        return m_baud;
    auto it = m_config.find(parameter);
    return it == m_config.end() ? 0 : it->second;
}

long Channel::getConfig(uint32_t parameter, uint32_t& value) const {
    if (!applies(parameter))
        return ERR_NOT_SUPPORTED;
    value = config(parameter);
    return STATUS_NOERROR;
}

// Changes nothing unless the value is accepted. A new DATA_RATE passes the same validBaud test
// that Device::connect applies.
long Channel::setConfig(uint32_t parameter, uint32_t value) {
    if (!applies(parameter))
        return ERR_NOT_SUPPORTED;
    if (parameter == DATA_RATE) {
        if (!validBaud(m_protocol, value))
            return ERR_INVALID_IOCTL_VALUE;
        m_baud = value;
        return STATUS_NOERROR;
    }
    const ParamInfo* p = paramInfo(parameter);
    bool ok = value <= p->max;
    // These two take either a byte or the special value 0xFFFF, which is also their default. The
    // table limit alone would let 0x100 through; this second test refuses it.
    if ((parameter == BS_TX || parameter == STMIN_TX) && value != 0xFFFF)
        ok = value <= 0xFF;
    if (!ok)
        return ERR_INVALID_IOCTL_VALUE;
    m_config[parameter] = value;
    return STATUS_NOERROR;
}

// Validates first and stores last, so on failure neither m_filters nor filterId changes and why
// holds the reason. The order of the checks decides which status a message with several faults
// gets.
long Channel::addFilter(uint32_t type, const PASSTHRU_MSG& mask, const PASSTHRU_MSG& pattern,
                        const PASSTHRU_MSG* flow, uint32_t& filterId, std::string& why) {
    if (type != PASS_FILTER && type != BLOCK_FILTER && type != FLOW_CONTROL_FILTER) {
        why = "Unknown filter type";
        return ERR_FAILED;
    }
    if (type == FLOW_CONTROL_FILTER && m_protocol != ISO15765) {
        why = "Flow control filters exist on ISO 15765 channels only";
        return ERR_INVALID_MSG;
    }
    // Has to come before the flow control block below, which dereferences flow.
    if (type == FLOW_CONTROL_FILTER && !flow) {
        why = "A flow control filter needs its flow control message";
        return ERR_NULL_PARAMETER;
    }
    if (type != FLOW_CONTROL_FILTER && flow) {
        why = "Only flow control filters take a flow control message";
        return ERR_INVALID_MSG;
    }
    if (mask.ProtocolID != m_protocol || pattern.ProtocolID != m_protocol ||
        (flow && flow->ProtocolID != m_protocol)) {
        why = "Filter message protocol differs from the channel's";
        return ERR_MSG_PROTOCOL_ID;
    }
    // Equal sizes are an invariant of stored filters: matches indexes the pattern with the mask's
    // length.
    if (mask.DataSize != pattern.DataSize || mask.DataSize == 0 || mask.DataSize > 12) {
        why = "Mask and pattern must have the same size of 1 to 12 bytes";
        return ERR_INVALID_MSG;
    }
    if (type == FLOW_CONTROL_FILTER) {
        // The id takes 4 bytes, and ISO15765_ADDR_TYPE adds one address byte, so the messages hold
        // 4 or 5 bytes.
        uint32_t idSize = (flow->TxFlags & ISO15765_ADDR_TYPE) ? 5 : 4;
        if (mask.DataSize != idSize || flow->DataSize != idSize) {
            why = "Flow control filter messages hold exactly the CAN id";
            return ERR_INVALID_MSG;
        }
        if (!accepts29Bit((flow->TxFlags & CAN_29BIT_ID) != 0)) {
            why = "Flow control id width differs from the channel's";
            return ERR_INVALID_MSG;
        }
        // Compares raw bytes without the mask, so two different patterns are accepted even if
        // their masks let both match the same id. Either an equal pattern or an equal flow id is
        // enough to refuse.
        for (const auto& [fid, f] : m_filters) {
            if (f.type != FLOW_CONTROL_FILTER)
                continue;
            if (f.pattern == dataOf(pattern) || f.flow == dataOf(*flow)) {
                why = "Flow control filter pattern or id already in use";
                return ERR_NOT_UNIQUE;
            }
        }
    }
    if (m_filters.size() >= kMaxFilters) {
        why = "No more than 10 filters a channel";
        return ERR_EXCEEDED_LIMIT;
    }
    Filter f;
    f.type = type;
    f.mask = dataOf(mask);
    f.pattern = dataOf(pattern);
    if (flow) {
        f.flow = dataOf(*flow);
        f.flowTxFlags = flow->TxFlags;
    }
    // Ids start at 1 and only count up, also after removal or clearFilters, so an old id does not
    // come to mean a newer filter.
    filterId = m_nextFilterId++;
    m_filters[filterId] = std::move(f);
    return STATUS_NOERROR;
}

long Channel::removeFilter(uint32_t filterId) {
    return m_filters.erase(filterId) ? STATUS_NOERROR : ERR_INVALID_FILTER_ID;
}

// Both sides are masked, so pattern bits outside the mask don't count: mask F0 with pattern 1A
// matches data 13, as both give 10. Data shorter than the mask fails; bytes beyond it are ignored.
static bool matches(const Filter& f, const uint8_t* data, size_t size) {
    if (size < f.mask.size())
        return false;
    for (size_t i = 0; i < f.mask.size(); ++i)
        if ((data[i] & f.mask[i]) != (f.pattern[i] & f.mask[i]))
            return false;
    return true;
}

// A matching block filter wins wherever it stands in the map, so the loop can't stop at the first
// pass. Example: if filter 1 passes and filter 2 blocks the same bytes, the result is false.
bool Channel::passes(const uint8_t* data, size_t size) const {
    bool pass = false;
    for (const auto& [id, f] : m_filters) {
        if (!matches(f, data, size))
            continue;
        if (f.type == BLOCK_FILTER)
            return false;
        pass = true; // pass and flow control filters both let it through
    }
    return pass;
}

const Filter* Channel::flowFilterFor(uint32_t canId) const {
    // Filters hold ids as big-endian bytes, so the number is laid out the same way: 0x7E8 becomes
    // 00 00 07 E8.
    uint8_t idBytes[4] = {uint8_t(canId >> 24), uint8_t(canId >> 16), uint8_t(canId >> 8),
                          uint8_t(canId)};
    for (const auto& [id, f] : m_filters)
        if (f.type == FLOW_CONTROL_FILTER && matches(f, idBytes, 4))
            return &f;
    return nullptr;
}

// Searches in the other direction, by the filter's own flow id, and exactly: no mask applies. The
// size test keeps getBe32 within the stored bytes. The pointer refers into m_filters and is valid
// until that filter is removed.
const Filter* Channel::flowFilterForTransmit(uint32_t canId) const {
    for (const auto& [id, f] : m_filters)
        if (f.type == FLOW_CONTROL_FILTER && f.flow.size() >= 4 && getBe32(f.flow.data()) == canId)
            return &f;
    return nullptr;
}

// When 512 messages are waiting, the oldest is dropped to make room, so the size stays at 512 and
// the newest data survives. The flag stays set until takeOverflow reads it.
void Channel::push(const PASSTHRU_MSG& m) {
    if (m_rx.size() >= kRxCapacity) {
        m_overflow = true;
        m_rx.pop_front();
    }
    m_rx.push_back(m);
}

// The queue must not be empty; check empty() first. The copy is made before pop_front because
// front returns a reference into the queue.
PASSTHRU_MSG Channel::pop() {
    PASSTHRU_MSG m = m_rx.front();
    m_rx.pop_front();
    return m;
}

} // namespace j2534sim
