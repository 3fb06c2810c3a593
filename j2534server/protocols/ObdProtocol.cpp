#include "ObdProtocol.h"

#include "ModuleText.h"
#include "StringIds.h"

#include <cstring>

namespace qm8800 {

namespace {
constexpr unsigned long kRxTxEcho = 0x01;         // TX_MSG_TYPE: echo of our own message
constexpr unsigned long kRxStartOfMessage = 0x02; // START_OF_MESSAGE / ISO15765_FIRST_FRAME
constexpr unsigned kMinMessage = 4;
constexpr unsigned kMaxMessage = 252;
} // namespace

ObdProtocol::ObdProtocol(ProtocolHost& host, unsigned long baud_rate, unsigned response_unit_ms)
    : m_host(host), m_baud_rate(baud_rate), m_response_unit_ms(response_unit_ms) {}

ObdProtocol::~ObdProtocol() {
    ClearFilters();
}

void ObdProtocol::StartResponsePeriod(std::uint8_t mode) {
    m_start_ms = m_host.NowMs();
    m_mode = mode;
    m_pending_ecus.clear();
    m_pending_extension_ms = 0;
    m_multi_frame_count = 0;
    switch (mode) {
    case 0x03:
    case 0x07:
        m_extension_ms = 500;
        break;
    case 0x04:
    case 0x08:
        m_extension_ms = 3000;
        break;
    default:
        m_extension_ms = 0;
        break;
    }
    LogRemaining();
}

std::uint64_t ObdProtocol::RemainingResponseTime() {
    const std::uint64_t end = m_start_ms + 5ull * m_response_unit_ms + m_extension_ms;
    const std::uint64_t now = m_host.NowMs();
    return end > now ? end - now : 0;
}

void ObdProtocol::LogRemaining() {
    m_host.Log().LogIdNumber(IDS_RESPONSE_TIMEOUT, static_cast<long>(RemainingResponseTime()));
}

EnumResult ObdProtocol::ProcessMessage(const PASSTHRU_MSG& message, J1979Response* response,
                                       bool* got) {
    ApplicationLog& log = m_host.Log();
    *got = false;
    // One ECU's broken message is dropped: the other ECUs' answers still count.
    if (message.ProtocolID != GetJ2534ProtocolId()) {
        log.LogIdNumber(IDS_WRONG_PROTOCOL, static_cast<long>(message.ProtocolID));
        return kResultIgnore;
    }
    const unsigned long size = message.DataSize;
    const std::uint8_t* data = message.Data;
    const std::uint8_t positive = static_cast<std::uint8_t>(m_mode + 0x40);
    if (message.RxStatus & kRxTxEcho) {
        if (size > 3 && size <= sizeof(message.Data) && data[3] == positive)
            log.LogId(IDS_TX_CONFIRMATION);
        return kResultOk;
    }
    if (message.RxStatus & kRxStartOfMessage) {
        RestartResponsePeriod();
        return kResultOk;
    }
    if (size < kMinMessage || size > kMaxMessage) {
        log.LogIdNumber(IDS_INVALID_LENGTH, static_cast<long>(size));
        return kResultIgnore;
    }
    const std::uint32_t ecu = data[2];
    if (data[3] == positive) {
        RestartResponsePeriod();
        response->Assign(ecu, data + 3, size - 3);
        *got = true;
        return kResultOk;
    }
    if (size > 5 && data[3] == 0x7F && data[4] == m_mode && GetProtocolKind() == 4) {
        response->Assign(ecu, data + 3, size - 3);
        RestartResponsePeriod();
        const std::uint8_t code = data[5];
        EnumResult result = 0;
        switch (code) {
        case 0x10:
        case 0x21:
            result = kResultWriteFailed;
            break;
        case 0x11:
        case 0x12:
            result = kResultNotSupported;
            break;
        case 0x22:
            result = kResultConditionsNotCorrect;
            break;
        case 0x78:
            if (m_mode == 0x09) {
                m_extension_ms = 30000;
                log.LogIdNumber(IDS_ENHANCED_TIMEOUT, static_cast<long>(ecu));
                LogRemaining();
                return kResultOk;
            }
            break;
        default:
            break;
        }
        if (result) {
            log.LogIdNumber(IDS_NEGATIVE_RESPONSE, code);
            return result;
        }
    }
    log.LogId(IDS_RESPONSE_IGNORED);
    return kResultIgnore;
}

void ObdProtocol::ClearFilters() {
    // Only a channel that is open has filters to clear.
    if (!m_host.IsChannelOpen())
        return;
    m_host.Calls().Ioctl(m_host.ChannelId(), CLEAR_MSG_FILTERS, nullptr, nullptr);
}

void ObdProtocol::FormatWithHeader(const J1979Request& request, const std::uint8_t* header,
                                   unsigned header_length, unsigned long tx_flags,
                                   PASSTHRU_MSG* message) const {
    std::memset(message, 0, sizeof *message);
    message->ProtocolID = GetJ2534ProtocolId();
    message->TxFlags = tx_flags;
    std::memcpy(message->Data, header, header_length);
    std::memcpy(message->Data + header_length, request.Bytes(), request.Length());
    message->DataSize = header_length + request.Length();
}

long ObdProtocol::StartFilter(unsigned long type, unsigned long protocol_id, unsigned long tx_flags,
                              const std::uint8_t* mask, const std::uint8_t* pattern,
                              const std::uint8_t* flow_control, unsigned length) {
    auto make = [&](PASSTHRU_MSG& m, const std::uint8_t* bytes) {
        std::memset(&m, 0, sizeof m);
        m.ProtocolID = protocol_id;
        m.TxFlags = tx_flags;
        m.DataSize = length;
        std::memcpy(m.Data, bytes, length);
    };
    // Three messages of 4 KB each: kept off the worker's stack.
    auto messages = std::make_unique<PASSTHRU_MSG[]>(3);
    make(messages[0], mask);
    make(messages[1], pattern);
    if (flow_control)
        make(messages[2], flow_control);
    unsigned long filter_id = 0;
    const long status =
        m_host.Calls().StartMsgFilter(m_host.ChannelId(), type, &messages[0], &messages[1],
                                      flow_control ? &messages[2] : nullptr, &filter_id);
    if (status == J2534Calls::kException) {
        m_host.Log().LogIdText(IDS_DLL_EXCEPTION, L"PassThruStartMsgFilter");
        return ERR_FAILED;
    }
    return status;
}

long ObdProtocol::StartSharedPassFilter() {
    static const std::uint8_t kMask[] = {0x00, 0xFE, 0x00};
    static const std::uint8_t kPattern[] = {0x00, 0x6A, 0x00};
    return StartFilter(PASS_FILTER, GetJ2534ProtocolId(), 0, kMask, kPattern, nullptr, 3);
}

long ObdProtocol::Ioctl(unsigned long ioctl_id, void* input, void* output) {
    const long status = m_host.Calls().Ioctl(m_host.ChannelId(), ioctl_id, input, output);
    if (status == J2534Calls::kException) {
        m_host.Log().LogIdText(IDS_DLL_EXCEPTION, L"PassThruIoctl");
        return ERR_FAILED;
    }
    return status;
}

long ObdProtocol::SetConfig(unsigned long parameter, unsigned long value) {
    SCONFIG config{static_cast<J2534_ULONG>(parameter), static_cast<J2534_ULONG>(value)};
    SCONFIG_LIST list{1, &config};
    return Ioctl(SET_CONFIG, &list, nullptr);
}

long ObdProtocol::FiveBaudInit() {
    std::uint8_t address = 0x33;
    std::uint8_t key_bytes[2] = {};
    SBYTE_ARRAY input{1, &address};
    SBYTE_ARRAY output{sizeof key_bytes, key_bytes};
    return Ioctl(FIVE_BAUD_INIT, &input, &output);
}

std::wstring ObdProtocol::FormatJ2534Status(long status) {
    if (status == 0)
        return std::wstring();
    if (status >= 1 && status <= 21)
        return LoadText(IDS_J2534_STATUS_FIRST + static_cast<unsigned int>(status) - 1);
    return FormatText(IDS_J2534_DEVICE_ERROR, static_cast<unsigned>(status));
}

} // namespace qm8800
