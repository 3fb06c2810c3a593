// The Fennick tester's application layer on the simulator: it answers each
// request by function code with a scripted status word and payload, runs at
// its own rate, and moves to the rate the host asks for with message 1001.
// While it runs a test may change status words and delays, and have tester
// messages sent after the reply to a request; every request is logged.
#pragma once

#include "FennickScenario.h"
#include "TesterSim.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace testersim {

// What the running tester is told and what it saw, shared with the test.
class FennickControls {
public:
    void setStatus(std::uint16_t code, std::uint16_t word);
    void clearStatus(std::uint16_t code);
    void setDelay(std::uint16_t code, std::chrono::milliseconds delay);
    void setSilent(std::uint16_t code, bool silent);
    // The reply's payload from now on in place of the scenario's.
    void setPayload(std::uint16_t code, Bytes payload);
    void clearPayload(std::uint16_t code);
    // Messages the tester sends on its own right after its reply to `code`
    // (once, at the next such request).
    void sendAfter(std::uint16_t code, std::vector<Bytes> messages);
    // The same, sent before the reply (they arrive while the host waits).
    void sendBefore(std::uint16_t code, std::vector<Bytes> messages);

    std::vector<Bytes> requests() const;
    std::size_t count(std::uint16_t code) const;
    void clearRequests();

    // For the personality's script.
    struct Turn {
        bool silent = false;
        bool hasStatus = false;
        std::uint16_t status = 0;
        std::chrono::milliseconds delay{0};
        long poll = 0;
        std::vector<Bytes> after, before;
        bool hasPayload = false;
        Bytes payload;
    };
    Turn take(const Bytes& request);

private:
    mutable std::mutex m_lock;
    std::map<std::uint16_t, std::uint16_t> m_status;
    std::map<std::uint16_t, std::chrono::milliseconds> m_delay;
    std::set<std::uint16_t> m_silent;
    std::map<std::uint16_t, Bytes> m_payload;
    std::map<std::uint16_t, std::vector<Bytes>> m_after, m_before;
    std::vector<Bytes> m_requests;
    long m_polls = 0;
};

struct FennickPersonality {
    // The rate the tester listens at.
    long rate = 9600;
    // Status word and payload of the reply, by function code (absent: 0, none).
    std::map<std::uint16_t, std::uint16_t> status;
    std::map<std::uint16_t, Bytes> payload;
    // Requests the tester leaves unanswered.
    std::set<std::uint16_t> silent;
    // Datasets that answer the requests no payload above is scripted for.
    FennickScenario scenario;
    // Changes while it runs and the log of requests.
    std::shared_ptr<FennickControls> controls = std::make_shared<FennickControls>();

    // The script that plays this tester on the link (packets acknowledged).
    Script script() const;
};

// The rate of a 1001 rate code (0-9), 0 for an unknown code.
long rateOfCode(std::uint8_t code);

} // namespace testersim
