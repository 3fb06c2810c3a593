// The simulated pass-thru device behind the J2534 simulator DLL, on one of
// its own scenarios: the input is a run of calls (connect, filters, writes,
// reads, periodic messages, ioctls) with their arguments.
#include "Device.h"
#include "Scenario.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace j2534sim;

namespace {

// Filled once by LLVMFuzzerInitialize, which aborts if it stays empty, so the modulo that picks a
// scenario for an input has a nonzero divisor.
std::vector<Scenario> g_scenarios;

// Takes the arguments of the calls from the front of the input. It only points at the bytes, so
// they must outlive it.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    // Past the end this gives 0 and does not advance, so a call begun on the last byte still gets
    // a full set of arguments.
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Lowest byte first: 10 27 00 00 gives 0x2710, which is 10000.
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{Byte()} << (8 * i);
        return v;
    }
    // The top three bits of the first byte choose what else comes from the input: 0x80 the
    // protocol, 0x40 the flags, 0x20 a four-byte size. With 00 02 01 0C the message has the
    // channel's usual protocol and flags and the two data bytes 01 0C.
    PASSTHRU_MSG Message(J2534_ULONG protocol) {
        PASSTHRU_MSG m;
        std::memset(&m, 0, sizeof m);
        const std::uint8_t kind = Byte();
        m.ProtocolID = kind & 0x80 ? Byte() : protocol;
        m.TxFlags = kind & 0x40 ? U32() : (protocol == ISO15765 ? ISO15765_FRAME_PAD : 0);
        // Sizes past the message's room are asked for too.
        const std::uint32_t size = kind & 0x20 ? U32() : Byte();
        // Stored as asked, even when larger than Data; the copy below stops at the array's room or
        // the input's end, and the rest stays zero.
        m.DataSize = size;
        for (std::uint32_t i = 0; i < size && i < J2534_MAX_DATA_SIZE && !Empty(); ++i)
            m.Data[i] = Byte();
        return m;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

J2534_ULONG ProtocolOf(VehicleBus bus) {
    switch (bus) {
    case VehicleBus::Can:
        return ISO15765;
    case VehicleBus::J1850Vpw:
        return J1850VPW;
    case VehicleBus::J1850Pwm:
        return J1850PWM;
    case VehicleBus::Iso9141:
        return ISO9141;
    case VehicleBus::Iso14230:
        return ISO14230;
    }
    // Reached only by a value outside the listed buses.
    return ISO15765;
}

} // namespace

