// The J2534 server's J1979 services over the answers of a vehicle: the first
// bytes choose the service, its arguments, the protocol and the ECUs known,
// the rest are answers (ECU, positive or negative, bytes) fed the way the
// engine feeds them, with the end of a response period where the input says.
#include "EngineLink.h"
#include "J2534Types.h"
#include "ServiceFactory.h"

#include <cstdint>
#include <memory>

using namespace qm8800;

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

constexpr unsigned long kProtocols[] = {ISO15765, CAN, J1850VPW, J1850PWM, ISO9141, ISO14230};
constexpr EnumResult kNegativeCodes[] = {kResultConditionsNotCorrect, kResultNotSupported,
                                         kResultWriteFailed};
// Every walk of the services ends well within this many request cycles.
constexpr int kMaxCycles = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    ServiceArgs args{
        static_cast<Service>(in.Byte() % (static_cast<int>(Service::kInfoValues) + 1))};
    const std::uint8_t setup = in.Byte();
    const unsigned long protocol = kProtocols[(setup & 0x0F) % std::size(kProtocols)];
    args.number = in.Byte();
    // What the controller accepts: a list of one or more, information items
    // VIN..IPT, and at least one O2 sensor location.
    for (int n = 1 + in.Byte() % 16; n > 0; --n) {
        args.bytes.push_back(in.Byte());
        args.items.push_back(args.bytes.back() % kInfoItemCount);
    }
    if (args.service == Service::kO2SensorResults && args.number == 0)
        return 0;

    // ECUs 0..3 of the vehicle (CAN response ids or the older buses' source
    // addresses); the fourth slot of an answer is an ECU the store does not know.
    const std::uint32_t first = IsCanProtocol(protocol) ? 0x7E8 : 0x10;
    const int known = 1 + (setup >> 4) % 3;
    auto link = std::make_shared<EngineLink>();
    {
        auto hold = link->store.Hold();
        for (int i = 0; i < known; ++i)
            link->store.AddEcu(first + i);
    }
    auto service = CreateServiceRequest(args, link);
    if (!service)
        return 0;
    J1979Request request;
    request.Init(protocol);
    if (!service->BuildRequest(&request))
        return 0;

    EnumResult result = kResultOk;
    for (int cycle = 0; cycle < kMaxCycles && result == kResultOk; ++cycle) {
        // header: bits 0-1 ECU, bit 2 negative answer, bits 3-4 its code,
        // bit 5 the response period ends after it, bit 6 a two-byte length.
        for (bool reading = true; reading && !in.Empty();) {
            const std::uint8_t header = in.Byte();
            std::uint32_t length = in.Byte();
            if (header & 0x40)
                length = (length << 8) | in.Byte();
            J1979Response response;
            response.ecu_id = first + (header & 0x03);
            for (std::uint32_t i = 0; i < length && i < response.data.size() && !in.Empty(); ++i)
                response.data[response.length++] = in.Byte();
            if (header & 0x04) {
                const EnumResult code = kNegativeCodes[((header >> 3) & 0x03) % 3];
                if (service->OnNegativeResponse(response, code) == kResultNoResponse)
                    reading = false;
            } else {
                const EnumResult p = service->ParseResponse(response);
                if (p == kResultNoResponse)
                    reading = false;
                else if (p != kResultOk) {
                    result = p;
                    break;
                }
            }
            if (header & 0x20)
                reading = false;
        }
        if (result != kResultOk)
            break;
        bool more = false;
        result = service->Continue(&more, &request);
        if (!more)
            break;
    }
    service->Complete(result);
    return 0;
}
