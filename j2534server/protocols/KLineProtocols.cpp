#include "KLineProtocols.h"

#include <cstring>

namespace qm8800 {

void Iso9141Protocol::FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const {
    static const std::uint8_t kHeader[] = {0x68, 0x6A, 0xF1};
    FormatWithHeader(request, kHeader, 3, 0, message);
}

long Iso9141Protocol::InitializeChannel() {
    if (long status = FiveBaudInit())
        return status;
    if (long status = StartSharedPassFilter())
        return status;
    return SetConfig(0x11, 40);
}

void Iso14230Protocol::FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const {
    // Functional addressing with the length in the format byte.
    const std::uint8_t header[] = {static_cast<std::uint8_t>(0xC0 + request.Length()), 0x33, 0xF1};
    FormatWithHeader(request, header, 3, 0, message);
}

long Iso14230Protocol::InitializeChannel() {
    if (m_fast_init) {
        auto messages = std::make_unique<PASSTHRU_MSG[]>(2);
        PASSTHRU_MSG& start = messages[0];
        std::memset(&start, 0, sizeof start);
        start.ProtocolID = ISO14230;
        start.DataSize = 4;
        const std::uint8_t kStartCommunication[] = {0xC1, 0x33, 0xF1, 0x81};
        std::memcpy(start.Data, kStartCommunication, 4);
        std::memset(&messages[1], 0, sizeof(PASSTHRU_MSG));
        if (long status = Ioctl(FAST_INIT, &messages[0], &messages[1]))
            return status;
    } else if (long status = FiveBaudInit()) {
        return status;
    }
    static const std::uint8_t kFormatBit[] = {0x80};
    return StartFilter(PASS_FILTER, ISO14230, 0, kFormatBit, kFormatBit, nullptr, 1);
}

} // namespace qm8800
