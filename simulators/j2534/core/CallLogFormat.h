// Text of the call log: one line a PassThru call, so that tests can assert
// exact call sequences. Layout (documented in README.md):
//   <start us> <end us> <Function>(<arguments>) = <status> <STATUS_NAME>[; <outputs>]
#pragma once

#include "j2534/J2534.h"

#include <cstdint>
#include <string>

namespace j2534sim::calllog {

std::string hex32(uint32_t v);              // 0x00000040
std::string message(const PASSTHRU_MSG* m); // {P=6 Rx=0x... [00 00 07 DF 01 00]} or NULL
std::string messages(const PASSTHRU_MSG* m, uint32_t n); // [msg, msg]
std::string ioctlName(uint32_t id);                      // CLEAR_TX_BUFFER, or 0x42
std::string ioctlInput(uint32_t id, const void* input);
std::string ioctlOutput(uint32_t id, const void* input, const void* output);
std::string quoted(const char* text);
std::string line(uint64_t startUs, uint64_t endUs, const std::string& function,
                 const std::string& args, long status, const std::string& outputs);
std::string raiseLine(uint64_t timeUs, const std::string& function, const std::string& args,
                      uint32_t code);

} // namespace j2534sim::calllog
