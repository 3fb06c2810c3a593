// Running a service over the open channel: request spacing, writing, the
// response period and the keep-alive.
#include "PassThruEngine.h"

#include "ApplicationLog.h"
#include "ModuleText.h"
#include "ServiceFactory.h"
#include "StringIds.h"

#include <algorithm>
#include <cstring>

namespace qm8800 {

namespace {
constexpr unsigned long kWriteTimeoutMs = 500;
constexpr std::uint64_t kReadSliceMs = 50;
constexpr std::uint64_t kKeepAliveAfterMs = 2000;
constexpr std::uint64_t kCalibrationExtraMs = 2000;

bool IsCalibrationRead(const J1979Request& request, int kind) {
    return request.Mode() == 0x09 && (kind == 15 || kind == 16);
}

bool IsNegativeCode(EnumResult r) {
    return r == kResultWriteFailed || r == kResultConditionsNotCorrect || r == kResultNotSupported;
}
} // namespace

EnumResult CPassThruEngine::ExecuteRequest(ServiceRequest& service) {
    ApplicationLog& log = ModuleLog();
    if (!m_connected || !m_protocol) {
        log.LogId(IDS_NO_CONNECTION);
        return kResultConnectionLost;
    }
    J1979Request request;
    request.Init(m_protocol->GetJ2534ProtocolId());
    if (!service.BuildRequest(&request)) {
        log.LogId(IDS_REQUEST_NOT_BUILT);
        return kResultGeneralFailure;
    }
    const int protocol_kind = m_protocol->GetProtocolKind();
    for (;;) {
        WaitRequestSpacing();
        if (CommandWaiting()) {
            log.LogId(IDS_COMMAND_ABORTED);
            return kResultAborted;
        }
        log.MarkRequest();
        if (const EnumResult written = WriteRequest(request); written != kResultOk)
            return written;
        m_protocol->StartResponsePeriod(request.Mode());
        for (bool reading = true; reading;) {
            if (CommandWaiting())
                return kResultAborted;
            J1979Response response;
            const EnumResult r = ReadResponse(service, &response);
            if (r == kResultOk) {
                m_last_response_tick = NowMs();
                const EnumResult p = service.ParseResponse(response);
                if (p == kResultNoResponse) {
                    reading = false;
                } else if (p == kResultOk) {
                    if (IsCalibrationRead(request, service.GetKind()) && protocol_kind >= 1 &&
                        protocol_kind <= 3)
                        m_protocol->StartResponsePeriod(0x09);
                } else {
                    return p;
                }
            } else if (r == kResultNoResponse) {
                log.LogId(IDS_END_RESPONSE_PERIOD);
                reading = false;
            } else if (IsNegativeCode(r)) {
                m_last_response_tick = NowMs();
                if (service.OnNegativeResponse(response, r) == kResultNoResponse)
                    reading = false;
            } else {
                return r;
            }
        }
        bool more = false;
        const EnumResult c = service.Continue(&more, &request);
        if (c != kResultOk)
            return c;
        if (!more)
            return kResultOk;
    }
}

void CPassThruEngine::WaitRequestSpacing() {
    const std::uint64_t spacing = m_protocol->GetRequestSpacing();
    if (spacing == 0)
        return;
    const std::uint64_t since = NowMs() - m_last_response_tick;
    if (since < spacing)
        SleepUnlessCommand(static_cast<DWORD>(spacing - since));
}

EnumResult CPassThruEngine::WriteRequest(const J1979Request& request) {
    ApplicationLog& log = ModuleLog();
    if (!m_connected) {
        log.LogId(IDS_ABNORMAL_STATE);
        return kResultGeneralFailure;
    }
    for (unsigned long ioctl : {CLEAR_TX_BUFFER, CLEAR_RX_BUFFER}) {
        const long status = m_library.Ioctl(m_channel_id, ioctl, nullptr, nullptr);
        if (status == J2534Calls::kException) {
            log.LogIdText(IDS_DLL_EXCEPTION, L"PassThruIoctl");
            return kResultDllException;
        }
        if (status != STATUS_NOERROR) {
            SetLastJ2534Error(status);
            log.LogIdText(IDS_IOCTL_FAILED, m_last_error);
            return kResultWriteFailed;
        }
    }
    auto message = std::make_unique<PASSTHRU_MSG>();
    m_protocol->FormatMessage(request, message.get());
    log.LogSent(*message);
    unsigned long count = 1;
    const long status = m_library.WriteMsgs(m_channel_id, message.get(), &count, kWriteTimeoutMs);
    if (status == J2534Calls::kException) {
        log.LogIdText(IDS_DLL_EXCEPTION, L"PassThruWriteMsgs");
        return kResultDllException;
    }
    if (status != STATUS_NOERROR) {
        SetLastJ2534Error(status);
        log.LogIdNumber(IDS_WRITE_FAILED, status);
        return kResultWriteFailed;
    }
    return kResultOk;
}

EnumResult CPassThruEngine::ReadResponse(ServiceRequest& service, J1979Response* response) {
    ApplicationLog& log = ModuleLog();
    if (CommandWaiting()) {
        log.LogId(IDS_COMMAND_ABORTED);
        return kResultAborted;
    }
    const std::uint64_t window = 5ull * m_protocol->ResponseUnit();
    std::uint64_t remaining = m_protocol->RemainingResponseTime();
    std::uint64_t timeout = std::min(window, remaining);
    const int protocol_kind = m_protocol->GetProtocolKind();
    if (m_protocol->CurrentMode() == 0x09 && (service.GetKind() == 15 || service.GetKind() == 16) &&
        (protocol_kind == 1 || protocol_kind == 2 || protocol_kind == 5))
        timeout = remaining + kCalibrationExtraMs;
    auto message = std::make_unique<PASSTHRU_MSG>();
    bool empty_row = false;
    for (;;) {
        std::memset(message.get(), 0, sizeof(PASSTHRU_MSG));
        unsigned long count = 1;
        const long status = m_library.ReadMsgs(m_channel_id, message.get(), &count,
                                               static_cast<unsigned long>(timeout));
        if (status == J2534Calls::kException) {
            log.LogIdText(IDS_DLL_EXCEPTION, L"PassThruReadMsgs");
            return kResultDllException;
        }
        if (CommandWaiting()) {
            log.LogId(IDS_COMMAND_ABORTED);
            return kResultAborted;
        }
        if (status == ERR_BUFFER_EMPTY) {
            remaining = m_protocol->RemainingResponseTime();
            if (remaining == 0)
                return kResultNoResponse;
            // A lasting empty buffer is logged about once a second.
            const std::uint64_t now = NowMs();
            if (!empty_row || now - m_last_buffer_empty_log > 1000) {
                log.LogId(IDS_BUFFER_EMPTY);
                m_last_buffer_empty_log = now;
            }
            empty_row = true;
            timeout = std::min(kReadSliceMs, remaining);
            continue;
        }
        empty_row = false;
        if (status == ERR_TIMEOUT) {
            log.LogId(IDS_READ_TIMED_OUT);
            return kResultNoResponse;
        }
        if (status != STATUS_NOERROR) {
            SetLastJ2534Error(status);
            log.LogIdText(IDS_READ_FAILED, m_last_error);
            return kResultReadFailed;
        }
        if (count != 1) {
            log.LogId(IDS_INVALID_RESPONSE);
            return kResultBadMessageCount;
        }
        log.LogReceived(*message);
        bool got = false;
        const EnumResult r = m_protocol->ProcessMessage(*message, response, &got);
        if (r == kResultOk && got)
            return kResultOk;
        if (r == kResultOk)
            log.LogId(IDS_NON_DATA_MESSAGE);
        else if (r != kResultIgnore)
            return r;
        remaining = m_protocol->RemainingResponseTime();
        timeout = std::min(kReadSliceMs, remaining);
    }
}

void CPassThruEngine::KeepAlive() {
    if (!m_connected)
        return;
    const std::uint64_t now = NowMs();
    if (now - m_last_response_tick < kKeepAliveAfterMs)
        return;
    m_last_response_tick = now;
    std::unique_ptr<ServiceRequest> keep_alive = CreateKeepAliveRequest();
    ModuleLog().LogId(IDS_KEEPALIVE);
    const EnumResult result = keep_alive ? ExecuteRequest(*keep_alive) : kResultGeneralFailure;
    if (result == kResultOk || result == kResultAborted)
        return;
    Shutdown();
    m_link->events.Fire_OnCommStatusChange(kResultConnectionLost);
}

} // namespace qm8800
