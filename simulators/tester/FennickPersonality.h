// The Fennick tester's application layer on the simulator: it answers each
// request by function code with a scripted status word and payload, runs at
// its own rate, and moves to the rate the host asks for with message 1001.
#pragma once

#include "FennickScenario.h"
#include "TesterSim.h"

#include <cstdint>
#include <map>
#include <set>

namespace testersim {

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

    // The script that plays this tester on the link (packets acknowledged).
    Script script() const;
};

// The rate of a 1001 rate code (0-9), 0 for an unknown code.
long rateOfCode(std::uint8_t code);

} // namespace testersim
