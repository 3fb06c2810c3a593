#include "J1850Protocols.h"

namespace qm8800 {

void J1850VpwProtocol::FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const {
    static const std::uint8_t kHeader[] = {0x68, 0x6A, 0xF1};
    FormatWithHeader(request, kHeader, 3, 0, message);
}

void J1850PwmProtocol::FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const {
    static const std::uint8_t kHeader[] = {0x61, 0x6A, 0xF1};
    FormatWithHeader(request, kHeader, 3, 0, message);
}

long J1850PwmProtocol::InitializeChannel() {
    if (long status = SetConfig(NODE_ADDRESS, 0xF1))
        return status;
    std::uint8_t functional_address = 0x6B;
    SBYTE_ARRAY table{1, &functional_address};
    if (long status = Ioctl(ADD_TO_FUNCT_MSG_LOOKUP_TABLE, &table, nullptr))
        return status;
    return StartSharedPassFilter();
}

} // namespace qm8800