// libFuzzer calls this once, before the first input. A scenario that does not parse is passed
// over; only having none at all stops the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* name : {"typical-can.txt", "kline-iso9141.txt", "kline-iso14230.txt",
                             "j1850vpw.txt", "can29-250k.txt"}) {
        std::ifstream file(std::string(KV_SCENARIO_DIR) + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        ParseResult r = parseScenario(text.str());
        if (r.scenario)
            g_scenarios.push_back(*r.scenario);
    }
    if (g_scenarios.empty())
        std::abort(); // the scenarios are not where the build put them
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // With five scenarios loaded, a first byte of 7 picks index 2.
    const Scenario& scenario = g_scenarios[in.Byte() % g_scenarios.size()];
    Device dev(in.Byte() & 1);
    dev.setScenario(scenario, "fuzz");
    J2534_ULONG id = 0;
    if (dev.open(nullptr, &id) != STATUS_NOERROR)
        return 0;
    const J2534_ULONG protocol = ProtocolOf(scenario.bus);
    J2534_ULONG channel = 0;
    // The result is not checked: after a refused connect the calls below still run, so the device
    // must turn them down itself.
    dev.connect(id, in.Byte() & 1 ? in.Byte() : protocol, in.Byte() & 1 ? in.U32() : 0,
                scenario.baud, &channel);
    // Shared by the reads and the fast inits, so one input spends bus time at most once through
    // this count.
    int waits = 0;
    for (int call = 0; call < 64 && !in.Empty(); ++call) {
        const std::uint8_t op = in.Byte();
        // The low four bits of op choose the call, 0x80 takes the channel from the input, and 0x10
        // and 0x40 vary some calls. 0x83 is a read on a channel number made of the next four
        // bytes.
        J2534_ULONG ch = op & 0x80 ? in.U32() : channel;
        switch (op & 0x0F) {
        case 0: {
            PASSTHRU_MSG mask = in.Message(protocol), pattern = in.Message(protocol),
                         flow = in.Message(protocol);
            J2534_ULONG filter = 0;
            dev.startMsgFilter(ch, in.Byte() % 4, &mask, &pattern, &flow, &filter);
            break;
        }
        case 1:
        case 2: {
            PASSTHRU_MSG msgs[4];
            // 1 to 4, so n never passes the array.
            J2534_ULONG n = 1 + in.Byte() % 4;
            for (J2534_ULONG i = 0; i < n; ++i)
                msgs[i] = in.Message(protocol);
            dev.writeMsgs(ch, msgs, &n, 0);
            break;
        }
        case 3:
        case 4: {
            PASSTHRU_MSG msgs[8];
            J2534_ULONG n = 1 + in.Byte() % 8;
            // One short wait lets the ECUs answer (the device runs in real time).
            const J2534_ULONG timeout = (op & 0x40) && waits++ == 0 ? 60 : 0;
            dev.readMsgs(ch, msgs, &n, timeout);
            break;
        }
        case 5: {
            PASSTHRU_MSG m = in.Message(protocol);
            J2534_ULONG msgId = 0;
            // The interval runs from 5 to 260. A message that is not stopped here stays active
            // during the calls that follow.
            if (dev.startPeriodicMsg(ch, &m, &msgId, 5 + in.Byte()) == STATUS_NOERROR &&
                (in.Byte() & 1))
                dev.stopPeriodicMsg(ch, msgId);
            break;
        }
        case 6: {
            SCONFIG params[4];
            // All four entries are filled whatever the count says, so the list never points at
            // unset values.
            SCONFIG_LIST list{1 + in.Byte() % 4u, params};
            for (auto& p : params) {
                p.Parameter = in.Byte();
                p.Value = in.U32();
            }
            dev.ioctl(ch, op & 0x10 ? GET_CONFIG : SET_CONFIG, &list, nullptr);
            break;
        }
        case 7: {
            // Initialisations take the bus time they would take on a vehicle
            // (five-baud init two seconds): only their checks are fuzzed.
            std::uint8_t bytes[16] = {}, out[16] = {};
            const std::uint32_t n = in.Byte() % 17;
            for (std::uint32_t i = 0; i < n; ++i)
                bytes[i] = in.Byte();
            // The output room is 0 or 1 byte, less than the two key bytes a five-baud init
            // returns.
            SBYTE_ARRAY input{n, bytes}, output{in.Byte() % 2u, out};
            if (op & 0x10) {
                PASSTHRU_MSG request = in.Message(protocol), answer;
                // A request under four bytes is always sent; a longer one only if nothing has
                // waited yet.
                if (request.DataSize < 4 || waits++ == 0)
                    dev.ioctl(ch, FAST_INIT, &request, &answer);
            } else if (n != 1 || output.NumOfBytes < 2) {
                dev.ioctl(ch, FIVE_BAUD_INIT, &input, &output);
            }
            break;
        }
        case 8: {
            const J2534_ULONG ids[] = {CLEAR_TX_BUFFER, CLEAR_RX_BUFFER, CLEAR_PERIODIC_MSGS,
                                       CLEAR_MSG_FILTERS, READ_VBATT};
            J2534_ULONG value = 0;
            // READ_VBATT is asked of the device rather than a channel, so 0x10 passes the device's
            // id instead.
            dev.ioctl(op & 0x10 ? id : ch, ids[in.Byte() % 5], nullptr, &value);
            break;
        }
        case 9:
            dev.stopMsgFilter(ch, in.U32());
            break;
        case 10:
            // The variable channel keeps its number, so later calls also reach a channel already
            // closed.
            dev.disconnect(ch);
            break;
        default: {
            char text[80];
            dev.getLastError(text);
            break;
        }
        }
    }
    // Channels, filters and periodic messages may still be open here, so close is also tried with
    // work outstanding.
    dev.close(id);
    return 0;
}
