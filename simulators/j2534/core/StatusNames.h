// Names of the J2534 status codes, for the call log and scenario files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace j2534sim {

// "ERR_BUFFER_EMPTY" for 0x10; "STATUS_0x42" for an unknown code.
std::string statusName(long status);
// A name of statusName's table, or a decimal / 0x hex number.
std::optional<long> parseStatus(std::string_view text);
// The description PassThruGetLastError gives for a status by default.
const char* statusDescription(long status);

} // namespace j2534sim
