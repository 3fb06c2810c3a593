/*
 * Makes the protocol object for a numeric kind and hands its ownership to the caller; the baud
 * rate goes to each class, while the option is passed on for kinds 4 and 5 only and has no effect
 * otherwise.
 */
#include "Iso15765Protocol.h"
#include "J1850Protocols.h"
#include "KLineProtocols.h"

namespace qm8800 {

std::unique_ptr<ObdProtocol> CreateProtocol(int kind, int option, unsigned long baud_rate,
                                            ProtocolHost& host) {
    switch (kind) {
    case 1:
        return std::make_unique<J1850VpwProtocol>(host, baud_rate);
    case 2:
        return std::make_unique<J1850PwmProtocol>(host, baud_rate);
    case 3:
        return std::make_unique<Iso9141Protocol>(host, baud_rate);
    case 4:
        return std::make_unique<Iso14230Protocol>(host, baud_rate, option);
    case 5:
        return std::make_unique<Iso15765Protocol>(host, baud_rate, option);
    default:
        return nullptr;
    }
}

} // namespace qm8800
