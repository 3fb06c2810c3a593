// One logical communication channel of the pass-thru device: protocol,
// configuration parameters, message filters, periodic messages, the receive
// queue and the device-side ISO 15765-2 transport state.
#pragma once

#include "IsoTp.h"
#include "j2534/J2534.h"

#include <deque>
#include <map>
#include <set>

namespace j2534sim {

struct Filter {
    uint32_t type = 0;
    Bytes mask, pattern, flow;
    uint32_t flowTxFlags = 0;
};

struct PeriodicMsg {
    PASSTHRU_MSG msg;
    uint32_t intervalMs = 0;
};

// Device-side transmission of one segmented ISO 15765 message.
struct IsoTpTransmit {
    Bytes payload;
    uint32_t id = 0;
    bool extended = false, pad = false;
    uint32_t flowControlFrom = 0; // the id the peer's flow control comes from
    size_t offset = 0;
    uint8_t seq = 1, blockSize = 0, blockLeft = 0;
    uint64_t stminUs = 0;
    bool waitingFc = false;
    uint64_t token = 0;
    uint64_t sequence = 0; // write sequence number, for the echo and completion
    PASSTHRU_MSG echo;
};

// A serial (K-line, J1850) write handed to the bus: on the wire from start to
// end; before start, CLEAR_TX_BUFFER still takes it back.
struct SerialTransmit {
    uint64_t token = 0, startUs = 0, endUs = 0;
};

struct IsoTpReception {
    isotp::Receiver rx;
    uint32_t flowId = 0;
    bool extended = false, pad = false;
    uint64_t token = 0;
};

class Channel {
public:
    static constexpr size_t kMaxFilters = 10;
    static constexpr size_t kMaxPeriodic = 10;
    static constexpr size_t kRxCapacity = 512;

    Channel(uint32_t id, uint32_t protocol, uint32_t flags, uint32_t baud);

    uint32_t id() const { return m_id; }
    uint32_t protocol() const { return m_protocol; }
    uint32_t flags() const { return m_flags; }
    uint32_t baud() const { return m_baud; }
    bool isCanFamily() const { return m_protocol == CAN || m_protocol == ISO15765; }
    bool isKline() const { return m_protocol == ISO9141 || m_protocol == ISO14230; }
    bool accepts29Bit(bool extended) const;

    // Configuration: J2534 status of the GET/SET of one parameter.
    long getConfig(uint32_t parameter, uint32_t& value) const;
    long setConfig(uint32_t parameter, uint32_t value);
    uint32_t config(uint32_t parameter) const;
    bool loopback() const { return config(LOOPBACK) != 0; }

    // Filters: validation as J2534 asks, then storage.
    long addFilter(uint32_t type, const PASSTHRU_MSG& mask, const PASSTHRU_MSG& pattern,
                   const PASSTHRU_MSG* flow, uint32_t& filterId, std::string& why);
    long removeFilter(uint32_t filterId);
    void clearFilters() { m_filters.clear(); }
    // Pass/block decision for received bytes (no filter: nothing passes).
    bool passes(const uint8_t* data, size_t size) const;
    // The flow-control filter whose pattern matches a received CAN id.
    const Filter* flowFilterFor(uint32_t canId) const;
    // The flow-control filter whose flow-control id is this transmit id.
    const Filter* flowFilterForTransmit(uint32_t canId) const;

    // Receive queue.
    void push(const PASSTHRU_MSG& m);
    bool empty() const { return m_rx.empty(); }
    PASSTHRU_MSG pop();
    void clearRx() { m_rx.clear(); }
    bool takeOverflow() {
        bool o = m_overflow;
        m_overflow = false;
        return o;
    }

    std::map<uint32_t, PeriodicMsg> periodic;
    uint32_t nextPeriodicId = 1;
    std::set<uint8_t> functionalTable;

    // Serial buses: when the device may send next, and the last reception.
    uint64_t txFreeAt = 0, lastRxEnd = 0;
    uint64_t writesQueued = 0, writesDone = 0;

    std::map<uint32_t, IsoTpReception> isoTpRx; // by CAN id
    // Tokens of the receptions' N_Cr waits, unique over the channel's life: a
    // wait left over from an earlier message of the same id never matches a
    // later one and ends it.
    uint64_t isoTpRxTokens = 0;
    std::deque<IsoTpTransmit> isoTpTx;   // front is being sent
    std::deque<SerialTransmit> serialTx; // in bus order
    uint64_t nextSerialToken = 1;

private:
    bool applies(uint32_t parameter) const;

    uint32_t m_id, m_protocol, m_flags, m_baud;
    std::map<uint32_t, uint32_t> m_config;
    std::map<uint32_t, Filter> m_filters;
    uint32_t m_nextFilterId = 1;
    std::deque<PASSTHRU_MSG> m_rx;
    bool m_overflow = false;
};

// Baud rates a protocol may be connected at.
bool validBaud(uint32_t protocol, uint32_t baud);
// The default baud rate of a protocol (02.02 connects take no baud rate).
uint32_t defaultBaud(uint32_t protocol);

} // namespace j2534sim
