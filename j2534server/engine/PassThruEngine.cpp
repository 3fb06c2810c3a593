#include "PassThruEngine.h"

#include "ApplicationLog.h"
#include "ElapsedTimer.h"
#include "ModuleText.h"
#include "StringIds.h"

namespace qm8800 {

namespace {
constexpr DWORD kCommandSliceMs = 1000;

bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
} // namespace

CPassThruEngine::CPassThruEngine(std::shared_ptr<EngineLink> link) : link_(std::move(link)) {
    command_event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The module's clock is never restarted: another controller's engine
    // measures its waits on it at this very moment.
}

CPassThruEngine::~CPassThruEngine() {
    Close(kCommandSliceMs);
    if (!IsRunning() || GetCurrentThreadId() == ThreadId())
        UnloadJ2534Dll();
    if (command_event_)
        CloseHandle(command_event_);
}

ApplicationLog& CPassThruEngine::Log() {
    return ModuleLog();
}

std::uint64_t CPassThruEngine::NowMs() {
    return ComponentClock().Elapsed();
}

// Client thread --------------------------------------------------------------

bool CPassThruEngine::SetDllPath(int version, const std::wstring& path) {
    if (dll_loaded_ && SamePathIgnoringCase(path, GetDllPath()))
        return true;
    // The worker must never use entry points that are being replaced.
    if (busy_ || connected_)
        return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        is_0404_ = version == 1;
        dll_version_ = version;
        dll_path_ = path;
    }
    return LoadJ2534Dll();
}

void CPassThruEngine::SetDllVersion(int version) {
    std::lock_guard<std::mutex> hold(lock_);
    dll_version_ = version;
    is_0404_ = version == 1;
}

void CPassThruEngine::StoreDllPath(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(lock_);
    dll_path_ = path;
}

std::wstring CPassThruEngine::GetDllPath() const {
    std::lock_guard<std::mutex> hold(lock_);
    return dll_path_;
}

std::wstring CPassThruEngine::GetConnectError() const {
    std::lock_guard<std::mutex> hold(lock_);
    return connect_error_;
}

bool CPassThruEngine::Post(Posted posted) {
    if (!IsStarted() || quitting_)
        return false;
    try {
        // Commands queue up: one posted while another waits is never lost.
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(posted));
        busy_ = true;
        ++waiting_;
    } catch (...) {
        return false;
    }
    SetEvent(command_event_);
    return true;
}

bool CPassThruEngine::Connect(const Hint& hint) {
    return Post(Posted{kConnect, hint, nullptr});
}

bool CPassThruEngine::SubmitRequest(std::unique_ptr<ServiceRequest> request) {
    if (!request)
        return false;
    return Post(Posted{kRunRequest, Hint{}, std::move(request)});
}

void CPassThruEngine::Disconnect() {
    Post(Posted{kDisconnect, Hint{}, nullptr});
}

void CPassThruEngine::CancelRequest() {
    if (busy_)
        Post(Posted{kCancel, Hint{}, nullptr});
}

void CPassThruEngine::Quit() {
    if (!IsStarted())
        return;
    Post(Posted{kQuit, Hint{}, nullptr});
    quitting_ = true;
}

void CPassThruEngine::GetProtocolInfo(long* kind, long* ecu_id_type, bool* fast_init,
                                      long* baud) const {
    std::lock_guard<std::mutex> hold(lock_);
    *kind = current_protocol_.protocol;
    *ecu_id_type = current_protocol_.ecu_id_type;
    *fast_init = current_protocol_.fast_init != 0;
    *baud = current_protocol_.baud;
}

bool CPassThruEngine::GetVersionStrings(std::wstring* firmware, std::wstring* dll,
                                        std::wstring* api) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (!versions_read_)
        return false;
    *firmware = firmware_version_;
    *dll = dll_version_text_;
    *api = api_version_;
    return true;
}

std::wstring CPassThruEngine::GetVersionText() const {
    std::lock_guard<std::mutex> hold(lock_);
    return version_text_;
}

// Worker ---------------------------------------------------------------------

