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

CPassThruEngine::CPassThruEngine(std::shared_ptr<EngineLink> link) : m_link(std::move(link)) {
    m_command_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The module's clock is never restarted: another controller's engine
    // measures its waits on it at this very moment.
}

CPassThruEngine::~CPassThruEngine() {
    Close(kCommandSliceMs);
    if (!IsRunning() || GetCurrentThreadId() == ThreadId())
        UnloadJ2534Dll();
    if (m_command_event)
        CloseHandle(m_command_event);
}

ApplicationLog& CPassThruEngine::Log() {
    return ModuleLog();
}

std::uint64_t CPassThruEngine::NowMs() {
    return ComponentClock().Elapsed();
}

// Client thread --------------------------------------------------------------

bool CPassThruEngine::SetDllPath(int version, const std::wstring& path) {
    if (m_dll_loaded && SamePathIgnoringCase(path, GetDllPath()))
        return true;
    // The worker must never use entry points that are being replaced.
    if (m_busy || m_connected)
        return false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_is_0404 = version == 1;
        m_dll_version = version;
        m_dll_path = path;
    }
    return LoadJ2534Dll();
}

void CPassThruEngine::SetDllVersion(int version) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_dll_version = version;
    m_is_0404 = version == 1;
}

void CPassThruEngine::StoreDllPath(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_dll_path = path;
}

std::wstring CPassThruEngine::GetDllPath() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_dll_path;
}

std::wstring CPassThruEngine::GetConnectError() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_connect_error;
}

bool CPassThruEngine::Post(Posted posted) {
    if (!IsStarted() || m_quitting)
        return false;
    try {
        // Commands queue up: one posted while another waits is never lost.
        std::lock_guard<std::mutex> hold(m_lock);
        m_queue.push_back(std::move(posted));
        m_busy = true;
        ++m_waiting;
    } catch (...) {
        return false;
    }
    SetEvent(m_command_event);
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
    if (m_busy)
        Post(Posted{kCancel, Hint{}, nullptr});
}

void CPassThruEngine::Quit() {
    if (!IsStarted())
        return;
    Post(Posted{kQuit, Hint{}, nullptr});
    m_quitting = true;
}

void CPassThruEngine::GetProtocolInfo(long* kind, long* ecu_id_type, bool* fast_init,
                                      long* baud) const {
    std::lock_guard<std::mutex> hold(m_lock);
    *kind = m_current_protocol.protocol;
    *ecu_id_type = m_current_protocol.ecu_id_type;
    *fast_init = m_current_protocol.fast_init != 0;
    *baud = m_current_protocol.baud;
}

bool CPassThruEngine::GetVersionStrings(std::wstring* firmware, std::wstring* dll,
                                        std::wstring* api) const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_versions_read)
        return false;
    *firmware = m_firmware_version;
    *dll = m_dll_version_text;
    *api = m_api_version;
    return true;
}

std::wstring CPassThruEngine::GetVersionText() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_version_text;
}

// Worker ---------------------------------------------------------------------

bool CPassThruEngine::Take(Posted* posted) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_queue.empty())
        return false;
    *posted = std::move(m_queue.front());
    m_queue.pop_front();
    --m_waiting;
    return true;
}

void CPassThruEngine::Finished() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_queue.empty())
        m_busy = false;
}

void CPassThruEngine::Run() {
    for (;;) {
        const DWORD wait = WaitFor(m_command_event, kCommandSliceMs);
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
        m_link->events.Fire_OnRequestConnect(result);
        break;
    }
    case kDisconnect:
        DoDisconnect();
        break;
    case kCancel:
        Finished();
        m_link->events.Fire_OnCancelCompleted();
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
    if (result == kResultNoResponse && m_link->auto_reconnect) {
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
        if (m_connected) {
            log.LogId(IDS_ABNORMAL_STATE);
            return false;
        }
        UnloadJ2534Dll();
        std::wstring path;
        bool is_0404;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            path = m_dll_path;
            is_0404 = m_is_0404;
        }
        std::string missing;
        switch (m_library.Load(path, is_0404, &missing)) {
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
        m_dll_loaded = true;
        return true;
    } catch (...) {
        return false;
    }
}

void CPassThruEngine::UnloadJ2534Dll() {
    if (m_library.IsLoaded()) {
        if (m_library.Is0404() && m_device_open)
            m_library.Close(m_device_id);
        m_library.Unload();
        ModuleLog().LogId(IDS_UNLOADED_DLL);
    }
    m_dll_loaded = false;
    m_device_open = false;
    m_device_id = 0;
    std::lock_guard<std::mutex> hold(m_lock);
    m_versions_read = false;
    m_version_text.clear();
}

void CPassThruEngine::Shutdown() {
    CloseChannel();
    UnloadJ2534Dll();
    auto hold = m_link->store.Hold();
    m_link->store.ClearAll();
}

void CPassThruEngine::StatusMessage(UINT id) {
    StatusText(LoadText(id));
}

void CPassThruEngine::StatusText(const std::wstring& text) {
    m_link->events.Fire_OnCommStatusMessage(text);
}

} // namespace qm8800
