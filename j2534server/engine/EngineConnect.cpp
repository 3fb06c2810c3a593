// The connect walk over the protocol table, channels, versions and errors.
#include "PassThruEngine.h"

#include "ApplicationLog.h"
#include "ModuleText.h"
#include "ServiceFactory.h"
#include "StringIds.h"
#include "VersionText.h"

namespace qm8800 {

namespace {

struct TableEntry {
    int kind, option;
    unsigned long baud;
};
constexpr TableEntry kProtocolTable[9] = {
    {1, 0, 10400},  {2, 0, 41600}, {5, 0, 500000}, {5, 2, 500000}, {5, 0, 250000},
    {5, 2, 250000}, {3, 0, 10400}, {4, 0, 10400},  {4, 1, 10400},
};
constexpr int kLastEntry = 8;
// TryEntry's answer for an entry that did not work (the walk goes on).
constexpr EnumResult kEntryFailed = 0;

int StartIndex(const CPassThruEngine::Hint& hint, bool* hinted) {
    *hinted = hint.protocol >= 1 && hint.protocol <= 5;
    switch (hint.protocol) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 6;
    case 4:
        return hint.fast_init ? 8 : 7;
    case 5:
        if (hint.ecu_id_type == 3)
            return hint.baud == 500000 ? 3 : 5;
        return hint.baud == 500000 ? 2 : 4;
    default:
        return 0;
    }
}

} // namespace

EnumResult CPassThruEngine::DoConnect(const Hint& hint) {
    if (m_connected)
        return kResultOk;
    ApplicationLog& log = ModuleLog();
    log.LogStart();
    m_hint = hint;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_connect_error.clear();
    }
    m_last_error.clear();
    if (!m_dll_loaded) {
        const std::wstring path = GetDllPath();
        if (path.empty()) {
            log.LogIdText(IDS_LOAD_DLL_FAILED, path);
            return kResultGeneralFailure;
        }
        if (!LoadJ2534Dll())
            return kResultGeneralFailure;
    }
    const EnumResult result = TryProtocols(WalkMode::kNormal);
    if (result != kResultOk) {
        if (result == kResultDeviceNotOpened) {
            // The device refused: its text stays for the client's next call.
            std::lock_guard<std::mutex> hold(m_lock);
            m_connect_error = m_last_error;
        }
        UnloadJ2534Dll();
        return result;
    }
    log.LogId(IDS_CONNECTED);
    StatusMessage(IDS_CONNECTED);
    return kResultOk;
}

void CPassThruEngine::DoDisconnect() {
    ModuleLog().MarkRequest();
    Finished();
    Shutdown();
    m_link->events.Fire_OnRequestDisconnect(kResultOk);
}

EnumResult CPassThruEngine::TryProtocols(WalkMode mode) {
    ApplicationLog& log = ModuleLog();
    CloseChannel();
    log.MarkRequest();
    if (m_library.Is0404() && !m_device_open) {
        StatusMessage(IDS_CONNECTING_DEVICE);
        const long opened = m_library.Open(&m_device_id);
        if (opened != STATUS_NOERROR) {
            if (opened != J2534Calls::kException)
                SetLastJ2534Error(opened);
            log.LogId(IDS_OPEN_FAILED);
            return kResultDeviceNotOpened;
        }
        m_device_open = true;
        ReadVersion();
    } else if (!m_library.Is0404()) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_version_text = BuildVersionText(0, L"", L"", L"");
    }
    m_connected = false;
    bool hinted = false;
    int index = StartIndex(m_hint, &hinted);
    while (index <= kLastEntry) {
        const EnumResult result = TryEntry(index, mode);
        if (result != kEntryFailed)
            return result;
        log.LogIdText(IDS_CONNECT_FAILED, m_last_error);
        CloseChannel();
        if (mode == WalkMode::kReconnect)
            return kResultConnectionLost;
        const EnumResult idle = WaitBusIdle(kProtocolTable[index].kind);
        if (idle != kResultOk)
            return idle;
        if (hinted) {
            hinted = false;
            index = index == 0 ? 1 : 0;
        } else {
            ++index;
        }
    }
    CloseChannel();
    return kResultConnectionLost;
}

