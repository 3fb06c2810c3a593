// The VCI's side of the scan tool's conversation: on connect its information
// and its four applications, then "applications complete"; on a launch
// "started" (or "busy") and the cells of a scripted screen. The log's
// requests read as what they ask.
#pragma once

#include "VciSim.h"

#include <functional>
#include <string>

namespace vcisim {

struct ScanVciScript {
    // The screen sent after a launch: pixel (x, y) black or not.
    std::function<bool(int x, int y)> picture = [](int x, int y) { return (x / 8 + y) % 2 == 0; };
    // Lines of the picture sent after a launch (from the top).
    int lines = 2;
    bool busy = false;         // answers a launch with 21 in place of 17
    bool completeAs19 = false; // ends the greeting with 19 in place of 14
    std::uint32_t emulatorTime = 951782400;
    std::uint32_t bootTime = 0;
};

Bytes vciInformation(const ScanVciScript& s);
Bytes applicationInformation(int number);
// The cells of the picture's first `lines` lines, 20 per line.
std::vector<Bytes> screenCells(const ScanVciScript& s);
Script scanVci(ScanVciScript s = {});
// "time 951782400", "poll", "key 0x15", "release", "star/hash '*' 1", "launch VCIASIAN".
std::string describeRequest(const Bytes& request);

} // namespace vcisim
