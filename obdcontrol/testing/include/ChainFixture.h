// Fixture of the chain tests: QM8800Controller with the J2534 vehicle
// simulator DLL, handed to a VehicleController, handed to the hosted
// control. A watcher thread answers the control's dialogs as a user would.
#pragma once

#include "ControlTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace obdtest {

inline constexpr int kLong = 90000;
inline const wchar_t kRetrievingCaption[] = L"Ruveru DUD AZ - Retrieving Data from Vehicle";
inline constexpr UINT_PTR kProbeTimer = 77;

inline std::vector<BYTE> StreamBytes(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return bytes;
}

// Where two saved records part, with the bytes around it, for a failure
// message that shows which field changed.
inline std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return "equal";
    std::string text = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
                       ", first difference at " + std::to_string(at) + ":";
    auto dump = [&](const std::vector<BYTE>& v) {
        char hex[4];
        text += "\n ";
        for (size_t i = at > 16 ? at - 16 : 0; i < v.size() && i < at + 32; ++i) {
            std::snprintf(hex, sizeof hex, " %02X", v[i]);
            text += hex;
        }
    };
    dump(a);
    dump(b);
    return text;
}

// Counts the control's new-frames messages (WM_USER + 116) this thread takes
// from its queue: each hands the control's window one or more frames for
// its data set, which it records before the next message is taken.
class NewFramesTaken {
public:
    explicit NewFramesTaken(HWND control) {
        Window() = control;
        Count() = 0;
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~NewFramesTaken() {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
    }
    NewFramesTaken(const NewFramesTaken&) = delete;
    NewFramesTaken& operator=(const NewFramesTaken&) = delete;
    int Taken() const { return Count(); }

private:
    static HWND& Window() {
        static HWND window = nullptr;
        return window;
    }
    static int& Count() {
        static int count = 0;
        return count;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code >= 0 && wParam == PM_REMOVE) {
            const MSG& m = *reinterpret_cast<const MSG*>(lParam);
            if (m.hwnd == Window() && m.message == WM_USER + 116)
                ++Count();
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
};

// While the retrieving-data dialog is open, runs an action once on the test
// thread (inside the dialog's own message loop).
struct WhileRetrieving {
    static WhileRetrieving*& Current() {
        static WhileRetrieving* current = nullptr;
        return current;
    }
    std::function<void()> action;
    bool done = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        WhileRetrieving* self = Current();
        if (!self || self->done || !::FindWindowW(nullptr, kRetrievingCaption))
            return;
        self->done = true;
        ::KillTimer(nullptr, id);
        self->action();
    }
};

class Chain : public HostedControl {
protected:
    void SetUp() override {
        UseScenario("typical-can.txt");
        HostedControl::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{server.create_instance(L"QM8800Comm.QM8800Controller")});
        kvcom::unique_bstr path(WindowsPath(KV_SIM_DLL).c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_J2534DLLPath(path.get())});
        kvcom::unique_bstr name(L"Kelvarin Vehicle Simulator");
        ASSERT_EQ(Hr{S_OK}, Hr{server->put_DeviceName(name.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{server.query(comm)});
        ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
        ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(comm.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(data.get())});
        ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
        Pump();
    }
    void TearDown() override {
        if (control)
            control->DisconnectFromVehicle();
        if (control)
            control->ReleaseVehicleInterface();
        if (data)
            data->ReleaseVehicleInterface();
        data.reset();
        comm.reset();
        server.reset();
        HostedControl::TearDown();
    }
    static void UseScenario(const char* file) {
        const std::string path = std::string(KV_SCENARIO_DIR) + "/" + file;
        ::SetEnvironmentVariableW(L"KV_J2534_SCENARIO", WindowsPath(path).c_str());
    }
    bool Connected() {
        BOOL connected = FALSE;
        return SUCCEEDED(control->IsConnected(&connected)) && connected;
    }
    // The connection events in order: -1 for a connect, 0 for a loss or end.
    std::vector<LONG> ConnectionEvents() const {
        std::vector<LONG> out;
        for (const Event& e : events.Events())
            if (e.id == 4) {
                EXPECT_EQ(e.vt, VT_BOOL);
                out.push_back(e.value);
            }
        return out;
    }
    void Connect() {
        ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
        ASSERT_TRUE(Connected()) << "connect dialog texts: " << SeenSummary();
        ASSERT_FALSE(ConnectionEvents().empty());
        EXPECT_EQ(ConnectionEvents().back(), -1);
        Pump();
    }
    std::string SeenSummary() const {
        std::string out;
        for (const SeenWindow& s : watcher.Seen()) {
            out += "[" + std::string(s.caption.begin(), s.caption.end()) + ": " +
                   std::string(s.text.begin(), s.text.end()) + "]";
        }
        return out;
    }
    // Vehicle health through the control's own command; true once DataReady came.
    // 206 from the start view; 164 refreshes the vehicle health view.
    bool RetrieveHealth(WORD command = 206) {
        events.Clear();
        Command(command);
        return PumpUntil([&] { return events.Has(2); }, kLong);
    }
    std::wstring RecordType() {
        kvcom::com_ptr<IDiagnosticResult> result;
        kvcom::unique_bstr text;
        if (SUCCEEDED(control.query(result)))
            result->GetRecordType(text.put());
        return text.c_str();
    }

    DialogWatcher watcher;
    kvcom::com_ptr<IQM8800Comm> server;
    kvcom::com_ptr<IJ1979Comm> comm;
    kvcom::com_ptr<IJ1979Data> data;
};

} // namespace obdtest