bool CPassThruEngine::Take(Posted* posted) {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty())
        return false;
    *posted = std::move(queue_.front());
    queue_.pop_front();
    --waiting_;
    return true;
}

void CPassThruEngine::Finished() {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty())
        busy_ = false;
}

void CPassThruEngine::Run() {
    for (;;) {
        const DWORD wait = WaitFor(command_event_, kCommandSliceMs);
        if (wait == WAIT_ABANDONED)
            break; // the owner closes the worker
        if (wait == WAIT_TIMEOUT) {
            KeepAlive();
            continue;
        }
        Posted posted{kQuit, Hint{}, nullptr};
        while (Take(&posted)) {
            if (posted.command == kQuit) {
                Finished();
                Shutdown();
                return;
            }
            Dispatch(posted);
        }
    }
    Shutdown();
}

void CPassThruEngine::Dispatch(Posted& posted) {
    switch (posted.command) {
    case kConnect: {
        const EnumResult result = DoConnect(posted.hint);
        Finished();
        link_->events.Fire_OnRequestConnect(result);
        break;
    }
    case kDisconnect:
        DoDisconnect();
        break;
    case kCancel:
        Finished();
        link_->events.Fire_OnCancelCompleted();
        break;
    case kRunRequest:
        RunRequest(*posted.request);
        posted.request.reset();
        break;
    case kQuit:
        break;
    }
}

void CPassThruEngine::RunRequest(ServiceRequest& request) {
    EnumResult result = ExecuteRequest(request);
    if (result == kResultNoResponse && link_->auto_reconnect) {
        ModuleLog().LogId(IDS_RECONNECTING);
        StatusMessage(IDS_RECONNECTING);
        if (Reconnect() != kResultOk) {
            result = kResultNoResponse;
        } else {
            ModuleLog().LogId(IDS_RECONNECTED);
            StatusMessage(IDS_RECONNECTED);
            request.Reset();
            result = ExecuteRequest(request);
        }
    }
    Finished();
    request.Complete(result);
}

bool CPassThruEngine::SleepUnlessCommand(DWORD ms) {
    if (CommandWaiting())
        return false;
    return Sleep(ms) && !CommandWaiting();
}

// The DLL ----------------------------------------------------------------------

bool CPassThruEngine::LoadJ2534Dll() {
    ApplicationLog& log = ModuleLog();
    try {
        if (connected_) {
            log.LogId(IDS_ABNORMAL_STATE);
            return false;
        }
        UnloadJ2534Dll();
        std::wstring path;
        bool is_0404;
        {
            std::lock_guard<std::mutex> hold(lock_);
            path = dll_path_;
            is_0404 = is_0404_;
        }
        std::string missing;
        switch (library_.Load(path, is_0404, &missing)) {
        case J2534Library::LoadResult::kNoModule:
            log.LogIdText(IDS_LOAD_DLL_FAILED, path);
            return false;
        case J2534Library::LoadResult::kMissingEntry:
            log.LogIdText(IDS_LOAD_DLL_FAILED, std::wstring(missing.begin(), missing.end()));
            return false;
        case J2534Library::LoadResult::kLoaded:
            break;
        }
        log.LogIdText(IDS_LOADED_DLL, path);
        dll_loaded_ = true;
        return true;
    } catch (...) {
        return false;
    }
}

void CPassThruEngine::UnloadJ2534Dll() {
    if (library_.IsLoaded()) {
        if (library_.Is0404() && device_open_)
            library_.Close(device_id_);
        library_.Unload();
        ModuleLog().LogId(IDS_UNLOADED_DLL);
    }
    dll_loaded_ = false;
    device_open_ = false;
    device_id_ = 0;
    std::lock_guard<std::mutex> hold(lock_);
    versions_read_ = false;
    version_text_.clear();
}

void CPassThruEngine::Shutdown() {
    CloseChannel();
    UnloadJ2534Dll();
    auto hold = link_->store.Hold();
    link_->store.ClearAll();
}

void CPassThruEngine::StatusMessage(UINT id) {
    StatusText(LoadText(id));
}

void CPassThruEngine::StatusText(const std::wstring& text) {
    link_->events.Fire_OnCommStatusMessage(text);
}

} // namespace qm8800
