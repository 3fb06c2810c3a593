// The J2534 simulator's scenario text: include lines expanded, then parsed.
#include "Scenario.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Names that start with "ecu" include one small ECU block; every other
    // name is a file that cannot be read.
    auto load = [](const std::string& name) -> std::optional<std::string> {
        if (name.rfind("ecu", 0) == 0)
            return std::string("ecu 7EA \"ABS\"\n  pid 00 18 00 00 00\n  pid 04 20\n");
        return std::nullopt;
    };
    std::string error;
    std::optional<std::string> full = j2534sim::expandIncludes(text, load, error);
    j2534sim::parseScenario(full ? *full : text);
    return 0;
}
