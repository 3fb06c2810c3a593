#include "PassThruEngine.h"

#include "ApplicationLog.h"
#include "ElapsedTimer.h"
#include "ModuleText.h"
#include "StringIds.h"

#include <cwctype>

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
    ComponentClock().Restart();
}

CPassThruEngine::~CPassThruEngine() {
    Close(kCommandSliceMs);
    if (!IsRunning())
        UnloadJ2534Dll();
    if (command_event_)
        CloseHandle(command_event_);
}

bool CPassThruEngine::SetDllPath(int version, const std::wstring& path) {
    if (dll_loaded_ && SamePathIgnoringCase(path, GetDllPath()))
        return true;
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

bool CPassThruEngine::Post(Posted posted) {
    if (!IsStarted() || quitting_)
        return false;
    try {
        std::lock_guard<std::mutex> hold(lock_);
        busy_ = true;
        queue_.push_back(std::move(posted));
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

void CPassThruEngine::Run() {
    for (;;) {
        const DWORD wait = WaitFor(command_event_, kCommandSliceMs);
        if (wait == WAIT_ABANDONED)
            break; // the owner closes the worker
        if (wait == WAIT_TIMEOUT)
            continue; // keep-alive of a connected channel joins here with the walk
        for (;;) {
            Posted posted{kQuit, Hint{}, nullptr};
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (queue_.empty())
                    break;
                posted = std::move(queue_.front());
                queue_.pop_front();
                --waiting_;
            }
            auto done = [&] {
                std::lock_guard<std::mutex> hold(lock_);
                if (queue_.empty())
                    busy_ = false;
            };
            switch (posted.command) {
            case kConnect: {
                const EnumResult result = DoConnect(posted.hint);
                done();
                link_->events.Fire_OnRequestConnect(result);
                break;
            }
            case kDisconnect:
                DoDisconnect();
                break;
            case kCancel:
                done();
                link_->events.Fire_OnCancelCompleted();
                break;
            case kRunRequest:
                RunRequest(std::move(posted.request));
                break;
            case kQuit:
                done();
                Shutdown();
                return;
            }
        }
    }
    Shutdown();
}

void CPassThruEngine::RunRequest(std::unique_ptr<ServiceRequest> request) {
    // Without an open channel a request cannot run.
    const EnumResult result = connected_ ? kResultGeneralFailure : kResultConnectionLost;
    if (!connected_)
        ModuleLog().LogId(IDS_NO_CONNECTION);
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (queue_.empty())
            busy_ = false;
    }
    request->Complete(result);
}

EnumResult CPassThruEngine::DoConnect(const Hint& hint) {
    if (connected_)
        return kResultOk;
    ApplicationLog& log = ModuleLog();
    log.LogStart();
    (void)hint;
    if (!dll_loaded_) {
        const std::wstring path = GetDllPath();
        if (path.empty()) {
            log.LogIdText(IDS_LOAD_DLL_FAILED, path);
            return kResultGeneralFailure;
        }
        if (!LoadJ2534Dll())
            return kResultGeneralFailure;
    }
    // No protocol entry has been tried on this channel: the connection is not made.
    UnloadJ2534Dll();
    return kResultConnectionLost;
}

void CPassThruEngine::DoDisconnect() {
    ModuleLog().MarkRequest();
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (queue_.empty())
            busy_ = false;
    }
    Shutdown();
    link_->events.Fire_OnRequestDisconnect(kResultOk);
}

bool CPassThruEngine::LoadJ2534Dll() {
    ApplicationLog& log = ModuleLog();
    try {
        if (connected_) {
            log.LogId(IDS_ABNORMAL_STATE);
            return false;
        }
        UnloadJ2534Dll();
        const std::wstring path = GetDllPath();
        HMODULE module = LoadLibraryW(path.c_str());
        if (!module) {
            log.LogIdText(IDS_LOAD_DLL_FAILED, path);
            return false;
        }
        dll_ = module;
        static const char* const k0404[] = {"PassThruOpen", "PassThruClose", "PassThruConnect",
                                            "PassThruReadVersion"};
        static const char* const k0202[] = {"PassThruConnect", "PassThruReadVersion"};
        static const char* const kBoth[] = {
            "PassThruDisconnect",       "PassThruReadMsgs",        "PassThruWriteMsgs",
            "PassThruStartPeriodicMsg", "PassThruStopPeriodicMsg", "PassThruStartMsgFilter",
            "PassThruStopMsgFilter",    "PassThruGetLastError",    "PassThruIoctl"};
        auto resolve = [&](const char* name) {
            if (GetProcAddress(module, name))
                return true;
            log.LogIdText(IDS_LOAD_DLL_FAILED, std::wstring(name, name + strlen(name)));
            return false;
        };
        bool is_0404;
        {
            std::lock_guard<std::mutex> hold(lock_);
            is_0404 = is_0404_;
        }
        if (is_0404) {
            for (const char* name : k0404)
                if (!resolve(name))
                    return false;
        } else {
            for (const char* name : k0202)
                if (!resolve(name))
                    return false;
        }
        for (const char* name : kBoth)
            if (!resolve(name))
                return false;
        log.LogIdText(IDS_LOADED_DLL, path);
        dll_loaded_ = true;
        return true;
    } catch (...) {
        return false;
    }
}

void CPassThruEngine::UnloadJ2534Dll() {
    if (dll_) {
        FreeLibrary(dll_);
        dll_ = nullptr;
        ModuleLog().LogId(IDS_UNLOADED_DLL);
    }
    dll_loaded_ = false;
    versions_read_ = false;
    std::lock_guard<std::mutex> hold(lock_);
    version_text_.clear();
}

void CPassThruEngine::Shutdown() {
    connected_ = false;
    UnloadJ2534Dll();
    auto hold = link_->store.Hold();
    link_->store.ClearAll();
}

} // namespace qm8800
