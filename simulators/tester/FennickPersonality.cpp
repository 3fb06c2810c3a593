#include "FennickPersonality.h"

namespace testersim {

long rateOfCode(std::uint8_t code) {
    static const long rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code < 10 ? rates[code] : 0;
}

namespace {

std::uint16_t codeOf(const Bytes& message) {
    return message.size() >= 2 ? static_cast<std::uint16_t>((message[0] << 8) | message[1]) : 0;
}

} // namespace

Script FennickPersonality::script() const {
    Script s;
    s.ackPackets = true;
    s.serialBaud = rate;
    const FennickPersonality self = *this;
    s.replies = [self](const Bytes& message) -> std::vector<Bytes> {
        const std::uint16_t code = codeOf(message);
        if (message.size() < 2 || self.silent.count(code))
            return {};
        const auto st = self.status.find(code);
        const std::uint16_t word = st == self.status.end() ? 0 : st->second;
        Bytes reply{message[0], message[1], static_cast<std::uint8_t>(word >> 8),
                    static_cast<std::uint8_t>(word)};
        if (const auto p = self.payload.find(code); p != self.payload.end())
            reply.insert(reply.end(), p->second.begin(), p->second.end());
        else if (const auto fromScenario = self.scenario.payloadFor(message))
            reply.insert(reply.end(), fromScenario->begin(), fromScenario->end());
        return {reply};
    };
    s.rateAfterReplies = [self](const Bytes& message) -> long {
        if (codeOf(message) != 1001 || message.size() < 3 || self.silent.count(1001))
            return 0;
        const auto st = self.status.find(1001);
        if (st != self.status.end() && st->second != 0)
            return 0;
        return rateOfCode(message[2]);
    };
    return s;
}

} // namespace testersim
