// The engine analyzer control against the simulator's analyzer on a loopback
// address of its own at port 5004, while a band of the analyzer's picture
// keeps changing: live screen updates shown per second (request 64, its
// reply decoded into the screen store, the changed band painted) against
// bare 64 requests and replies through appMsg to the same analyzer, timed in
// alternating phases of the same run, and their ratio (goal: at least 0.8).
#include "AnalyzerPersonality.h"
#include "BenchSupport.h"
#include "DnvComm.h"
#include "EngineAnalyzerComm.h"
#include "StreamPeer.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ClassObjectRegistration.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The analyzer answers one connection per address: the control's on the
// first, the bare road's on the second, both the same analyzer.
constexpr std::uint32_t kAddress = (127u << 24) | (88u << 16) | (0u << 8) | 1u;
constexpr wchar_t kAddressText[] = L"127.088.000.001";
constexpr std::uint32_t kBareAddress = kAddress + 1;
constexpr wchar_t kBareAddressText[] = L"127.88.0.2";
constexpr unsigned short kPort = 5004;
constexpr UINT kScreenReport = 1725; // the I/O thread's CM_SCREEN
constexpr long kMaxReply = 12 + 1078 + 480 * (640 * 2 + 2) + 2;
constexpr auto kPhase = std::chrono::seconds(3);
constexpr int kPhases = 3;

std::atomic<int> g_shown{0};
HHOOK g_hook = nullptr;

// Counts the screen reports of new images the control's window takes.
LRESULT CALLBACK CountScreens(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && wParam == PM_REMOVE) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == kScreenReport && msg->lParam == 0)
            ++g_shown;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

void PumpFor(Clock::duration span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

class Sink : public kvbench::StackSink<IAppMsgEvents, IID_IAppMsgEvents> {
public:
    STDMETHODIMP OnAppMsg(VARIANT) override {
        ++replies;
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        error = e;
        return S_OK;
    }
    STDMETHODIMP OnConnectedChange(long) override { return S_OK; }
    int replies = 0;
    long error = 0;
};

// Bare round trips: request 64, its reply raised as OnAppMsg.
class BareRoad {
public:
    bool open() {
        if (FAILED(m_app.create_instance(L"DnvComm.AppMsg")))
            return false;
        kvcom::advise(m_app.get(), IID_IAppMsgEvents, &m_sink, &m_cookie);
        kvcom::Bstr progId(L"DnvComm.SocketTransport");
        m_app->SetProtocolProgID(progId.get());
        kvcom::com_ptr<IUnknown> protocol;
        kvcom::com_ptr<ISocketConfig> config;
        if (FAILED(m_app->GetProtocolInterface(protocol.put())) || FAILED(protocol.query(config)))
            return false;
        kvcom::Bstr host(kBareAddressText);
        config->put_Host(host.get());
        config->put_ServerMode(0);
        config->put_IPProtocol(6);
        config->put_PortNumber(kPort);
        // Replies carry whole rows: the transport takes what the control's link takes.
        kvcom::com_ptr<IDnvProtocol> transport;
        if (FAILED(protocol.query(transport)) || FAILED(transport->put_MaxPacketSize(kMaxReply)))
            return false;
        if (FAILED(m_app->Open()))
            return false;
        m_request = kvbench::ByteArray({0, 64});
        return true;
    }
    ~BareRoad() {
        VariantClear(&m_request);
        if (m_app) {
            m_app->Close();
            kvcom::unadvise(m_app.get(), IID_IAppMsgEvents, &m_cookie);
        }
    }
    // Round trips done in the span; -1 when one failed.
    int run(Clock::duration span) {
        int n = 0;
        for (const auto end = Clock::now() + span; Clock::now() < end; ++n) {
            const int before = m_sink.replies;
            if (FAILED(m_app->SendAppMsg(m_request, 0, nullptr)) ||
                !kvbench::PumpUntil(m_sink.replies, before + 1))
                return -1;
        }
        return n;
    }

private:
    kvcom::com_ptr<IAppMsg> m_app;
    Sink m_sink;
    DWORD m_cookie = 0;
    VARIANT m_request{};
};

} // namespace

