#include "CallLogFormat.h"

#include "Bytes.h"
#include "StatusNames.h"

#include <algorithm>
#include <cstdio>

namespace j2534sim::calllog {

std::string hex32(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

std::string message(const PASSTHRU_MSG* m) {
    if (!m)
        return "NULL";
    uint32_t shown = std::min<uint32_t>(uint32_t(m->DataSize), J2534_MAX_DATA_SIZE);
    return "{P=" + std::to_string(m->ProtocolID) + " Rx=" + hex32(uint32_t(m->RxStatus)) +
           " Tx=" + hex32(uint32_t(m->TxFlags)) + " T=" + std::to_string(m->Timestamp) +
           " DS=" + std::to_string(m->DataSize) + " EDI=" + std::to_string(m->ExtraDataIndex) +
           " [" + toHex(m->Data, shown) + "]}";
}

std::string messages(const PASSTHRU_MSG* m, uint32_t n) {
    if (!m)
        return "NULL";
    std::string s = "[";
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            s += ", ";
        s += message(&m[i]);
    }
    return s + "]";
}

std::string ioctlName(uint32_t id) {
    static const char* const names[] = {nullptr,
                                        "GET_CONFIG",
                                        "SET_CONFIG",
                                        "READ_VBATT",
                                        "FIVE_BAUD_INIT",
                                        "FAST_INIT",
                                        nullptr,
                                        "CLEAR_TX_BUFFER",
                                        "CLEAR_RX_BUFFER",
                                        "CLEAR_PERIODIC_MSGS",
                                        "CLEAR_MSG_FILTERS",
                                        "CLEAR_FUNCT_MSG_LOOKUP_TABLE",
                                        "ADD_TO_FUNCT_MSG_LOOKUP_TABLE",
                                        "DELETE_FROM_FUNCT_MSG_LOOKUP_TABLE",
                                        "READ_PROG_VOLTAGE"};
    if (id < sizeof names / sizeof names[0] && names[id])
        return names[id];
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(id));
    return buf;
}

namespace {
std::string configList(const void* p) {
    auto* list = static_cast<const SCONFIG_LIST*>(p);
    if (!list)
        return "NULL";
    if (!list->ConfigPtr)
        return "[" + std::to_string(list->NumOfParams) + " params, ConfigPtr=NULL]";
    std::string s = "[";
    for (J2534_ULONG i = 0; i < list->NumOfParams; ++i) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s0x%02X=%lu", i ? " " : "",
                      static_cast<unsigned>(list->ConfigPtr[i].Parameter),
                      static_cast<unsigned long>(list->ConfigPtr[i].Value));
        s += buf;
    }
    return s + "]";
}

std::string byteArray(const void* p) {
    auto* a = static_cast<const SBYTE_ARRAY*>(p);
    if (!a)
        return "NULL";
    if (!a->BytePtr)
        return "[" + std::to_string(a->NumOfBytes) + " bytes, BytePtr=NULL]";
    return "[" + toHex(a->BytePtr, std::min<uint32_t>(uint32_t(a->NumOfBytes), 64)) + "]";
}
} // namespace

std::string ioctlInput(uint32_t id, const void* input) {
    switch (id) {
    case GET_CONFIG:
    case SET_CONFIG:
        return configList(input);
    case FIVE_BAUD_INIT:
    case ADD_TO_FUNCT_MSG_LOOKUP_TABLE:
    case DELETE_FROM_FUNCT_MSG_LOOKUP_TABLE:
        return byteArray(input);
    case FAST_INIT:
        return message(static_cast<const PASSTHRU_MSG*>(input));
    default:
        return input ? "non-NULL" : "NULL";
    }
}

std::string ioctlOutput(uint32_t id, const void* input, const void* output) {
    switch (id) {
    case GET_CONFIG:
        return "Output=" + configList(input);
    case READ_VBATT:
    case READ_PROG_VOLTAGE:
        if (!output)
            return "";
        return "Output=" + std::to_string(*static_cast<const J2534_ULONG*>(output));
    case FIVE_BAUD_INIT:
        return "KeyBytes=" + byteArray(output);
    case FAST_INIT:
        return "Output=" + message(static_cast<const PASSTHRU_MSG*>(output));
    default:
        return "";
    }
}

std::string quoted(const char* text) {
    if (!text)
        return "NULL";
    return std::string("\"") + text + "\"";
}

std::string line(uint64_t startUs, uint64_t endUs, const std::string& function,
                 const std::string& args, long status, const std::string& outputs) {
    std::string s = std::to_string(startUs) + " " + std::to_string(endUs) + " " + function + "(" +
                    args + ") = " + std::to_string(status) + " " + statusName(status);
    if (!outputs.empty())
        s += "; " + outputs;
    return s;
}

std::string raiseLine(uint64_t timeUs, const std::string& function, const std::string& args,
                      uint32_t code) {
    return std::to_string(timeUs) + " " + std::to_string(timeUs) + " " + function + "(" + args +
           ") = RAISE " + hex32(code);
}

} // namespace j2534sim::calllog
