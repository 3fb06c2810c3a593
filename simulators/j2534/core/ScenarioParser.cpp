// Line-oriented scenario text: one keyword and its arguments a line, '#'
// starts a comment, "quoted text" is one argument. Keywords after an
// "ecu" line belong to that ECU until the next "ecu" line.
#include "Scenario.h"
#include "StatusNames.h"

#include <cctype>
#include <sstream>

namespace j2534sim {

namespace {

// Thrown by the helpers below for bad input. It carries no line number, because only parseScenario
// knows it and adds it in its catch.
struct ParseError {
    std::string message;
};

// Example: ecu 7E8 "Engine ECU" # main gives the three tokens ecu, 7E8 and Engine ECU. A quote or
// '#' counts only where a token starts, so ab#cd stays one token. Empty quotes still give a token,
// an empty one, which counts as an argument.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The cast matters: isspace is undefined for a negative char, which bytes above 0x7F can
        // be.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                throw ParseError{"unterminated quoted text"};
            out.push_back(line.substr(i + 1, end - i - 1));
            // Scanning resumes right behind the closing quote, so text that touches it becomes a
            // token of its own.
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
            ++end;
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// Read access to one line's tokens, where index 0 is the keyword and arguments start at 1. The
// error messages read m_tokens[0], so an Args must hold at least one token; parseScenario skips
// blank lines before building one. A missing or malformed argument ends in a ParseError, so
// callers need no checks of their own.
class Args {
public:
    explicit Args(std::vector<std::string> t) : m_tokens(std::move(t)) {}
    size_t size() const { return m_tokens.size(); }
    const std::string& at(size_t i) const {
        if (i >= m_tokens.size())
            throw ParseError{"'" + m_tokens[0] + "' needs more arguments"};
        return m_tokens[i];
    }
    uint32_t dec(size_t i) const {
        auto v = parseDec(at(i));
        if (!v)
            throw ParseError{"'" + at(i) + "' is not a decimal number"};
        return *v;
    }
    // The bound max is inclusive. Callers pass 0xFF or 0xFFFF before narrowing the result, so the
    // narrowing loses no bits.
    uint32_t hex(size_t i, uint32_t max = 0xFFFFFFFF) const {
        auto v = parseHex(at(i));
        if (!v || *v > max)
            throw ParseError{"'" + at(i) + "' is not a hex number in range"};
        return *v;
    }
    uint8_t byte(size_t i) const { return uint8_t(hex(i, 0xFF)); }
    // Takes the half-open token range from first up to but not including last, cut off at the end
    // of the line. The tokens are joined again with spaces and parsed as one string.
    Bytes bytesFrom(size_t first, size_t last) const {
        std::string joined;
        for (size_t k = first; k < last && k < m_tokens.size(); ++k)
            joined += m_tokens[k] + " ";
        auto b = parseHexBytes(joined);
        if (!b)
            throw ParseError{"bad hex bytes '" + joined + "'"};
        return *b;
    }
    Bytes bytesFrom(size_t first) const { return bytesFrom(first, m_tokens.size()); }
    // n counts the keyword too, hence the n - 1 in the message: a keyword with one argument is
    // checked with expectCount(2).
    void expectCount(size_t n) const {
        if (m_tokens.size() != n)
            throw ParseError{"'" + m_tokens[0] + "' takes " + std::to_string(n - 1) +
                             " argument(s)"};
    }
    bool on(size_t i) const {
        const std::string& s = at(i);
        if (s == "on" || s == "yes" || s == "1")
            return true;
        if (s == "off" || s == "no" || s == "0")
            return false;
        throw ParseError{"'" + s + "' is not on/off"};
    }
    // Trailing "after N", "times M", "text \"...\"" options from position i.
    template <class F> void options(size_t i, F&& f) const {
        // Options come in pairs. The callback gets the key and the index of its value, not the
        // value itself, so a key at the end of the line fails in the callback's own a.dec(v) or
        // a.at(v) with "needs more arguments".
        while (i < m_tokens.size()) {
            f(m_tokens[i], i + 1);
            i += 2;
        }
    }

private:
    std::vector<std::string> m_tokens;
};

uint16_t dtcArg(const std::string& s) {
    auto v = parseDtc(s);
    if (!v)
        throw ParseError{"'" + s + "' is not a trouble code like P0301"};
    return *v;
}

// Example: fault call PassThruReadMsgs status ERR_TIMEOUT after 3 times 2. The function is token
// 2, the kind token 3 and the status token 4, so the options start at 5 and set after to 3 and
// times to 2.
void parseCallFault(const Args& a, Scenario& sc) {
    CallFault f;
    f.function = a.at(2);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    if (f.function.rfind("PassThru", 0) != 0)
        throw ParseError{"'" + f.function + "' is not a PassThru function"};
    const std::string& kind = a.at(3);
    // Index of the first option. Kinds without a value of their own leave it at 4; status and
    // exception use token 4 and move it to 5.
    size_t next = 4;
    if (kind == "status") {
        auto st = parseStatus(a.at(4));
        if (!st)
            throw ParseError{"'" + a.at(4) + "' is not a J2534 status"};
        f.status = *st;
        next = 5;
    } else if (kind == "access_violation") {
        f.kind = CallFaultKind::AccessViolation;
    } else if (kind == "exception") {
        f.kind = CallFaultKind::Exception;
        f.exceptionCode = a.hex(4);
        next = 5;
    } else if (kind == "out_of_memory") {
        f.kind = CallFaultKind::OutOfMemory;
    } else {
        throw ParseError{
            "call fault kind must be status, access_violation, exception or out_of_memory"};
    }
    a.options(next, [&](const std::string& key, size_t v) {
        if (key == "after")
            f.after = a.dec(v);
        else if (key == "times")
            f.times = a.dec(v);
        else if (key == "text")
            f.text = a.at(v);
        else
            throw ParseError{"unknown call fault option '" + key + "'"};
    });
    sc.callFaults.push_back(f);
}

// Fault words handled here must also be listed in parseTopLine's condition, or the line never
// arrives. Call, read_count and request drops add to lists, so several can be active at once,
// while the plain drop has a single slot.
void parseTopFault(const Args& a, Scenario& sc) {
    const std::string& what = a.at(1);
    if (what == "call") {
        parseCallFault(a, sc);
    } else if (what == "read_count") {
        ReadCountFault f;
        f.count = a.dec(2);
        a.options(3, [&](const std::string& key, size_t v) {
            if (key == "after")
                f.after = a.dec(v);
            else if (key == "times")
                f.times = a.dec(v);
            else
                throw ParseError{"unknown read_count option '" + key + "'"};
        });
        sc.readCountFaults.push_back(f);
    } else if (what == "bus_silent") {
        sc.busSilent = true;
    } else if (what == "vehicle_off") {
        sc.vehicleOff = true;
    } else if (what == "drop" && a.size() > 2 && a.at(2) == "request") {
        // fault drop request <bytes...> [after A] [times T]
        size_t end = 3;
        // The bytes have no fixed count, so they run up to the first option word. In fault drop
        // request 01 0C times 2 the scan stops at token 5, the request is 01 0C and the options
        // are read from there.
        while (end < a.size() && a.at(end) != "after" && a.at(end) != "times")
            ++end;
        if (end == 3)
            throw ParseError{
                "usage: fault drop request <service and data bytes> [after A] [times T]"};
        RequestDropFault f;
        f.request = a.bytesFrom(3, end);
        a.options(end, [&](const std::string& key, size_t v) {
            if (key == "after")
                f.after = a.dec(v);
            else if (key == "times")
                f.times = a.dec(v);
            else
                throw ParseError{"unknown drop request option '" + key + "'"};
        });
        sc.requestDrops.push_back(f);
    } else if (what == "drop") {
        // fault drop after N for M
        if (a.size() != 6 || a.at(2) != "after" || a.at(4) != "for")
            throw ParseError{"usage: fault drop after <requests> for <requests>"};
        // Example: fault drop after 3 for 2 lets three requests through and loses the fourth and
        // fifth, as Vehicle::admitRequest counts them. A later line of this form replaces an
        // earlier one.
        sc.drop = DropFault{a.dec(3), a.dec(5)};
    } else {
        throw ParseError{"unknown vehicle fault '" + what + "'"};
    }
}

// The wildcard is stored as 0, so an explicit service id 00 cannot be told apart from "*"
// afterwards.
uint8_t sidOrAll(const std::string& s) {
    if (s == "*")
        return 0;
    auto v = parseHex(s);
    if (!v || *v > 0xFF)
        throw ParseError{"'" + s + "' is not a service id"};
    return uint8_t(*v);
}

void parseEcuFault(const Args& a, EcuDefinition& e) {
    const std::string& what = a.at(1);
    if (what == "silent_after") {
        a.expectCount(3);
        e.silentAfter = a.dec(2);
    } else if (what == "lose_consecutive") {
        // fault lose_consecutive <sid> <answers>
        a.expectCount(4);
        // The service id indexes the entry, so a second line for the same service overwrites the
        // first. It is read with byte, which takes a number and not the "*" that datasize and
        // protocol_id allow.
        e.lostConsecutive[a.byte(2)] = a.dec(3);
    } else if (what == "truncate") {
        a.expectCount(4);
        e.truncateTo[a.byte(2)] = a.dec(3);
    } else if (what == "datasize") {
        a.expectCount(4);
        ReceiveFault f;
        f.sid = sidOrAll(a.at(2));
        f.dataSize = a.dec(3);
        e.receiveFaults.push_back(f);
    } else if (what == "protocol_id") {
        // Each line adds its own ReceiveFault with just one of the two values set. A datasize and
        // a protocol_id line for the same service stay two separate entries.
        a.expectCount(4);
        ReceiveFault f;
        f.sid = sidOrAll(a.at(2));
        f.protocolId = a.dec(3);
        e.receiveFaults.push_back(f);
    } else {
        throw ParseError{"unknown ECU fault '" + what + "'"};
    }
}

// Cuts the line at the arrow and then at each bar. With "-> none" the entry is still stored, but
// with no responses, which keeps the request on record as scripted.
void parseScripted(const Args& a, EcuDefinition& e) {
    // answer <request bytes> -> <response bytes> [| <response bytes> ...]  or -> none
    size_t arrow = 0;
    // If several arrows are present the last one wins; with none, arrow stays 0.
    for (size_t i = 1; i < a.size(); ++i)
        if (a.at(i) == "->")
            arrow = i;
    // An arrow below 2 means it is missing (0) or has no request bytes before it (1). The second
    // test catches an arrow with nothing behind it.
    if (arrow < 2 || arrow + 1 >= a.size())
        throw ParseError{"usage: answer <request> -> <response> [| <response>] | none"};
    ScriptedAnswer s;
    s.request = a.bytesFrom(1, arrow);
    if (!(a.size() == arrow + 2 && a.at(arrow + 1) == "none")) {
        size_t start = arrow + 1;
        // Runs one step past the last token so that the end of the line closes the final response
        // just as a bar would. For answer 01 00 -> 41 00 | 41 01 the arrow is token 3; the bar at
        // 6 stores tokens 4 and 5, and the end at 9 stores 7 and 8. The end test must come first,
        // since at(9) would throw.
        for (size_t i = start; i <= a.size(); ++i) {
            if (i == a.size() || a.at(i) == "|") {
                // Catches two bars in a row as well as a bar at the start or end of the responses.
                if (i == start)
                    throw ParseError{"empty response in answer"};
                s.responses.push_back(a.bytesFrom(start, i));
                start = i + 1;
            }
        }
    }
    e.scripted.push_back(std::move(s));
}

// first is the index where the value starts. The line is either plain bytes or a sweep such as pid
// 0C sweep 0000 1F40 2000, which moves a two-byte value between the bounds with a period of 2000
// ms.
PidValue pidValue(const Args& a, size_t first) {
    PidValue v;
    if (a.at(first) == "sweep") {
        a.expectCount(first + 4);
        v.sweep = true;
        // The width comes from the number of digits as written, rounded up to whole bytes, so
        // leading zeros count: 0000 gives (4 + 1) / 2 = 2 bytes, and 1F4 also gives 2.
        v.width = (a.at(first + 1).size() + 1) / 2;
        if (v.width < 1 || v.width > 4 || a.at(first + 2).size() != a.at(first + 1).size())
            throw ParseError{"sweep bounds must be hex numbers of the same width (1 to 4 bytes)"};
        v.low = a.hex(first + 1);
        v.high = a.hex(first + 2);
        v.periodMs = a.dec(first + 3);
        // PidValue::at takes the time modulo the period, so a zero would divide by zero there.
        if (v.periodMs == 0)
            throw ParseError{"sweep period must be positive"};
    } else {
        v.fixed = a.bytesFrom(first);
    }
    return v;
}

// Reads one line into the current ECU. Keywords with a single value, such as delay_ms or vin,
// overwrite what an earlier line set, while dtc, calid, cvn, ipt and the test results add to
// lists. This matters when an included file and the including one describe the same ECU.
void parseEcuLine(const Args& a, EcuDefinition& e) {
    const std::string& k = a.at(0);
    if (k == "delay_ms") {
        a.expectCount(2);
        e.delayMs = a.dec(1);
    } else if (k == "pid") {
        uint8_t pid = a.byte(1);
        e.pids[pid] = pidValue(a, 2);
        // PIDs 00, 20, 40 and so on are the OBD bit maps that tell which of the following 32 PIDs
        // exist. Giving one of them records that the scenario brings its own map.
        if (pid % 0x20 == 0)
            e.supportedMapGiven = true;
    } else if (k == "mil") {
        a.expectCount(2);
        e.mil = a.on(1);
    } else if (k == "dtc") {
        // A throw as the last arm leaves the conditional an lvalue, so list refers to the ECU's
        // own vector and the codes pushed below land there, not in a copy.
        std::vector<uint16_t>& list = a.at(1) == "stored" ? e.storedDtcs
                                      : a.at(1) == "pending"
                                          ? e.pendingDtcs
                                          : throw ParseError{"dtc stored|pending"};
        for (size_t i = 2; i < a.size(); ++i)
            list.push_back(dtcArg(a.at(i)));
    } else if (k == "freeze") {
        uint8_t frame = a.byte(1);
        if (a.at(2) == "dtc") {
            a.expectCount(4);
            e.freezeFrameDtcs[frame] = dtcArg(a.at(3));
        } else if (a.at(2) == "pid") {
            // Example: freeze 00 pid 0C 1A F8 stores the bytes 1A F8 under frame 0, PID 0C.
            // Repeating the same frame and PID replaces the bytes.
            e.freezeFrames[frame][a.byte(3)] = a.bytesFrom(4);
        } else {
            throw ParseError{"usage: freeze <frame> dtc <code> | freeze <frame> pid <pid> <bytes>"};
        }
    } else if (k == "o2") {
        // The two limits are optional together: a line has four or six tokens, and without limits
        // min and max stay 0. Five tokens are refused by expectCount.
        O2Result r{a.byte(1), a.byte(2), a.byte(3), 0, 0};
        if (a.size() == 6) {
            r.min = a.byte(4);
            r.max = a.byte(5);
        } else {
            a.expectCount(4);
        }
        e.o2Results.push_back(r);
    } else if (k == "mid") {
        a.expectCount(7);
        e.monitorTests.push_back({a.byte(1), a.byte(2), a.byte(3), uint16_t(a.hex(4, 0xFFFF)),
                                  uint16_t(a.hex(5, 0xFFFF)), uint16_t(a.hex(6, 0xFFFF))});
    } else if (k == "tid6") {
        a.expectCount(5);
        e.legacyMonitorTests.push_back(
            {a.byte(1), a.byte(2), uint16_t(a.hex(3, 0xFFFF)), uint16_t(a.hex(4, 0xFFFF))});
    } else if (k == "control") {
        e.controlTests.push_back({a.byte(1), a.bytesFrom(2)});
    } else if (k == "vin") {
        a.expectCount(2);
        if (a.at(1).size() != 17)
            throw ParseError{"a VIN has 17 characters"};
        e.vin = a.at(1);
    } else if (k == "calid") {
        a.expectCount(2);
        if (a.at(1).size() > 16)
            throw ParseError{"a calibration id has at most 16 characters"};
        e.calids.push_back(a.at(1));
    } else if (k == "cvn") {
        a.expectCount(2);
        e.cvns.push_back(a.hex(1));
    } else if (k == "ipt") {
        // The size includes the keyword, so 16 or 20 counters make 17 or 21 tokens.
        if (a.size() != 17 && a.size() != 21)
            throw ParseError{"ipt takes 16 or 20 counters"};
        for (size_t i = 1; i < a.size(); ++i) {
            // dec gives 32 bits, so the range is checked before narrowing; 65536 would otherwise
            // wrap to 0.
            uint32_t c = a.dec(i);
            if (c > 0xFFFF)
                throw ParseError{"an IPT counter is at most 65535"};
            e.iptCounters.push_back(uint16_t(c));
        }
    } else if (k == "ecu_name") {
        a.expectCount(2);
        if (a.at(1).size() > 20)
            throw ParseError{"an ECU name has at most 20 characters"};
        e.ecuName = a.at(1);
    } else if (k == "nrc") {
        a.expectCount(3);
        e.negatives.push_back({a.byte(1), a.byte(2)});
    } else if (k == "pending") {
        a.expectCount(3);
        // The limit and the number in the message both come from PendingAnswer, so they stay in
        // step when it changes.
        const uint32_t total = a.dec(2);
        if (total > PendingAnswer::kMaxTotalMs)
            throw ParseError{"pending time at most " + std::to_string(PendingAnswer::kMaxTotalMs) +
                             " ms"};
        e.pendings.push_back({a.byte(1), total});
    } else if (k == "answer") {
        parseScripted(a, e);
    } else if (k == "fault") {
        // Gets just the fault words that parseTopLine did not claim, because parseScenario tries
        // that function first.
        parseEcuFault(a, e);
    } else {
        throw ParseError{"unknown keyword '" + k + "'"};
    }
}

// Returns false, with the scenario unchanged, when the keyword is not a vehicle one; parseScenario
// then offers the line to the current ECU. Vehicle keywords are therefore also accepted after an
// "ecu" line. A known keyword with bad arguments throws instead of returning false.
bool parseTopLine(const Args& a, Scenario& sc) {
    const std::string& k = a.at(0);
    if (k == "vehicle") {
        a.expectCount(2);
        sc.title = a.at(1);
    } else if (k == "protocol") {
        a.expectCount(2);
        const std::string& p = a.at(1);
        if (p == "iso15765" || p == "can")
            sc.bus = VehicleBus::Can;
        else if (p == "j1850vpw")
            sc.bus = VehicleBus::J1850Vpw;
        else if (p == "j1850pwm")
            sc.bus = VehicleBus::J1850Pwm;
        else if (p == "iso9141")
            sc.bus = VehicleBus::Iso9141;
        else if (p == "iso14230")
            sc.bus = VehicleBus::Iso14230;
        else
            throw ParseError{"unknown protocol '" + p + "'"};
    } else if (k == "baud") {
        a.expectCount(2);
        sc.baud = a.dec(1);
    } else if (k == "id_bits") {
        a.expectCount(2);
        uint32_t bits = a.dec(1);
        if (bits != 11 && bits != 29)
            throw ParseError{"id_bits is 11 or 29"};
        sc.can29Bit = bits == 29;
    } else if (k == "init") {
        a.expectCount(2);
        const std::string& m = a.at(1);
        if (m != "fast" && m != "5baud" && m != "both")
            throw ParseError{"init is fast, 5baud or both"};
        // Each flag is switched off only by the other method's name: fast gives true and false,
        // 5baud gives false and true, and both gives true twice.
        sc.fastInit = m != "5baud";
        sc.fiveBaudInit = m != "fast";
    } else if (k == "key_bytes") {
        a.expectCount(3);
        sc.keyBytes = {a.byte(1), a.byte(2)};
    } else if (k == "init_time_ms") {
        a.expectCount(2);
        sc.initTimeMs = a.dec(1);
    } else if (k == "vbatt_mv") {
        a.expectCount(2);
        sc.vbattMv = a.dec(1);
    } else if (k == "firmware") {
        a.expectCount(2);
        sc.firmwareVersion = a.at(1);
    } else if (k == "dll_version") {
        a.expectCount(2);
        sc.dllVersion = a.at(1);
    } else if (k == "empty_read") {
        a.expectCount(2);
        if (a.at(1) != "timeout" && a.at(1) != "buffer_empty")
            throw ParseError{"empty_read is timeout or buffer_empty"};
        sc.emptyReadTimesOut = a.at(1) == "timeout";
    } else if (k == "l_line") {
        a.expectCount(2);
        sc.lLine = a.on(1);
    } else if (k == "keep_cleared_codes") {
        a.expectCount(2);
        sc.keepClearedCodes = a.on(1);
    } else if (k == "last_error") {
        a.expectCount(2);
        sc.lastErrorText = a.at(1);
    } else if (k == "fault" && a.size() > 1 &&
               (a.at(1) == "call" || a.at(1) == "read_count" || a.at(1) == "bus_silent" ||
                a.at(1) == "vehicle_off" || a.at(1) == "drop")) {
        // A fault with any other second word falls through to the false below and is read as an
        // ECU fault.
        parseTopFault(a, sc);
    } else {
        return false;
    }
    return true;
}

} // namespace

namespace {

// One object is shared by the whole recursion, so files are counted over the entire include tree,
// and a file included twice counts twice.
struct IncludeBudget {
    size_t files = 0;
};

std::optional<std::string> expand(const std::string& text, const IncludeLoader& load,
                                  std::string& error, int depth, IncludeBudget& budget) {
    std::istringstream in(text);
    std::string line, out;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> t;
        try {
            t = tokenize(line);
        } catch (const ParseError&) {
            // With no tokens the line is not taken for an include and is copied unchanged, so
            // parseScenario meets the same error and reports it.
            t.clear(); // reported by the parser proper
        }
        if (t.size() == 2 && t[0] == "include") {
            // Also ends a file that includes itself, directly or through others, which would
            // otherwise recurse until the file budget is used up.
            if (depth >= 4)
                return fail("includes nested too deeply at '" + t[1] + "'");
            if (++budget.files > kMaxIncludedFiles)
                return fail("more than " + std::to_string(kMaxIncludedFiles) +
                            " included files at '" + t[1] + "'");
            std::optional<std::string> inner = load(t[1]);
            if (!inner)
                return fail("cannot read included scenario '" + t[1] + "'");
            std::string why;
            std::optional<std::string> expanded = expand(*inner, load, why, depth + 1, budget);
            if (!expanded)
                return fail("in '" + t[1] + "', " + why);
            // The expansion normally ends in a newline and another is added below. The blank line
            // this leaves is skipped by parseScenario.
            line = std::move(*expanded);
        }
        // Checked before appending, with one byte for the newline. The check runs at each level,
        // so a nested text is already bounded when it comes back.
        if (out.size() + line.size() + 1 > kMaxExpandedSize)
            return fail("the scenario grows beyond " + std::to_string(kMaxExpandedSize) + " bytes");
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace

std::optional<std::string> expandIncludes(const std::string& text, const IncludeLoader& load,
                                          std::string& error, int depth) {
    IncludeBudget budget;
    return expand(text, load, error, depth, budget);
}

// Returns either a complete Scenario or an error, never a half-filled one. Checks that need the
// whole text run after the loop, so their messages carry the number of the last line read.
ParseResult parseScenario(const std::string& text) {
    Scenario sc;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    EcuDefinition* ecu = nullptr;
    bool baudGiven = false;
    try {
        while (std::getline(in, line)) {
            ++lineNo;
            // getline cuts at '\n' only, so a line of a CRLF file still ends in '\r' here.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> tokens = tokenize(line);
            if (tokens.empty())
                continue;
            Args a(std::move(tokens));
            if (a.at(0) == "ecu") {
                if (a.size() < 2 || a.size() > 3)
                    throw ParseError{"usage: ecu <address> [\"name\"]"};
                uint32_t address = a.hex(1);
                // Without this reset an unknown address would find no match but keep the previous
                // ECU, and the lines for 7E9 would land in 7E8.
                ecu = nullptr;
                for (EcuDefinition& other : sc.ecus)
                    if (other.address == address)
                        ecu = &other; // a later block adds to an ECU (after an include)
                if (!ecu) {
                    sc.ecus.emplace_back();
                    // The pointer is taken again after emplace_back, because growth may move the
                    // elements. Nothing else may add to sc.ecus while ecu is in use.
                    ecu = &sc.ecus.back();
                    ecu->address = address;
                }
                // Reopening an ECU without a name keeps the one it has.
                if (a.size() == 3)
                    ecu->name = a.at(2);
                continue;
            }
            // Remembered apart from the value, so that a given rate is never replaced by the
            // default below, even if both lines come before "protocol".
            if (a.at(0) == "baud")
                baudGiven = true;
            if (parseTopLine(a, sc))
                continue;
            if (!ecu)
                throw ParseError{"'" + a.at(0) + "' outside an ecu block or unknown"};
            parseEcuLine(a, *ecu);
        }
        if (sc.ecus.empty())
            throw ParseError{"the vehicle has no ECU"};
        // Chosen only now because the protocol line may stand anywhere in the text.
        if (!baudGiven) // the bus's usual rate
            sc.baud = sc.bus == VehicleBus::Can        ? 500000
                      : sc.bus == VehicleBus::J1850Pwm ? 41600
                                                       : 10400;
        // Checked at the end for the same reason: protocol and id_bits may follow the ECUs. With
        // 11-bit ids the address is the full response id; elsewhere it is one byte that goes into
        // a message header or a 29-bit id.
        for (const EcuDefinition& e : sc.ecus) {
            if (sc.bus == VehicleBus::Can && !sc.can29Bit &&
                (e.address < 0x7E8 || e.address > 0x7EF))
                throw ParseError{"11-bit CAN ECUs answer on 7E8 to 7EF"};
            if ((sc.bus != VehicleBus::Can || sc.can29Bit) && e.address > 0xFF)
                throw ParseError{"ECU address must be one byte on this bus"};
        }
    } catch (const ParseError& err) {
        return {std::nullopt, "line " + std::to_string(lineNo) + ": " + err.message};
    }
    return {std::move(sc), {}};
}

// Example for a sweep from 0 to 100 with periodMs 2000: half is 1000000 us, so 500000 us gives 50,
// 1000000 us gives 100 and 1500000 us gives 50 again.
Bytes PidValue::at(uint64_t timeUs) const {
    if (!sweep)
        return fixed;
    uint64_t period = uint64_t(periodMs) * 1000;
    uint64_t phase = timeUs % period;
    // Triangle: low -> high in the first half, back in the second.
    uint64_t half = period / 2 ? period / 2 : 1;
    uint64_t pos = phase < half ? phase : period - phase;
    // Signed, so a sweep may also start at the larger bound: from 100 to 0 the span is -100 and
    // the value first falls.
    int64_t span = int64_t(high) - int64_t(low);
    int64_t v = int64_t(low) + span * int64_t(pos) / int64_t(half);
    Bytes out;
    // Highest byte first: 0x1F40 with width 2 becomes 1F 40.
    for (size_t i = width; i-- > 0;)
        out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    return out;
}

} // namespace j2534sim