int main() {
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    int rc = 1;
    {
        kvtest::ClassObjectRegistration registration(LINKCONTROLLER_DLL, CLSID_CommCtrl);
        // Two of the same simulated analyzer: each keeps what its own link
        // was last sent, as one analyzer does for its one connection.
        testersim::AnalyzerPersonality analyzer, bareAnalyzer;
        testersim::StreamPeer peer(analyzer.script());
        testersim::StreamPeer barePeer(bareAnalyzer.script());
        if (!registration.registered() || !peer.listen(kPort, kAddress) ||
            !barePeer.listen(kPort, kBareAddress) || !kvatl::AxWinInit()) {
            std::printf("the control or the analyzer could not be set up\n");
            return 1;
        }
        // A band of eight rows moving down the screen, so every update
        // carries changed rows.
        std::atomic<bool> changing{true};
        std::thread changer([&] {
            std::vector<std::uint8_t> pixels(640 * 480, 255);
            int row = 0;
            while (changing) {
                std::fill(pixels.begin(), pixels.end(), 255);
                for (int r = row; r < row + 8; ++r)
                    std::fill(pixels.begin() + (r % 480) * 640,
                              pixels.begin() + (r % 480 + 1) * 640, 0);
                analyzer.setPicture(pixels);
                bareAnalyzer.setPicture(pixels);
                row = (row + 8) % 480;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

        HWND frame =
            CreateWindowExA(0, "STATIC", "analyzer bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            1000, 740, nullptr, nullptr, nullptr, nullptr);
        wchar_t clsid[64] = {};
        StringFromGUID2(CLSID_CommCtrl, clsid, 64);
        HWND host = CreateWindowExW(0, L"KvAxWin", clsid, WS_CHILD | WS_VISIBLE, 0, 0, 980, 700,
                                    frame, nullptr, nullptr, nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        kvcom::com_ptr<ICommunicationControl> control;
        BareRoad bare;
        if (host && SUCCEEDED(kvatl::AxGetControl(host, unknown.put())) &&
            SUCCEEDED(unknown.query(control)) &&
            SUCCEEDED(control->put_TesterIPAddress(kvcom::Bstr(kAddressText).get())) &&
            bare.open()) {
            g_hook = SetWindowsHookExW(WH_GETMESSAGE, CountScreens, nullptr, GetCurrentThreadId());
            double bareTotal = 0, shownTotal = 0, bareSeconds = 0, shownSeconds = 0;
            bool ok = true;
            bool live = false;
            for (int phase = 0; phase < kPhases && ok; ++phase) {
                // Bare round trips while the control is not connected.
                const auto t0 = Clock::now();
                const int trips = bare.run(kPhase);
                bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
                ok = trips > 0;
                if (!ok)
                    std::printf("phase %d: the bare round trips failed\n", phase);
                bareTotal += trips;
                // The live screen.
                if (!live) {
                    ok = ok && SUCCEEDED(control->ActivateLiveMode(TRUE));
                    live = true;
                } else {
                    ok = ok && SUCCEEDED(control->OpenConnection());
                }
                long state = 0;
                control->get_ConnectionState(&state);
                if (ok && state != 2)
                    std::printf("phase %d: the control did not connect\n", phase);
                ok = ok && state == 2;
                PumpFor(std::chrono::milliseconds(500)); // the first whole screen
                const int before = g_shown;
                const auto t1 = Clock::now();
                PumpFor(kPhase);
                shownSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
                shownTotal += g_shown - before;
                control->CloseConnection();
            }
            if (ok && bareSeconds > 0 && shownSeconds > 0 && bareTotal > 0) {
                const double barePerSecond = bareTotal / bareSeconds;
                const double shownPerSecond = shownTotal / shownSeconds;
                std::printf("bare 64 round trips through appMsg: %.1f per second\n", barePerSecond);
                std::printf("live screen updates shown: %.1f per second\n", shownPerSecond);
                const double ratio = shownPerSecond / barePerSecond;
                std::printf("ratio %.2f (goal >= 0.8)\n", ratio);
                rc = ratio >= 0.8 ? 0 : 2;
            } else {
                std::printf("a phase failed\n");
            }
            UnhookWindowsHookEx(g_hook);
        } else {
            std::printf("the control could not be hosted or the bare road opened\n");
        }
        control.reset();
        unknown.reset();
        if (frame)
            DestroyWindow(frame);
        changing = false;
        changer.join();
    }
    OleUninitialize();
    return rc;
}
