/*
 * Stands in for a pass-through device and for the host of a protocol object at once, so a test
 * needs just one object. Protocol code reaches the channel through Calls(), which returns the fake
 * itself. Each recorded call is appended as text to calls, while its result comes from the public
 * status fields or, for reads, from the reads queue. A test fills these before it runs the
 * protocol, then compares the texts. Time stands still unless the test changes now.
 */
#pragma once
// A recording J2534 channel for the protocol classes: every call becomes one
// line of text; reads are served from a script.
#include "ApplicationLog.h"
#include "ElapsedTimer.h"
#include "ObdProtocol.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace qm8800::testing {

// The buffer holds a space, two digits and the terminator. The first byte gets no space, so 41 and
// 0C become "41 0C".
inline std::string Hex(const unsigned char* data, unsigned long size) {
    std::string out;
    char buf[4];
    for (unsigned long i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", data[i]);
        out += buf;
    }
    return out;
}

// The bytes must fit the message's fixed Data array. The rest of the message is zero, so flags
// that a test does not set read as 0.
inline PASSTHRU_MSG Message(unsigned long protocol, std::vector<unsigned char> bytes,
                            unsigned long rx_status = 0) {
    PASSTHRU_MSG m{};
    m.ProtocolID = protocol;
    m.RxStatus = rx_status;
    m.DataSize = static_cast<unsigned long>(bytes.size());
    std::memcpy(m.Data, bytes.data(), bytes.size());
    return m;
}

class FakeJ2534 : public J2534Calls, public ProtocolHost {
public:
    // Status and message are separate, so a script can return an error with a message or without
    // one.
    struct Read {
        long status;
        bool has_message;
        PASSTHRU_MSG message;
    };

    FakeJ2534() : m_log(m_clock) { m_log.SetEnabled(true); }

    // J2534Calls
    long ReadMsgs(unsigned long, PASSTHRU_MSG* messages, unsigned long* count,
                  unsigned long timeout) override {
        // The time-out is recorded but not waited for. Scripted reads are served in order, one
        // message per call; when they run out, the fake reports an empty buffer, so a reading loop
        // comes to its end.
        calls.push_back("ReadMsgs timeout=" + std::to_string(timeout));
        if (reads.empty()) {
            *count = 0;
            return ERR_BUFFER_EMPTY;
        }
        Read r = reads.front();
        reads.pop_front();
        *count = r.has_message ? 1 : 0;
        if (r.has_message)
            *messages = r.message;
        return r.status;
    }
    long WriteMsgs(unsigned long, PASSTHRU_MSG* messages, unsigned long* count,
                   unsigned long timeout) override {
        // Describes the first message, whatever the count says, and leaves the count as it was.
        calls.push_back("WriteMsgs proto=" + std::to_string(messages->ProtocolID) +
                        " tx=" + HexNumber(messages->TxFlags) +
                        " data=" + Hex(messages->Data, messages->DataSize) +
                        " count=" + std::to_string(*count) + " timeout=" + std::to_string(timeout));
        return write_status;
    }
    long StartMsgFilter(unsigned long, unsigned long type, PASSTHRU_MSG* mask,
                        PASSTHRU_MSG* pattern, PASSTHRU_MSG* flow, unsigned long* id) override {
        std::string line = "StartMsgFilter type=" + std::to_string(type) +
                           " proto=" + std::to_string(mask->ProtocolID) +
                           " tx=" + HexNumber(mask->TxFlags) +
                           " mask=" + Hex(mask->Data, mask->DataSize) +
                           " pattern=" + Hex(pattern->Data, pattern->DataSize);
        // A flow message is present only for flow-control filters. Leaving the part out for the
        // others lets a test tell the two kinds apart by the text.
        if (flow)
            line += " flow=" + Hex(flow->Data, flow->DataSize);
        // Recorded before the status is returned, so a filter that is made to fail appears in the
        // list as well.
        calls.push_back(line);
        *id = next_filter++;
        return filter_status;
    }
    long StopMsgFilter(unsigned long, unsigned long) override { return 0; }
    long Ioctl(unsigned long, unsigned long id, void* input, void* output) override {
        std::string line = "Ioctl ";
        // The ID decides what the untyped pointers refer to, so each case must cast to the
        // structure J2534 defines for it. IDs without a case are recorded by their number, with
        // the pointers left alone.
        switch (id) {
        case SET_CONFIG: {
            auto* list = static_cast<SCONFIG_LIST*>(input);
            line += "SET_CONFIG";
            // Parameters are written in hex but their values in decimal: a parameter 1 set to
            // 10400 reads "1=10400".
            for (unsigned long i = 0; i < list->NumOfParams; ++i)
                line += " " + HexNumber(list->ConfigPtr[i].Parameter) + "=" +
                        std::to_string(list->ConfigPtr[i].Value);
            break;
        }
        case FIVE_BAUD_INIT: {
            auto* in = static_cast<SBYTE_ARRAY*>(input);
            auto* out = static_cast<SBYTE_ARRAY*>(output);
            line += "FIVE_BAUD_INIT in=" + Hex(in->BytePtr, in->NumOfBytes) +
                    " out=" + std::to_string(out ? out->NumOfBytes : 0);
            break;
        }
        case FAST_INIT: {
            auto* in = static_cast<PASSTHRU_MSG*>(input);
            line += "FAST_INIT proto=" + std::to_string(in->ProtocolID) +
                    " in=" + Hex(in->Data, in->DataSize) + (output ? " out" : "");
            break;
        }
        case ADD_TO_FUNCT_MSG_LOOKUP_TABLE: {
            auto* in = static_cast<SBYTE_ARRAY*>(input);
            line += "ADD_TO_FUNCT_MSG_LOOKUP_TABLE in=" + Hex(in->BytePtr, in->NumOfBytes);
            break;
        }
        case CLEAR_MSG_FILTERS:
            line += "CLEAR_MSG_FILTERS";
            break;
        case CLEAR_RX_BUFFER:
            line += "CLEAR_RX_BUFFER";
            break;
        default:
            line += std::to_string(id);
            break;
        }
        calls.push_back(line);
        return ioctl_status;
    }

    // ProtocolHost
    J2534Calls& Calls() override { return *this; }
    unsigned long ChannelId() const override { return 7; }
    bool IsChannelOpen() const override { return channel_open; }
    ApplicationLog& Log() override { return m_log; }
    std::uint64_t NowMs() override { return now; }

    static std::string HexNumber(unsigned long v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%lX", v);
        return buf;
    }
    void AddRead(PASSTHRU_MSG m, long status = 0) { reads.push_back({status, true, m}); }
    void AddEmptyRead(long status) { reads.push_back({status, false, PASSTHRU_MSG{}}); }
    std::vector<std::wstring> LogTexts() {
        std::vector<std::wstring> texts;
        // Cuts the leading columns off a log line, leaving its message. The search for the double
        // space starts at index 13, so one further left is passed over; if it is found at 20, the
        // text starts at 22.
        for (const auto& line : m_log.GetLines())
            texts.push_back(line.substr(line.find(L"  ", 13) + 2));
        return texts;
    }

    std::vector<std::string> calls;
    std::deque<Read> reads;
    long write_status = 0;
    long filter_status = 0;
    long ioctl_status = 0;
    unsigned long next_filter = 1;
    bool channel_open = true;
    std::uint64_t now = 100000;

private:
    // Must stay declared before m_log: members are built in this order and the log is constructed
    // with the clock.
    CElapsedTimer m_clock;
    ApplicationLog m_log;
};

} // namespace qm8800::testing