EnumResult CPassThruEngine::TryEntry(int index, WalkMode mode) {
    ApplicationLog& log = ModuleLog();
    const TableEntry& entry = kProtocolTable[index];
    m_protocol = CreateProtocol(entry.kind, entry.option, entry.baud, *this);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_current_protocol = Hint{m_protocol->GetProtocolKind(), m_protocol->GetEcuIdType(),
                                  m_protocol->IsFastInit() ? 1 : 0, static_cast<int>(entry.baud)};
    }
    const std::wstring attempt = FormatText(IDS_ATTEMPTING_PROTOCOL, m_protocol->GetName().c_str(),
                                            static_cast<int>(entry.baud / 1000));
    StatusText(attempt);
    log.LogText(attempt);

    if (entry.kind == 5 && entry.option == 2) {
        // 29-bit ECUs answer on their own ids: find them on a raw CAN channel first.
        long status = ConnectChannel(5, CAN, CAN_29BIT_ID, entry.baud);
        if (status == STATUS_NOERROR) {
            if (CommandWaiting()) {
                CloseChannel();
                return kResultAborted;
            }
            Sleep(50);
            status = m_protocol->ProbeEcus();
            if (status == STATUS_NOERROR)
                DisconnectProbeChannel();
        }
        if (status != STATUS_NOERROR) {
            CloseChannel();
            if (status == ERR_TIMEOUT) {
                m_last_error = LoadText(IDS_29BIT_IDS_FAILED);
                log.LogId(IDS_29BIT_IDS_FAILED);
            } else {
                m_last_error = ObdProtocol::FormatJ2534Status(status);
                log.LogId(IDS_29BIT_IDS_FAILED);
                if (!m_last_error.empty())
                    log.LogText(m_last_error);
            }
            return kEntryFailed;
        }
    }

    const unsigned long flags = entry.option == 2 ? CAN_29BIT_ID : 0;
    const long status =
        ConnectChannel(entry.kind, m_protocol->GetJ2534ProtocolId(), flags, entry.baud);
    if (status == J2534Calls::kException) {
        log.LogIdText(IDS_DLL_EXCEPTION, L"TryProtocols");
        m_connected = false;
        return kEntryFailed;
    }
    if (status != STATUS_NOERROR) {
        SetLastJ2534Error(status);
        if (status == ERR_NOT_SUPPORTED || status == ERR_INVALID_PROTOCOL_ID ||
            status == ERR_FAILED) {
            log.LogId(IDS_PROTOCOL_NOT_SUPPORTED);
            if (!m_last_error.empty())
                log.LogText(m_last_error);
            StatusMessage(IDS_PROTOCOL_NOT_SUPPORTED);
            if (!m_last_error.empty())
                StatusText(m_last_error);
            m_connected = false;
            return kEntryFailed;
        }
        // A hard failure: the device's own text tells the user why.
        log.LogIdText(IDS_CONNECT_FAILED, m_last_error);
        if (!m_last_error.empty())
            StatusText(m_last_error);
        CloseChannel();
        return kResultDeviceNotOpened;
    }
    if (CommandWaiting()) {
        CloseChannel();
        return kResultAborted;
    }
    if (!m_connected)
        return kEntryFailed;
    log.LogId(IDS_SETTING_UP_FILTERS);
    if (const long init = m_protocol->InitializeChannel(); init != STATUS_NOERROR) {
        SetLastJ2534Error(init);
        return kEntryFailed;
    }
    Sleep(50);
    // This request lives only inside the walk: it fires no request event.
    std::unique_ptr<ServiceRequest> scan = CreateServiceRequest(
        {mode == WalkMode::kNormal ? Service::kEcuScan : Service::kSupportedPids}, m_link);
    const EnumResult result = scan ? ExecuteRequest(*scan) : kResultGeneralFailure;
    if (result == kResultOk)
        return kResultOk;
    if (result == kResultAborted) {
        CloseChannel();
        return kResultAborted;
    }
    m_last_error = result == kResultNoResponse ? LoadText(IDS_NO_RESPONSE_TIMEOUT)
                                               : FormatText(IDS_FAILURE_RESULT, int(result));
    return kEntryFailed;
}

