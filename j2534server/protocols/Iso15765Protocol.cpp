#include "Iso15765Protocol.h"

#include "ModuleText.h"
#include "StringIds.h"

#include <algorithm>
#include <cstring>

namespace qm8800 {

namespace {
constexpr unsigned long kRxTxEcho = 0x01;
constexpr unsigned long kRxFirstFrame = 0x02;
constexpr unsigned long kTxFlags11 = ISO15765_FRAME_PAD;
constexpr unsigned long kTxFlags29 = ISO15765_FRAME_PAD | CAN_29BIT_ID;
// After a first frame the answer's wait is what the longest message ISO 15765-2
// can carry needs at an ECU's pace (its first frame and 585 consecutive frames,
// a frame a millisecond) plus the protocol's P2* (5000 ms), counted from the
// first frame: a transfer that never completes costs one bounded wait.
constexpr std::uint32_t kP2StarMs = 5000;
constexpr std::uint32_t kFramePaceMs = 1;
constexpr std::uint32_t kLongestTransferFrames = 1 + (4095 - 6 + 6) / 7;
constexpr std::uint32_t kMultiFrameWaitMs = kP2StarMs + kLongestTransferFrames * kFramePaceMs;
// The CAN id and the longest message ISO 15765-2 can carry (a vehicle with
// many calibration ids answers far beyond one frame's worth of bytes).
constexpr unsigned long kMaxMessage = 4 + J1979Response::kCapacity;
// Bounds the probe's reading when a bus keeps sending.
constexpr int kMaxProbeMessages = 256;

std::uint32_t CanId(const std::uint8_t* data) {
    return (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16) |
           (std::uint32_t(data[2]) << 8) | data[3];
}
} // namespace

void Iso15765Protocol::FormatMessage(const J1979Request& request, PASSTHRU_MSG* message) const {
    static const std::uint8_t kFunctional11[] = {0x00, 0x00, 0x07, 0xDF};
    static const std::uint8_t kFunctional29[] = {0x18, 0xDB, 0x33, 0xF1};
    FormatWithHeader(request, m_is_29bit ? kFunctional29 : kFunctional11, 4,
                     m_is_29bit ? kTxFlags29 : kTxFlags11, message);
}

EnumResult Iso15765Protocol::ProcessMessage(const PASSTHRU_MSG& message, J1979Response* response,
                                            bool* got) {
    ApplicationLog& log = m_host.Log();
    *got = false;
    // One ECU's broken message is dropped: the other ECUs' answers still count.
    if (message.ProtocolID != ISO15765) {
        log.LogIdNumber(IDS_WRONG_PROTOCOL, static_cast<long>(message.ProtocolID));
        return kResultIgnore;
    }
    const unsigned long size = message.DataSize;
    const std::uint8_t* data = message.Data;
    if (message.RxStatus & kRxFirstFrame) {
        const std::uint32_t from = size >= 4 ? CanId(data) : 0;
        const std::uint64_t since_start = m_host.NowMs() - m_start_ms;
        m_extension_ms = std::max<std::uint32_t>(
            m_extension_ms, static_cast<std::uint32_t>(since_start) + kMultiFrameWaitMs);
        ++m_multi_frame_count;
        ++m_first_frames[from];
        log.LogIdNumber(IDS_FIRST_FRAME, static_cast<long>(from));
        LogRemaining();
        return kResultOk;
    }
    if (message.RxStatus & kRxTxEcho) {
        log.LogId(IDS_TX_CONFIRMATION);
        return kResultOk;
    }
    if (size < 4 || size > kMaxMessage) {
        log.LogIdNumber(IDS_INVALID_LENGTH, static_cast<long>(size));
        // The id bytes are in the buffer whatever length is claimed: that
        // ECU's answer has ended, malformed, and its wait with it.
        if (size >= 4) {
            const std::uint32_t ecu = CanId(data);
            log.LogIdNumber(IDS_MALFORMED_ANSWER, static_cast<long>(ecu));
            EndMultiFrame(ecu);
        }
        return kResultIgnore;
    }
    const std::uint32_t ecu = CanId(data);
    // Whatever it answers (a late answer of an earlier mode too), the ECU's
    // message that began with a first frame has now arrived.
    EndMultiFrame(ecu);
    if (size > 6 && data[4] == 0x7F && data[5] == m_mode) {
        response->Assign(ecu, data + 4, size - 4);
        return OnNegativeResponse(ecu, data[6], got);
    }
    if (size > 4 && data[4] == static_cast<std::uint8_t>(m_mode + 0x40)) {
        response->Assign(ecu, data + 4, size - 4);
        *got = true;
        OnPositiveResponse(ecu);
        return kResultOk;
    }
    log.LogId(IDS_RESPONSE_IGNORED);
    return kResultIgnore;
}

EnumResult Iso15765Protocol::OnNegativeResponse(std::uint32_t ecu, std::uint8_t code, bool* got) {
    ApplicationLog& log = m_host.Log();
    switch (code) {
    case 0x11:
    case 0x12:
        log.LogIdNumber(IDS_NEGATIVE_RESPONSE, code);
        return kResultNotSupported;
    case 0x21:
        log.LogIdNumber(IDS_NEGATIVE_RESPONSE, code);
        return kResultWriteFailed;
    case 0x22:
        log.LogIdNumber(IDS_NEGATIVE_RESPONSE, code);
        return kResultConditionsNotCorrect;
    case 0x78:
        if (m_mode != 0x04 && m_mode != 0x09) {
            log.LogId(IDS_RESPONSE_IGNORED);
            return kResultIgnore;
        }
        m_pending_extension_ms = m_mode == 0x04 ? 30000 : 5000;
        m_extension_ms = m_pending_extension_ms;
        m_pending_ecus[ecu] = m_pending_extension_ms;
        log.LogIdNumber(IDS_ENHANCED_TIMEOUT, static_cast<long>(ecu));
        LogRemaining();
        *got = false;
        return kResultOk;
    default:
        log.LogIdNumber(IDS_NEGATIVE_RESPONSE, code);
        return kResultWriteFailed;
    }
}

void Iso15765Protocol::OnPositiveResponse(std::uint32_t ecu) {
    ApplicationLog& log = m_host.Log();
    auto pending = m_pending_ecus.find(ecu);
    if (pending != m_pending_ecus.end()) {
        m_pending_ecus.erase(pending);
        log.LogIdNumber(IDS_PENDING_ECU_RESPONSE, static_cast<long>(ecu));
        if (m_pending_ecus.empty()) {
            m_pending_extension_ms = 0;
            if (m_multi_frame_count == 0)
                m_extension_ms = 0;
        }
        LogRemaining();
    }
}

void Iso15765Protocol::StartResponsePeriod(std::uint8_t mode) {
    m_first_frames.clear();
    ObdProtocol::StartResponsePeriod(mode);
}

void Iso15765Protocol::EndMultiFrame(std::uint32_t ecu) {
    auto open = m_first_frames.find(ecu);
    if (open == m_first_frames.end())
        return;
    if (--open->second == 0)
        m_first_frames.erase(open);
    if (m_multi_frame_count > 0 && --m_multi_frame_count == 0) {
        m_extension_ms = m_pending_extension_ms;
        LogRemaining();
    }
}

long Iso15765Protocol::InitializeChannel() {
    auto add = [&](const std::uint8_t* pattern, const std::uint8_t* flow, unsigned long tx_flags) {
        static const std::uint8_t kMask[] = {0xFF, 0xFF, 0xFF, 0xFF};
        return StartFilter(FLOW_CONTROL_FILTER, ISO15765, tx_flags, kMask, pattern, flow, 4);
    };
    if (!m_is_29bit) {
        for (std::uint8_t i = 0; i < 8; ++i) {
            const std::uint8_t pattern[] = {0x00, 0x00, 0x07, static_cast<std::uint8_t>(0xE8 + i)};
            const std::uint8_t flow[] = {0x00, 0x00, 0x07, static_cast<std::uint8_t>(0xE0 + i)};
            if (long status = add(pattern, flow, kTxFlags11))
                return status;
        }
        return 0;
    }
    for (std::uint8_t address : m_addresses) {
        const std::uint8_t pattern[] = {0x18, 0xDA, 0xF1, address};
        const std::uint8_t flow[] = {0x18, 0xDA, address, 0xF1};
        if (long status = add(pattern, flow, kTxFlags29))
            return status;
    }
    return 0;
}

long Iso15765Protocol::ProbeEcus() {
    m_host.Log().LogId(IDS_SCANNING_29BIT);
    m_addresses.clear();
    ClearFilters();
    const long status = ProbeOnChannel();
    ClearFilters();
    if (status != 0)
        return status;
    if (m_addresses.empty())
        return ERR_TIMEOUT;
    if (m_host.Log().IsEnabled()) {
        std::wstring line = LoadText(IDS_29BIT_ECUS_REPORTING);
        for (std::uint8_t address : m_addresses)
            line += FormatWide(L" %2.2X", unsigned(address));
        m_host.Log().LogText(line);
    }
    return 0;
}

long Iso15765Protocol::ProbeOnChannel() {
    J2534Calls& calls = m_host.Calls();
    const unsigned long channel = m_host.ChannelId();
    ApplicationLog& log = m_host.Log();
    auto failed = [&](long status, const wchar_t* function) {
        if (status == J2534Calls::kException) {
            log.LogIdText(IDS_DLL_EXCEPTION, function);
            return long(ERR_FAILED);
        }
        return status;
    };
    static const std::uint8_t kMask[] = {0xFF, 0xFF, 0xFF, 0x00};
    static const std::uint8_t kPattern[] = {0x18, 0xDA, 0xF1, 0x00};
    if (long status = StartFilter(PASS_FILTER, CAN, CAN_29BIT_ID, kMask, kPattern, nullptr, 4))
        return status;
    if (long status = calls.Ioctl(channel, CLEAR_RX_BUFFER, nullptr, nullptr))
        return failed(status, L"PassThruIoctl");

    auto message = std::make_unique<PASSTHRU_MSG>();
    std::memset(message.get(), 0, sizeof(PASSTHRU_MSG));
    message->ProtocolID = CAN;
    message->TxFlags = CAN_29BIT_ID;
    message->DataSize = 12;
    const std::uint8_t kRequest[12] = {0x18, 0xDB, 0x33, 0xF1, 0x02, 0x01,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(message->Data, kRequest, sizeof kRequest);
    unsigned long count = 1;
    if (long status = calls.WriteMsgs(channel, message.get(), &count, 500))
        return failed(status, L"PassThruWriteMsgs");

    for (int i = 0; i < kMaxProbeMessages; ++i) {
        std::memset(message.get(), 0, sizeof(PASSTHRU_MSG));
        count = 1;
        const long status = calls.ReadMsgs(channel, message.get(), &count, 500);
        if (status == ERR_BUFFER_EMPTY) {
            log.LogId(IDS_BUFFER_EMPTY);
            break;
        }
        if (status == ERR_TIMEOUT && count == 0)
            break;
        if (status != 0)
            return failed(status, L"PassThruReadMsgs");
        if (count == 0)
            break;
        // Byte 5 must lie inside the message: a 5-byte frame has no service id.
        if (message->DataSize > 5 && message->DataSize <= sizeof(message->Data) &&
            message->Data[5] == 0x41) {
            const std::uint8_t address = message->Data[3];
            if (std::find(m_addresses.begin(), m_addresses.end(), address) == m_addresses.end())
                m_addresses.push_back(address);
            log.LogIdNumber(IDS_CAN_ID_RESPONSE, static_cast<long>(0x18DAF100u + address));
        }
    }
    return 0;
}

} // namespace qm8800
