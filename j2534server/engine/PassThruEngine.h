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

    bool IsConnected() const { return m_connected; }
    bool IsBusy() const { return m_busy; }
    bool IsDllLoaded() const { return m_dll_loaded; }
    void GetProtocolInfo(long* kind, long* ecu_id_type, bool* fast_init, long* baud) const;
    bool GetVersionStrings(std::wstring* firmware, std::wstring* dll, std::wstring* api) const;
    std::wstring GetVersionText() const;
    std::wstring GetDllPath() const;
    // The device's own text of the last connect's failure; empty once a
    // connect starts again or succeeded, or when the device gave none.
    std::wstring GetConnectError() const;

    // ProtocolHost (worker thread).
    J2534Calls& Calls() override { return m_library; }
    unsigned long ChannelId() const override { return m_channel_id; }
    bool IsChannelOpen() const override { return m_connected; }
    ApplicationLog& Log() override;
    std::uint64_t NowMs() override;

    // A posted command is the abort signal of every wait and loop.
    bool CommandWaiting() const { return m_waiting > 0 || IsClosing(); }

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

    std::shared_ptr<EngineLink> m_link;
    mutable std::mutex m_lock;
    HANDLE m_command_event = nullptr;
    std::deque<Posted> m_queue;
    std::atomic<int> m_waiting{0};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_quitting{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_dll_loaded{false};
    std::atomic<bool> m_versions_read{false};

    // Guarded by m_lock (read by the client).
    bool m_is_0404 = true;
    int m_dll_version = 1;
    std::wstring m_dll_path;
    std::wstring m_firmware_version, m_dll_version_text, m_api_version, m_version_text;
    std::wstring m_connect_error;
    Hint m_current_protocol;

    // Worker only (and SetDllPath while idle).
    J2534Library m_library;
    std::unique_ptr<ObdProtocol> m_protocol;
    unsigned long m_device_id = 0;
    bool m_device_open = false;
    unsigned long m_channel_id = 0;
    Hint m_hint;
    bool m_hinted = false;
    std::wstring m_last_error;
    std::uint64_t m_last_response_tick = 0;
    std::uint64_t m_last_buffer_empty_log = 0;
};

} // namespace qm8800
