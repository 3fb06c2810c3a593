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
    if (connected_)
        return kResultOk;
    ApplicationLog& log = ModuleLog();
    log.LogStart();
    hint_ = hint;
    {
        std::lock_guard<std::mutex> hold(lock_);
        connect_error_.clear();
    }
    last_error_.clear();
    if (!dll_loaded_) {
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
            std::lock_guard<std::mutex> hold(lock_);
            connect_error_ = last_error_;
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
    link_->events.Fire_OnRequestDisconnect(kResultOk);
}

EnumResult CPassThruEngine::TryProtocols(WalkMode mode) {
    ApplicationLog& log = ModuleLog();
    CloseChannel();
    log.MarkRequest();
    if (library_.Is0404() && !device_open_) {
        StatusMessage(IDS_CONNECTING_DEVICE);
        const long opened = library_.Open(&device_id_);
        if (opened != STATUS_NOERROR) {
            if (opened != J2534Calls::kException)
                SetLastJ2534Error(opened);
            log.LogId(IDS_OPEN_FAILED);
            return kResultDeviceNotOpened;
        }
        device_open_ = true;
        ReadVersion();
    } else if (!library_.Is0404()) {
        std::lock_guard<std::mutex> hold(lock_);
        version_text_ = BuildVersionText(0, L"", L"", L"");
    }
    connected_ = false;
    bool hinted = false;
    int index = StartIndex(hint_, &hinted);
    while (index <= kLastEntry) {
        const EnumResult result = TryEntry(index, mode);
        if (result != kEntryFailed)
            return result;
        log.LogIdText(IDS_CONNECT_FAILED, last_error_);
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
    protocol_ = CreateProtocol(entry.kind, entry.option, entry.baud, *this);
    {
        std::lock_guard<std::mutex> hold(lock_);
        current_protocol_ = Hint{protocol_->GetProtocolKind(), protocol_->GetEcuIdType(),
                                 protocol_->IsFastInit() ? 1 : 0, static_cast<int>(entry.baud)};
    }
    const std::wstring attempt = FormatText(IDS_ATTEMPTING_PROTOCOL, protocol_->GetName().c_str(),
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
            status = protocol_->ProbeEcus();
            if (status == STATUS_NOERROR)
                DisconnectProbeChannel();
        }
        if (status != STATUS_NOERROR) {
            CloseChannel();
            if (status == ERR_TIMEOUT) {
                last_error_ = LoadText(IDS_29BIT_IDS_FAILED);
                log.LogId(IDS_29BIT_IDS_FAILED);
            } else {
                last_error_ = ObdProtocol::FormatJ2534Status(status);
                log.LogId(IDS_29BIT_IDS_FAILED);
                if (!last_error_.empty())
                    log.LogText(last_error_);
            }
            return kEntryFailed;
        }
    }

    const unsigned long flags = entry.option == 2 ? CAN_29BIT_ID : 0;
    const long status =
        ConnectChannel(entry.kind, protocol_->GetJ2534ProtocolId(), flags, entry.baud);
    if (status == J2534Calls::kException) {
        log.LogIdText(IDS_DLL_EXCEPTION, L"TryProtocols");
        connected_ = false;
        return kEntryFailed;
    }
    if (status != STATUS_NOERROR) {
        SetLastJ2534Error(status);
        if (status == ERR_NOT_SUPPORTED || status == ERR_INVALID_PROTOCOL_ID ||
            status == ERR_FAILED) {
            log.LogId(IDS_PROTOCOL_NOT_SUPPORTED);
            if (!last_error_.empty())
                log.LogText(last_error_);
            StatusMessage(IDS_PROTOCOL_NOT_SUPPORTED);
            if (!last_error_.empty())
                StatusText(last_error_);
            connected_ = false;
            return kEntryFailed;
        }
        // A hard failure: the device's own text tells the user why.
        log.LogIdText(IDS_CONNECT_FAILED, last_error_);
        if (!last_error_.empty())
            StatusText(last_error_);
        CloseChannel();
        return kResultDeviceNotOpened;
    }
    if (CommandWaiting()) {
        CloseChannel();
        return kResultAborted;
    }
    if (!connected_)
        return kEntryFailed;
    log.LogId(IDS_SETTING_UP_FILTERS);
    if (const long init = protocol_->InitializeChannel(); init != STATUS_NOERROR) {
        SetLastJ2534Error(init);
        return kEntryFailed;
    }
    Sleep(50);
    // This request lives only inside the walk: it fires no request event.
    std::unique_ptr<ServiceRequest> scan = CreateServiceRequest(
        {mode == WalkMode::kNormal ? Service::kEcuScan : Service::kSupportedPids}, link_);
    const EnumResult result = scan ? ExecuteRequest(*scan) : kResultGeneralFailure;
    if (result == kResultOk)
        return kResultOk;
    if (result == kResultAborted) {
        CloseChannel();
        return kResultAborted;
    }
    last_error_ = result == kResultNoResponse ? LoadText(IDS_NO_RESPONSE_TIMEOUT)
                                              : FormatText(IDS_FAILURE_RESULT, int(result));
    return kEntryFailed;
}

