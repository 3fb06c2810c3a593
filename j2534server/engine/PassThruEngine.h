#pragma once
// The pass-thru engine: binds the vendor's J2534 DLL, finds the vehicle's
// protocol, keeps one channel and runs the commands the controller posts,
// one at a time, on its own worker thread.
#include "CommEvents.h"
#include "EcuStore.h"
#include "EngineLink.h"
#include "EnumResult.h"
#include "J2534Library.h"
#include "ObdProtocol.h"
#include "ServiceRequest.h"
#include "kvthreads/WorkerThread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace qm8800 {

class CPassThruEngine : public kvthreads::CWorkerThread, public ProtocolHost {
public:
    enum Command { kConnect = 1, kDisconnect = 2, kCancel = 3, kQuit = 4, kRunRequest = 5 };
    struct Hint {
        int protocol = 0, ecu_id_type = 0, fast_init = 0, baud = 0;
    };

    explicit CPassThruEngine(std::shared_ptr<EngineLink> link);
    ~CPassThruEngine() override;

    // Client thread.
    bool SetDllPath(int version, const std::wstring& path);
    void SetDllVersion(int version);
    // The path the next load uses; a DLL already loaded stays in use.
    void StoreDllPath(const std::wstring& path);
    bool Connect(const Hint& hint);
    bool SubmitRequest(std::unique_ptr<ServiceRequest> request);
    void Disconnect();
    void CancelRequest();
    void Quit();

    bool IsConnected() const { return connected_; }
    bool IsBusy() const { return busy_; }
    bool IsDllLoaded() const { return dll_loaded_; }
    void GetProtocolInfo(long* kind, long* ecu_id_type, bool* fast_init, long* baud) const;
    bool GetVersionStrings(std::wstring* firmware, std::wstring* dll, std::wstring* api) const;
    std::wstring GetVersionText() const;
    std::wstring GetDllPath() const;
    // The device's own text of the last connect's failure; empty once a
    // connect starts again or succeeded, or when the device gave none.
    std::wstring GetConnectError() const;

    // ProtocolHost (worker thread).
    J2534Calls& Calls() override { return library_; }
    unsigned long ChannelId() const override { return channel_id_; }
    bool IsChannelOpen() const override { return connected_; }
    ApplicationLog& Log() override;
    std::uint64_t NowMs() override;

    // A posted command is the abort signal of every wait and loop.
    bool CommandWaiting() const { return waiting_ > 0 || IsClosing(); }

protected:
    bool Initialize() override { return true; }
    void Run() override;
    void Uninitialize() override {}

private:
    struct Posted {
        Command command;
        Hint hint;
        std::unique_ptr<ServiceRequest> request;
    };
    enum class WalkMode { kNormal, kReconnect };

    bool Post(Posted posted);
    bool Take(Posted* posted);
    void Finished();
    void Dispatch(Posted& posted);
    void RunRequest(ServiceRequest& request);

    // Connection (EngineConnect.cpp).
    EnumResult DoConnect(const Hint& hint);
    void DoDisconnect();
    EnumResult TryProtocols(WalkMode mode);
    EnumResult TryEntry(int index, WalkMode mode);
    long ConnectChannel(int kind, unsigned long protocol_id, unsigned long flags,
                        unsigned long baud);
    EnumResult WaitBusIdle(int kind);
    EnumResult Reconnect();
    void CloseChannel();
    void DisconnectProbeChannel();
    void ReadVersion();
    void SetLastJ2534Error(long status);
    void StatusMessage(UINT id);
    void StatusText(const std::wstring& text);

    // Requests (EngineRequests.cpp).
    EnumResult ExecuteRequest(ServiceRequest& request);
    void WaitRequestSpacing();
    EnumResult WriteRequest(const J1979Request& request);
    EnumResult ReadResponse(ServiceRequest& request, J1979Response* response);
    void KeepAlive();

    bool LoadJ2534Dll();
    void UnloadJ2534Dll();
    void Shutdown();
    bool SleepUnlessCommand(DWORD ms);

    std::shared_ptr<EngineLink> link_;
    mutable std::mutex lock_;
    HANDLE command_event_ = nullptr;
    std::deque<Posted> queue_;
    std::atomic<int> waiting_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> quitting_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> dll_loaded_{false};
    std::atomic<bool> versions_read_{false};

    // Guarded by lock_ (read by the client).
    bool is_0404_ = true;
    int dll_version_ = 1;
    std::wstring dll_path_;
    std::wstring firmware_version_, dll_version_text_, api_version_, version_text_;
    std::wstring connect_error_;
    Hint current_protocol_;

    // Worker only (and SetDllPath while idle).
    J2534Library library_;
    std::unique_ptr<ObdProtocol> protocol_;
    unsigned long device_id_ = 0;
    bool device_open_ = false;
    unsigned long channel_id_ = 0;
    Hint hint_;
    bool hinted_ = false;
    std::wstring last_error_;
    std::uint64_t last_response_tick_ = 0;
    std::uint64_t last_buffer_empty_log_ = 0;
};

} // namespace qm8800
