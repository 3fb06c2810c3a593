/*
 * Cuts the host text at its dots and rebuilds it part by part, so that a padded address comes out
 * in its plain form; the first part that cannot belong to an IPv4 address ends the work with
 * nothing.
 */
#include "testercomm/SocketTransportHost.h"

#include <algorithm>
#include <string>

namespace dnv {

// 192.168.001.010 -> 192.168.1.10; "0day.lan" or "3com-srv" are names.
std::optional<std::string> dottedAddress(const std::string& host) {
    std::string out;
    std::size_t parts = 0, start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string part =
            host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // Zeros at the front must go because inet_addr reads such a part as octal, 010 as 8; a
        // part of zeros alone keeps one.
        const std::size_t nz = part.find_first_not_of('0');
        const std::string value = nz == std::string::npos ? std::string("0") : part.substr(nz);
        // 300.1.1.1 is no address: inet_addr would make it a broadcast.
        if (value.size() > 3 || std::stoi(value) > 255)
            return std::nullopt;
        out += value;
        ++parts;
        if (dot == std::string::npos)
            break;
        out += '.';
        start = dot + 1;
    }
    if (parts != 4)
        return std::nullopt;
    return out;
}

} // namespace dnv
