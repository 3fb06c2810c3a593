// vcisim: the VCI simulator as a program, for trying the scan tool by hand.
//   vcisim [address [port [echo|silent]]]   (defaults: 127.0.0.1 6800 echo)
// It runs until its input ends, printing every frame it takes and sends.
#include "VciSim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const char* address = argc > 1 ? argv[1] : "127.0.0.1";
    const long port = argc > 2 ? std::strtol(argv[2], nullptr, 10) : vcisim::kVciPort;
    vcisim::Script script;
    if (argc > 3 && std::strcmp(argv[3], "silent") == 0)
        script.mode = vcisim::Script::Mode::Silent;
    const unsigned long ip = ntohl(inet_addr(address));
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "vcisim: bad port %s\n", argv[2]);
        return 2;
    }
    vcisim::VciSim sim(script);
    if (!sim.start(ip, static_cast<unsigned short>(port))) {
        std::fprintf(stderr, "vcisim: cannot listen at %s:%ld\n", address, port);
        return 1;
    }
    std::printf("vcisim: listening at %s:%u\n", sim.addressText().c_str(), sim.port());
    std::fflush(stdout);
    std::size_t shown = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto log = sim.log();
        for (; shown < log.size(); ++shown)
            std::printf("%10.1f %s %s\n", log[shown].ms, log[shown].received ? "<-" : "->",
                        vcisim::hex(log[shown].payload).c_str());
        std::fflush(stdout);
    }
    return 0;
}
