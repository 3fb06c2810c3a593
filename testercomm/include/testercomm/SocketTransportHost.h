// The host setting of the socket transport as a client connects to it.
#pragma once

#include <optional>
#include <string>

namespace dnv {

// Exactly four parts of decimal digits below 256, without their leading
// zeros; nothing for any other text (a host name).
std::optional<std::string> dottedAddress(const std::string& host);

} // namespace dnv
