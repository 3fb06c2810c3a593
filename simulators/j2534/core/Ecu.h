// One simulated ECU's SAE J1979 behaviour: it takes a request (service id
// first, no header) and gives its answers with their delays. It keeps the
// state that requests change (codes cleared by $04, request count).
#pragma once

#include "Scenario.h"

#include <functional>
#include <set>

namespace j2534sim {

struct EcuReply {
    Bytes payload; // from the response service id on
    uint32_t atMs; // after the request
};

class Ecu {
public:
    Ecu(EcuDefinition def, bool can);

    uint32_t address() const { return m_def.address; }
    const EcuDefinition& definition() const { return m_def; }

    // The answers to one request, in order; empty when the ECU stays silent.
    std::vector<EcuReply> handle(const Bytes& request, uint64_t nowUs);

    // Codes cleared by $04 (also when replaying a clear from an earlier session).
    void clearCodes();
    bool codesCleared() const { return m_cleared; }
    std::function<void()> onCleared;

    // The receive fault for an answer of this response service id, if any.
    const ReceiveFault* receiveFault(uint8_t responseSid) const;

private:
    std::vector<Bytes> answer(const Bytes& req, uint64_t nowUs);
    std::vector<Bytes> mode01(const Bytes& req, uint64_t nowUs) const;
    std::vector<Bytes> mode02(const Bytes& req) const;
    std::vector<Bytes> modeDtcs(uint8_t sid, const std::vector<uint16_t>& dtcs) const;
    std::vector<Bytes> mode05(const Bytes& req) const;
    std::vector<Bytes> mode06(const Bytes& req) const;
    std::vector<Bytes> mode08(const Bytes& req) const;
    std::vector<Bytes> mode09(const Bytes& req) const;
    std::vector<Bytes> mode09Legacy(uint8_t type) const;
    Bytes pidBytes(uint8_t pid, uint64_t nowUs) const;
    std::set<uint8_t> supportedPids() const;
    std::set<uint8_t> supportedInfoTypes() const;

    EcuDefinition m_def;
    bool m_can;
    uint32_t m_requests = 0;
    bool m_cleared = false;
};

// Four bitmap bytes of the ids base+1 .. base+0x20 among ids (bit 7 of the
// first byte is base+1); the base+0x20 bit says that a higher id exists.
Bytes bitmapOf(const std::set<uint8_t>& ids, uint8_t base);
// Whether a range starting at base is answered: base 0, or an id above it.
bool rangeSupported(const std::set<uint8_t>& ids, uint8_t base);

} // namespace j2534sim
