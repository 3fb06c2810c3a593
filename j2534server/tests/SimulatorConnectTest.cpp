// Connecting to the simulated vehicles: the walk over the protocol table and
// each protocol's channel set-up, read back from the simulator's call log.
#include "SimulatorFixture.h"

#include <algorithm>

namespace {

using namespace qm8800::testing;
using Lines = std::vector<std::string>;

// Rebuilds the simulator's log text for one message. The size is not derived from the data, so the
// two must be kept in step: "80" goes with 1 and "00 FE 00" with 3.
std::string Msg(int protocol, const char* tx, const char* data, int size) {
    return std::string("{P=") + std::to_string(protocol) + " Rx=0x00000000 Tx=" + tx +
           " T=0 DS=" + std::to_string(size) + " EDI=0 [" + data + "]}";
}

// Mask and pattern share one size because J2534 compares them byte by byte. A pass filter has no
// flow control message, so the log shows NULL there.
std::string PassFilter(int protocol, const char* tx, const char* mask, const char* pattern,
                       int size) {
    return "FilterType=1, Mask=" + Msg(protocol, tx, mask, size) +
           ", Pattern=" + Msg(protocol, tx, pattern, size) + ", FlowControl=NULL";
}

// The mask is all FF, so each filter matches exactly one CAN ID, and flow is the ID used for the
// flow control frames sent back to that ECU.
std::string FlowFilter(const char* tx, const std::string& pattern, const std::string& flow) {
    return "FilterType=3, Mask=" + Msg(6, tx, "FF FF FF FF", 4) +
           ", Pattern=" + Msg(6, tx, pattern.c_str(), 4) +
           ", FlowControl=" + Msg(6, tx, flow.c_str(), 4);
}

const std::string kSharedFilterVpw = PassFilter(1, "0x00000000", "00 FE 00", "00 6A 00", 3);

class ChannelSetUp : public SimulatorTest {
protected:
    // Filters and set-up ioctls of the channel that connected last, without
    // the buffer clearing before each request.
    Lines SetUpOfLastChannel() {
        std::string channel;
        // Later matches overwrite earlier ones, so the last successful connect wins and failed
        // attempts are passed over. Callers assert that the connection succeeded first, because an
        // empty prefix would match the lines of every channel.
        for (const auto& c : Calls("PassThruConnect")) {
            const size_t at = c.find("; ChannelID=");
            // 12 is the length of "; ChannelID=". The closing comma keeps channel 1 from also
            // matching channel 12.
            if (c.find("= 0 STATUS_NOERROR") != std::string::npos && at != std::string::npos)
                channel = "ChannelID=" + c.substr(at + 12) + ", ";
        }
        Lines out;
        for (const auto& c : Calls("")) {
            if (c.rfind("PassThruStartMsgFilter(", 0) != 0 && c.rfind("PassThruIoctl(", 0) != 0)
                continue;
            std::string args = Args(c);
            // rfind with position 0 tests for a prefix.
            if (args.rfind(channel, 0) != 0 || args.find("_BUFFER") != std::string::npos)
                continue;
            // Drops the channel number, so the expected lists do not depend on how many channels
            // were opened before.
            out.push_back(c.substr(0, c.find('(')) + " " + args.substr(channel.size()));
        }
        return out;
    }
};

// The library's path comes from the registry or a client: a bare name would
// be found through the current folder, so only a full path is loaded.
TEST_F(ChannelSetUp, ALibraryNamedWithoutItsFullPathIsNotLoaded) {
    const std::wstring full = WindowsPath(QM8800_SIM_DLL);
    const size_t slash = full.find_last_of(L"\\/");
    ASSERT_NE(slash, std::wstring::npos);
    wchar_t previous[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    // Moves into the library's own folder, where a relative name really would find the file.
    // Elsewhere the load could fail simply because nothing is there, and the refusal would prove
    // nothing.
    ASSERT_TRUE(SetCurrentDirectoryW(full.substr(0, slash).c_str()));
    for (const std::wstring& name : {full.substr(slash + 1), L".\\" + full.substr(slash + 1)}) {
        kvcom::Bstr bare(name.c_str());
        EXPECT_EQ(m_comm->LoadJ2534DLL(J2534_DLL_VERSION_1, bare.get()), E_FAIL)
            << std::string(name.begin(), name.end());
    }
    // The current folder belongs to the whole process, so it is put back for later tests. The loop
    // uses EXPECT rather than ASSERT, so a failed check still reaches this line.
    SetCurrentDirectoryW(previous);
    kvcom::Bstr path(full.c_str());
    // The same file loads by its full path, so the refusals above were due to the form of the
    // name.
    EXPECT_EQ(m_comm->LoadJ2534DLL(J2534_DLL_VERSION_1, path.get()), S_OK);
}

TEST_F(ChannelSetUp, EachProtocolSetsItsFiltersTimingAndInitialisation) {
    const struct {
        const char* scenario;
        // The two ISO 14230 rows share a scenario and differ only in fast: -1 leads to FAST_INIT
        // and 0 to FIVE_BAUD_INIT.
        int protocol, id_type, fast, baud;
        Lines expected;
    } cases[] = {
        {"j1850vpw.txt",
         1,
         1,
         0,
         10400,
         {"PassThruStartMsgFilter " + kSharedFilterVpw, "PassThruIoctl IoctlID=CLEAR_MSG_FILTERS, "
                                                        "Input=NULL, Output=NULL"}},
        {"kline-iso9141.txt",
         3,
         1,
         0,
         10400,
         {"PassThruIoctl IoctlID=FIVE_BAUD_INIT, Input=[33], Output=non-NULL",
          "PassThruStartMsgFilter " + PassFilter(3, "0x00000000", "00 FE 00", "00 6A 00", 3),
          "PassThruIoctl IoctlID=SET_CONFIG, Input=[0x11=40], Output=NULL",
          "PassThruIoctl IoctlID=CLEAR_MSG_FILTERS, Input=NULL, Output=NULL"}},
        {"kline-iso14230.txt",
         4,
         1,
         -1,
         10400,
         {"PassThruIoctl IoctlID=FAST_INIT, Input=" + Msg(4, "0x00000000", "C1 33 F1 81", 4) +
              ", Output=non-NULL",
          "PassThruStartMsgFilter " + PassFilter(4, "0x00000000", "80", "80", 1),
          "PassThruIoctl IoctlID=CLEAR_MSG_FILTERS, Input=NULL, Output=NULL"}},
        {"kline-iso14230.txt",
         4,
         1,
         0,
         10400,
         {"PassThruIoctl IoctlID=FIVE_BAUD_INIT, Input=[33], Output=non-NULL",
          "PassThruStartMsgFilter " + PassFilter(4, "0x00000000", "80", "80", 1),
          "PassThruIoctl IoctlID=CLEAR_MSG_FILTERS, Input=NULL, Output=NULL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario + std::string(" fast=") + std::to_string(c.fast));
        // The suffix gives the two ISO 14230 rows different names, setup-4-fast and setup-4.
        UseScenario(c.scenario,
                    std::string("setup-") + std::to_string(c.protocol) + (c.fast ? "-fast" : ""));
        // The hint makes the row's protocol the one that connects; without it the walk begins at
        // J1850 VPW, as the next test shows.
        ASSERT_EQ(m_j1979->SetProtocolHint(c.protocol, c.id_type, c.fast, c.baud), S_OK);
        ASSERT_EQ(ConnectSimulator(), kEnumOk);
        // Disconnecting comes before the log is read because closing the channel produces the
        // CLEAR_MSG_FILTERS line that ends each expected list.
        ASSERT_EQ(m_j1979->Disconnect(), S_OK);
        ASSERT_EQ(WaitResult(0x8), kEnumOk);
        Lines got = SetUpOfLastChannel();
        EXPECT_EQ(got, c.expected);
        Unadvise();
        // Results left in the sink could otherwise be taken for those of the next row.
        m_sink.Clear();
    }
}

TEST_F(ChannelSetUp, Can11BitWalkFromTheStartAndItsFlowControlFilters) {
    UseScenario("typical-can.txt", "walk-can11");
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    // The walk: J1850 VPW, J1850 PWM, then CAN 11-bit at 500 kbit/s.
    Lines connects;
    for (const auto& c : Calls("PassThruConnect"))
        connects.push_back(Args(c));
    EXPECT_EQ(connects, (Lines{"DeviceID=1, ProtocolID=1, Flags=0x00000000, BaudRate=10400",
                               "DeviceID=1, ProtocolID=2, Flags=0x00000000, BaudRate=41600",
                               "DeviceID=1, ProtocolID=6, Flags=0x00000000, BaudRate=500000"}));
    EXPECT_EQ(Calls("PassThruDisconnect").size(), 2u); // one per failed entry
    // Unlike the test above, no CLEAR_MSG_FILTERS is expected, because the CAN channel is still
    // connected when the log is read.
    Lines expected;
    for (int i = 0; i < 8; ++i) {
        char pattern[16], flow[16];
        std::snprintf(pattern, sizeof pattern, "00 00 07 %02X", 0xE8 + i);
        std::snprintf(flow, sizeof flow, "00 00 07 %02X", 0xE0 + i);
        expected.push_back("PassThruStartMsgFilter " + FlowFilter("0x00000040", pattern, flow));
    }
    Lines got = SetUpOfLastChannel();
    // Cuts the tail that starts at "; " so that only the filter arguments are compared; a line
    // without one stays whole.
    for (auto& line : got)
        line = line.substr(0, line.find("; "));
    EXPECT_EQ(got, expected);
    // J1850 PWM's entry set its node address and lookup table before its filter.
    Lines all = Calls("");
    // Finds the first line naming protocol 2, which is its connect. The indexes 1 to 3 below then
    // require the set-up calls to follow directly and in this order.
    auto pwm = std::find_if(all.begin(), all.end(), [](const std::string& c) {
        return c.find("ProtocolID=2,") != std::string::npos;
    });
    ASSERT_NE(pwm, all.end());
    // 241 is 0xF1, the tester address that also appears in the request headers.
    EXPECT_NE(pwm[1].find("IoctlID=SET_CONFIG, Input=[0x04=241]"), std::string::npos);
    EXPECT_NE(pwm[2].find("IoctlID=ADD_TO_FUNCT_MSG_LOOKUP_TABLE, Input=[6B]"), std::string::npos);
    EXPECT_NE(pwm[3].find("PassThruStartMsgFilter(ChannelID=3, " +
                          PassFilter(2, "0x00000000", "00 FE 00", "00 6A 00", 3)),
              std::string::npos);
}

TEST_F(ChannelSetUp, Can29BitProbesItsEcusFirst) {
    UseScenario("can29-250k.txt", "walk-can29");
    // Protocol 5 with id type 3 asks for CAN with 29-bit IDs.
    ASSERT_EQ(m_j1979->SetProtocolHint(5, 3, 0, 250000), S_OK);
    ASSERT_EQ(ConnectSimulator(), kEnumOk);
    Lines connects;
    for (const auto& c : Calls("PassThruConnect"))
        connects.push_back(Args(c));
    ASSERT_GE(connects.size(), 2u);
    // The probe runs on a raw CAN channel, J2534 protocol 5. The working channel is then opened as
    // ISO 15765, protocol 6, with the same flags and baud rate.
    EXPECT_EQ(connects[0], "DeviceID=1, ProtocolID=5, Flags=0x00000100, BaudRate=250000");
    EXPECT_EQ(connects[1], "DeviceID=1, ProtocolID=6, Flags=0x00000100, BaudRate=250000");
    Lines all = Calls("");
    auto probe_filter = std::find_if(all.begin(), all.end(), [](const std::string& c) {
        return c.rfind("PassThruStartMsgFilter(", 0) == 0;
    });
    ASSERT_NE(probe_filter, all.end());
    // The 00 at the end of the mask leaves the last ID byte open. That byte is the ECU's own
    // address, so 18 DA F1 10 and 18 DA F1 18 both pass, and the probe can find ECUs it does not
    // know in advance.
    EXPECT_NE(probe_filter->find(PassFilter(5, "0x00000100", "FF FF FF 00", "18 DA F1 00", 4)),
              std::string::npos);
    auto probe_write = std::find_if(all.begin(), all.end(), [](const std::string& c) {
        return c.rfind("PassThruWriteMsgs(", 0) == 0;
    });
    ASSERT_NE(probe_write, all.end());
    // On raw CAN the frame is built by hand: four ID bytes and eight data bytes make DS=12. The
    // data starts with 02, the length of the request 01 00, and the rest is padding.
    EXPECT_NE(probe_write->find("[{P=5 Rx=0x00000000 Tx=0x00000100 T=0 DS=12 EDI=0 "
                                "[18 DB 33 F1 02 01 00 00 00 00 00 00]}"),
              std::string::npos);
    Lines got = SetUpOfLastChannel();
    for (auto& line : got)
        line = line.substr(0, line.find("; "));
    // The probe decides the filters: two ECUs give two of them, where 11-bit CAN sets a fixed
    // eight. The flow ID swaps the last two bytes, so a response from 18 DA F1 10 is paired with
    // 18 DA 10 F1.
    EXPECT_EQ(got, (Lines{"PassThruStartMsgFilter " +
                              FlowFilter("0x00000140", "18 DA F1 10", "18 DA 10 F1"),
                          "PassThruStartMsgFilter " +
                              FlowFilter("0x00000140", "18 DA F1 18", "18 DA 18 F1")}));
    LONG count = 0;
    EXPECT_EQ(m_j1979->GetECUCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    LONG protocol = 0, id_type = 0, baud = 0;
    // Starts at 1 so that the expected 0 has to be written by the call; the other values start at
    // 0 and are expected to be nonzero.
    BOOL fast = 1;
    EXPECT_EQ(m_j1979->GetProtocolInfo(&protocol, &id_type, &fast, &baud), S_OK);
    // This is the number used in the hint, not the J2534 ProtocolID, which is 6 on the working
    // channel.
    EXPECT_EQ(protocol, 5);
    EXPECT_EQ(id_type, 3);
    EXPECT_EQ(fast, 0);
    EXPECT_EQ(baud, 250000);
}

} // namespace
