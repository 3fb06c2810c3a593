#include "DefaultTesterProbe.h"

#include <algorithm>

namespace testersim {

const Bytes& defaultTesterProbe() {
    static const Bytes probe{0xEA, 0x5B, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0xB8};
    return probe;
}

void answerProbeLocked(const Script& script, const std::vector<LogEntry>& log,
                       const std::function<bool(const Bytes&)>& send) {
    const Bytes& probe = defaultTesterProbe();
    if (script.defaultTesterReply.empty() || log.size() < probe.size())
        return;
    const auto tail = log.end() - static_cast<std::ptrdiff_t>(probe.size());
    if (!std::all_of(tail, log.end(), [](const LogEntry& e) { return e.received; }))
        return;
    if (!std::equal(tail, log.end(), probe.begin(),
                    [](const LogEntry& e, std::uint8_t b) { return e.byte == b; }))
        return;
    send(script.defaultTesterReply);
}

} // namespace testersim
