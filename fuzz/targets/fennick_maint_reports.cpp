// The tester's monitor reports ("FI\r", "VI\r") and the maintenance replies
// (1000, 1002, 1007) through every parser of tester maintenance: the first
// byte picks the parser, the rest is the tester's text or bytes as they came.
#include "msg/MaintMessages.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fennick::msg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // Copied so that a read past the input leaves the allocation.
    const Bytes bytes(data + 1, data + size);
    const std::string text(bytes.begin(), bytes.end());
    switch (data[0] % 5) {
    case 0: {
        CardReport r;
        if (parseCardReport(text, r) && r.hasSize && (r.sizeBytes & 1))
            std::abort(); // a card size is twice a count of words
        break;
    }
    case 1: {
        std::vector<VersionEntry> entries;
        parseVersionReport(text, entries);
        for (const VersionEntry& e : entries)
            if (e.productDescription.size() > kImageText ||
                e.versionDescription.size() > kImageText)
                std::abort();
        break;
    }
    case 2: {
        TesterProperties p;
        if (decodeTesterProperties(bytes, p) == Decode::Ok &&
            (p.osDescription.size() > kTesterText || p.osVersion.size() > kTesterText))
            std::abort();
        break;
    }
    case 3: {
        TesterOwner o;
        decodeTesterOwner(bytes, o);
        break;
    }
    default: {
        VersionEntry e;
        decodeSoftwareImage(bytes, e);
        break;
    }
    }
    return 0;
}
