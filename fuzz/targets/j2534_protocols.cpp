// The J2534 server's protocol layers over what a pass-thru device hands back:
// channel set-up and the ECU probe read their answers from the input, then
// every further message of the input is screened as an answer to a request.
#include "ObdProtocol.h"

#include "ApplicationLog.h"
#include "ElapsedTimer.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace qm8800;

namespace {

// A cursor over the fuzz input that never fails: once the bytes run out, Byte() keeps giving 0. A
// loop fed from it therefore needs its own bound or a test of Empty().
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Least significant byte first: 01 02 00 00 reads as 513. Input that ends midway leaves the
    // upper bytes 0.
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{Byte()} << (8 * i);
        return v;
    }
    // A received message: mostly of the channel's protocol, with a size the
    // message may not have room for.
    PASSTHRU_MSG Message(unsigned long protocol) {
        PASSTHRU_MSG m;
        // Cleared first, because DataSize may claim more bytes than the loop below fills in.
        std::memset(&m, 0, sizeof m);
        const std::uint8_t kind = Byte();
        m.ProtocolID = static_cast<J2534_ULONG>(kind & 0x80 ? Byte() : protocol);
        m.RxStatus = kind & 0x40 ? U32() : 0;
        // The claimed size is kept even when it is too large. Kind 0x20 followed by FF FF 00 00
        // sets DataSize to 65535, while the copy stops at the end of Data or of the input.
        const std::uint32_t size = kind & 0x20 ? U32() : Byte();
        m.DataSize = size;
        for (std::uint32_t i = 0; i < size && i < sizeof m.Data && !Empty(); ++i)
            m.Data[i] = Byte();
        return m;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The device side: reads hand out messages of the input, everything else
// succeeds or fails as the input says.
class Device final : public J2534Calls, public ProtocolHost {
public:
    explicit Device(Input& in) : m_in(in), m_log(m_clock) { m_log.SetEnabled(true); }
    void SetProtocol(unsigned long id) { m_protocol = id; }

    long ReadMsgs(unsigned long, PASSTHRU_MSG* messages, unsigned long* count,
                  unsigned long) override {
        // The count is capacity on the way in and messages delivered on the way out. An input byte
        // of 7 offers 3 messages, but a capacity of 1 cuts that to 1; a null count delivers none.
        const unsigned long wanted = count ? *count : 0;
        unsigned long n = m_in.Empty() ? 0 : m_in.Byte() % 4;
        if (n > wanted)
            n = wanted;
        for (unsigned long i = 0; i < n; ++i)
            messages[i] = m_in.Message(m_protocol);
        if (count)
            *count = n;
        return n ? STATUS_NOERROR : ERR_BUFFER_EMPTY;
    }
    long WriteMsgs(unsigned long, PASSTHRU_MSG*, unsigned long*, unsigned long) override {
        return Status();
    }
    long StartMsgFilter(unsigned long, unsigned long, PASSTHRU_MSG*, PASSTHRU_MSG*, PASSTHRU_MSG*,
                        unsigned long* id) override {
        if (id)
            *id = ++m_filters;
        return Status();
    }
    long StopMsgFilter(unsigned long, unsigned long) override { return Status(); }
    long Ioctl(unsigned long, unsigned long, void*, void*) override { return Status(); }

    J2534Calls& Calls() override { return *this; }
    unsigned long ChannelId() const override { return 2; }
    bool IsChannelOpen() const override { return true; }
    ApplicationLog& Log() override { return m_log; }
    // Time moves only by being asked for, 5 ms a call, so 1000 ms pass after 200 calls without
    // real waiting.
    std::uint64_t NowMs() override { return m_now += 5; }

private:
    long Status() {
        const std::uint8_t b = m_in.Byte();
        // Bytes 0 to 199 succeed, 200 to 254 become codes 1 to 55, and 255 becomes kException.
        // Exhausted input reads as 0, hence success.
        return b < 200 ? STATUS_NOERROR : (b == 255 ? J2534Calls::kException : b - 199);
    }

    Input& m_in;
    unsigned long m_protocol = 0;
    unsigned long m_filters = 0;
    std::uint64_t m_now = 0;
    // Must stay declared before m_log, which is constructed from it.
    CElapsedTimer m_clock{[]() -> std::uint32_t { return 0; }};
    ApplicationLog m_log;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Device device(in);
    const int kind = 1 + in.Byte() % 5;
    const int option = in.Byte() % 3;
    std::unique_ptr<ObdProtocol> protocol = CreateProtocol(kind, option, 10400, device);
    if (!protocol)
        return 0;
    // Has to precede channel set-up; until then ReadMsgs would stamp ordinary messages with
    // protocol 0.
    device.SetProtocol(protocol->GetJ2534ProtocolId());
    protocol->InitializeChannel();
    if (in.Byte() & 1)
        protocol->ProbeEcus();
    // At most 8 requests, each with a mode from 0 to 10, up to 7 data bytes and up to 15 answers.
    for (int request = 0; request < 8 && !in.Empty(); ++request) {
        J1979Request r;
        r.Init(protocol->GetJ2534ProtocolId());
        r.SetMode(in.Byte() % 0x0B);
        for (int i = in.Byte() % 8; i > 0; --i)
            r.AddByte(in.Byte());
        PASSTHRU_MSG out;
        std::memset(&out, 0, sizeof out);
        protocol->FormatMessage(r, &out);
        protocol->StartResponsePeriod(r.Mode());
        for (int m = in.Byte() % 16; m > 0 && !in.Empty(); --m) {
            PASSTHRU_MSG message = in.Message(protocol->GetJ2534ProtocolId());
            // Fresh for each message, so nothing carries over from the previous answer.
            J1979Response response;
            bool got = false;
            protocol->ProcessMessage(message, &response, &got);
            protocol->RemainingResponseTime();
        }
    }
    // No result is compared in this target; a failure shows only as a crash or a sanitizer report.
    device.Log().GetLines();
    return 0;
}
