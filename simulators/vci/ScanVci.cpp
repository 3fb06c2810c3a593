/*
 * Builds the payloads of a scripted VCI conversation, each led by its message number, and turns
 * requests into readable text. scanVci stores the opening messages in the greeting as finished
 * frames, because the accept loop sends those bytes as they stand. Its answer callback returns
 * bare payloads instead, which VciSim::onFrame frames itself.
 */
#include "ScanVci.h"

#include <cstdio>

namespace vcisim {
namespace {

const char* const kIds[] = {"VCIGLOBALOBDII", "VCIMODULESTATUS", "VCIDOMESTIC", "VCIASIAN"};
const char* const kDescriptions[] = {"Global OBD II", "Module Status", "Domestic", "Asian"};

void addText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// High byte first: 951782400 is 0x38BB0C00 and goes out as 38 BB 0C 00.
void add32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

} // namespace

Bytes vciInformation(const ScanVciScript& s) {
    Bytes b{10};
    add32(b, s.emulatorTime);
    add32(b, s.bootTime);
    for (const char* t : {"EMU 2.10", "BOOT 1.04", "VCI-0042", "Karst VCI"})
        addText(b, t);
    return b;
}

// number runs from 1 to 4; anything else would index outside the two tables.
Bytes applicationInformation(int number) {
    Bytes b{11};
    addText(b, kIds[number - 1]);
    addText(b, "first");
    addText(b, kDescriptions[number - 1]);
    addText(b, "second");
    return b;
}

std::vector<Bytes> screenCells(const ScanVciScript& s) {
    std::vector<Bytes> cells;
    for (int line = 0; line < s.lines && line < 160; ++line)
        for (int column = 0; column < 20; ++column) {
            std::uint8_t pixels = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (s.picture(column * 8 + bit, line))
                    pixels |= static_cast<std::uint8_t>(0x80 >> bit);
            cells.push_back(
                {0, static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(column), pixels});
        }
    return cells;
}

Script scanVci(ScanVciScript s) {
    Script script;
    script.mode = Script::Mode::Answer;
    script.greeting.push_back(frameOf(vciInformation(s)));
    for (int n = 1; n <= 4; ++n)
        script.greeting.push_back(frameOf(applicationInformation(n)));
    script.greeting.push_back(frameOf({static_cast<std::uint8_t>(s.completeAs19 ? 19 : 14)}));
    // Holds its own copy of the script, since it runs long after scanVci returned. onFrame calls
    // it with the simulator's lock held, so the picture function must not use VciSim's getters.
    script.answer = [s](const Bytes& request) {
        std::vector<Bytes> out;
        if (request.empty() || request[0] != 18)
            return out;
        // Only one of its own applications starts.
        const std::string id(request.begin() + 1, request.end() - (request.back() == 0 ? 1 : 0));
        bool known = false;
        for (const char* k : kIds)
            known = known || id == k;
        if (!known)
            return out;
        out.push_back({static_cast<std::uint8_t>(s.busy ? 21 : 17)});
        if (!s.busy)
            for (Bytes& cell : screenCells(s))
                out.push_back(std::move(cell));
        return out;
    };
    return script;
}

std::string describeRequest(const Bytes& r) {
    char b[64];
    if (r.empty())
        return "empty";
    switch (r[0]) {
    case 1:
        std::snprintf(b, sizeof b, "key 0x%02X", r.size() > 1 ? r[1] : 0);
        return r.size() == 2 ? b : "bad key";
    case 2:
        return r.size() == 1 ? "release" : "bad release";
    case 8:
        if (r.size() != 9)
            return "bad time";
        std::snprintf(
            b, sizeof b, "time %lu",
            static_cast<unsigned long>(std::uint32_t{r[1]} << 24 | r[2] << 16 | r[3] << 8 | r[4]));
        // Only the first 32-bit value is printed; a second one that isn't zero shows as " +".
        return std::string(b) + (r[5] | r[6] | r[7] | r[8] ? " +" : "");
    case 15:
        if (r.size() != 3)
            return "bad star/hash";
        std::snprintf(b, sizeof b, "star/hash '%c' %d", r[1], r[2]);
        return b;
    case 16:
        return r.size() == 1 ? "poll" : "bad poll";
    case 18: {
        std::string id;
        std::size_t i = 1;
        for (; i < r.size() && r[i]; ++i)
            id += static_cast<char>(r[i]);
        // The text must end in exactly one zero, the last byte: {18, 'A', 0} stops at i = 2 with
        // size 3 and reads "launch A".
        return i + 1 == r.size() ? "launch " + id : "bad launch";
    }
    default:
        std::snprintf(b, sizeof b, "unknown %d", r[0]);
        return b;
    }
}

} // namespace vcisim