long CPassThruEngine::ConnectChannel(int kind, unsigned long protocol_id, unsigned long flags,
                                     unsigned long baud) {
    long status = m_library.Connect(m_device_id, protocol_id, flags, baud, &m_channel_id);
    if (m_library.Is0404() && status != STATUS_NOERROR && status != J2534Calls::kException &&
        kind == 3) {
        ModuleLog().LogId(IDS_ISO9141_KL_FAILED);
        StatusMessage(IDS_ISO9141_KL_FAILED);
        flags |= ISO9141_K_LINE_ONLY;
        status = m_library.Connect(m_device_id, protocol_id, flags, baud, &m_channel_id);
    }
    m_connected = status == STATUS_NOERROR;
    if (m_connected && ModuleLog().IsEnabled())
        ModuleLog().LogText(
            FormatText(IDS_CONNECT_SUCCEEDED, int(protocol_id), unsigned(flags), long(baud)));
    return status;
}

EnumResult CPassThruEngine::WaitBusIdle(int kind) {
    if (kind != 3 && kind != 4)
        return kResultOk;
    // The K line must be idle before the next initialisation.
    for (int round = 0; round < 10; ++round) {
        if (!SleepUnlessCommand(500))
            return kResultAborted;
    }
    return kResultOk;
}

EnumResult CPassThruEngine::Reconnect() {
    if (!m_protocol)
        return kResultConnectionLost;
    m_hint = Hint{m_protocol->GetProtocolKind(), m_protocol->GetEcuIdType(),
                  m_protocol->IsFastInit() ? 1 : 0, static_cast<int>(m_protocol->BaudRate())};
    const int kind = m_protocol->GetProtocolKind();
    CloseChannel();
    const EnumResult idle = WaitBusIdle(kind);
    return idle == kResultOk ? TryProtocols(WalkMode::kReconnect) : idle;
}

void CPassThruEngine::CloseChannel() {
    if (!m_protocol)
        return;
    if (m_connected) {
        // Filters go while the channel is still open.
        m_protocol->ClearFilters();
        const long status = m_library.Disconnect(m_channel_id);
        if (status == J2534Calls::kException) {
            ModuleLog().LogIdText(IDS_DLL_EXCEPTION, L"PassThruDisconnect");
        } else if (status != STATUS_NOERROR) {
            SetLastJ2534Error(status);
            ModuleLog().LogId(IDS_DISCONNECT_FAILED);
        }
        m_connected = false;
    }
    m_protocol.reset();
    std::lock_guard<std::mutex> hold(m_lock);
    m_current_protocol = Hint{};
}

void CPassThruEngine::DisconnectProbeChannel() {
    m_library.Disconnect(m_channel_id); // an exception is of no consequence here
    m_connected = false;
    auto hold = m_link->store.Hold();
    m_link->store.ClearAll();
}

void CPassThruEngine::ReadVersion() {
    ApplicationLog& log = ModuleLog();
    char firmware[84] = {}, dll[84] = {}, api[84] = {};
    const long status = m_library.ReadVersion(m_device_id, firmware, dll, api);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_firmware_version.clear();
        m_dll_version_text.clear();
        m_api_version.clear();
        if (status == STATUS_NOERROR) {
            m_firmware_version = VersionFromBuffer(firmware, sizeof firmware);
            m_dll_version_text = VersionFromBuffer(dll, sizeof dll);
            m_api_version = VersionFromBuffer(api, sizeof api);
            m_versions_read = true;
        }
        m_version_text =
            BuildVersionText(m_device_id, m_dll_version_text, m_api_version, m_firmware_version);
    }
    if (status == J2534Calls::kException)
        log.LogIdText(IDS_DLL_EXCEPTION, L"PassThruReadVersion");
    else if (status != STATUS_NOERROR)
        log.LogIdText(IDS_READ_VERSION_FAILED, ObdProtocol::FormatJ2534Status(status));
    log.LogText(LoadText(IDS_J2534_VERSION) + L" " + GetVersionText());
}

void CPassThruEngine::SetLastJ2534Error(long status) {
    if (status == STATUS_NOERROR) {
        m_last_error.clear();
        return;
    }
    char text[81] = {};
    if (m_library.GetLastError(text) == STATUS_NOERROR) {
        text[80] = 0;
        m_last_error = AnsiToWideText(text);
    } else {
        m_last_error = ObdProtocol::FormatJ2534Status(status);
    }
}

} // namespace qm8800
