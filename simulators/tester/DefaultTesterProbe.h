// The default tester on the serial line: it answers the host's 9-byte probe
// with raw bytes of its own, outside the link frame.
#pragma once

#include "TesterSim.h"

#include <functional>
#include <vector>

namespace testersim {

// The probe EA 5B 01 01 01 00 00 00 B8.
const Bytes& defaultTesterProbe();

// When the script has a default tester reply and the bytes received last
// (with nothing sent since) are a whole probe, sends the reply.
void answerProbeLocked(const Script& script, const std::vector<LogEntry>& log,
                       const std::function<bool(const Bytes&)>& send);

} // namespace testersim