long CPassThruEngine::ConnectChannel(int kind, unsigned long protocol_id, unsigned long flags,
                                     unsigned long baud) {
    long status = library_.Connect(device_id_, protocol_id, flags, baud, &channel_id_);
    if (library_.Is0404() && status != STATUS_NOERROR && status != J2534Calls::kException &&
        kind == 3) {
        ModuleLog().LogId(IDS_ISO9141_KL_FAILED);
        StatusMessage(IDS_ISO9141_KL_FAILED);
        flags |= ISO9141_K_LINE_ONLY;
        status = library_.Connect(device_id_, protocol_id, flags, baud, &channel_id_);
    }
    connected_ = status == STATUS_NOERROR;
    if (connected_ && ModuleLog().IsEnabled())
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
    if (!protocol_)
        return kResultConnectionLost;
    hint_ = Hint{protocol_->GetProtocolKind(), protocol_->GetEcuIdType(),
                 protocol_->IsFastInit() ? 1 : 0, static_cast<int>(protocol_->BaudRate())};
    const int kind = protocol_->GetProtocolKind();
    CloseChannel();
    const EnumResult idle = WaitBusIdle(kind);
    return idle == kResultOk ? TryProtocols(WalkMode::kReconnect) : idle;
}

void CPassThruEngine::CloseChannel() {
    if (!protocol_)
        return;
    if (connected_) {
        // Filters go while the channel is still open.
        protocol_->ClearFilters();
        const long status = library_.Disconnect(channel_id_);
        if (status == J2534Calls::kException) {
            ModuleLog().LogIdText(IDS_DLL_EXCEPTION, L"PassThruDisconnect");
        } else if (status != STATUS_NOERROR) {
            SetLastJ2534Error(status);
            ModuleLog().LogId(IDS_DISCONNECT_FAILED);
        }
        connected_ = false;
    }
    protocol_.reset();
    std::lock_guard<std::mutex> hold(lock_);
    current_protocol_ = Hint{};
}

void CPassThruEngine::DisconnectProbeChannel() {
    library_.Disconnect(channel_id_); // an exception is of no consequence here
    connected_ = false;
    auto hold = link_->store.Hold();
    link_->store.ClearAll();
}

void CPassThruEngine::ReadVersion() {
    ApplicationLog& log = ModuleLog();
    char firmware[84] = {}, dll[84] = {}, api[84] = {};
    const long status = library_.ReadVersion(device_id_, firmware, dll, api);
    {
        std::lock_guard<std::mutex> hold(lock_);
        firmware_version_.clear();
        dll_version_text_.clear();
        api_version_.clear();
        if (status == STATUS_NOERROR) {
            firmware_version_ = VersionFromBuffer(firmware, sizeof firmware);
            dll_version_text_ = VersionFromBuffer(dll, sizeof dll);
            api_version_ = VersionFromBuffer(api, sizeof api);
            versions_read_ = true;
        }
        version_text_ =
            BuildVersionText(device_id_, dll_version_text_, api_version_, firmware_version_);
    }
    if (status == J2534Calls::kException)
        log.LogIdText(IDS_DLL_EXCEPTION, L"PassThruReadVersion");
    else if (status != STATUS_NOERROR)
        log.LogIdText(IDS_READ_VERSION_FAILED, ObdProtocol::FormatJ2534Status(status));
    log.LogText(LoadText(IDS_J2534_VERSION) + L" " + GetVersionText());
}

void CPassThruEngine::SetLastJ2534Error(long status) {
    if (status == STATUS_NOERROR) {
        last_error_.clear();
        return;
    }
    char text[81] = {};
    if (library_.GetLastError(text) == STATUS_NOERROR) {
        text[80] = 0;
        last_error_ = AnsiToWideText(text);
    } else {
        last_error_ = ObdProtocol::FormatJ2534Status(status);
    }
}

} // namespace qm8800
