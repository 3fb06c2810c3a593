// Echoed messages through appMsg over SocketTransport (time-out 0 send, the
// echo raised as OnAppMsg) against the same stream frames written and read
// back on a plain Winsock connection to the same echo peer. Prints the time
// per message of each and their ratio (goal: at most 2).
#include "DnvComm.h"
#include "StreamPeer.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using testersim::Bytes;
constexpr int kRounds = 2000;
constexpr int kWarmUp = 100;

class Sink : public IAppMsgEvents {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAppMsgEvents)) {
            *out = static_cast<IAppMsgEvents*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnAppMsg(VARIANT) override {
        ++echoes;
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        error = e;
        return S_OK;
    }
    STDMETHODIMP OnConnectedChange(long) override { return S_OK; }
    int echoes = 0;
    long error = 0;
};

bool pumpUntil(const int& counter, int target) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter < target) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Seconds per echoed message through appMsg, or a negative value on failure.
double throughAppMsg(unsigned short port, const Bytes& message) {
    kvcom::com_ptr<IAppMsg> app;
    if (FAILED(app.create_instance(L"DnvComm.AppMsg")))
        return -1;
    Sink sink;
    DWORD cookie = 0;
    kvcom::advise(app.get(), IID_IAppMsgEvents, &sink, &cookie);
    kvcom::Bstr progId(L"DnvComm.SocketTransport");
    app->SetProtocolProgID(progId.get());
    kvcom::com_ptr<IUnknown> protocol;
    kvcom::com_ptr<ISocketConfig> config;
    if (FAILED(app->GetProtocolInterface(protocol.put())) || FAILED(protocol.query(config)))
        return -1;
    kvcom::Bstr host(L"127.0.0.1");
    config->put_Host(host.get());
    config->put_ServerMode(0);
    config->put_IPProtocol(6);
    config->put_PortNumber(port);
    if (FAILED(app->Open()))
        return -1;
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(message.size()));
    void* p = nullptr;
    SafeArrayAccessData(a, &p);
    std::memcpy(p, message.data(), message.size());
    SafeArrayUnaccessData(a);
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = a;
    double seconds = -1;
    auto round = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const int before = sink.echoes;
            if (FAILED(app->SendAppMsg(v, 0, nullptr)) || !pumpUntil(sink.echoes, before + 1))
                return false;
        }
        return true;
    };
    if (round(kWarmUp)) {
        const auto t0 = std::chrono::steady_clock::now();
        if (round(kRounds))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      kRounds;
    }
    VariantClear(&v);
    app->Close();
    kvcom::unadvise(app.get(), IID_IAppMsgEvents, &cookie);
    return sink.error ? -1 : seconds;
}

bool receiveExactly(SOCKET s, std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const int n = recv(s, reinterpret_cast<char*>(into + got), static_cast<int>(size - got), 0);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

double throughWinsock(unsigned short port, const Bytes& message) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return -1;
    }
    const Bytes frame = testersim::streamFrame(message);
    Bytes back(frame.size());
    auto round = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (send(s, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()),
                     0) != static_cast<int>(frame.size()) ||
                !receiveExactly(s, back.data(), back.size()))
                return false;
        }
        return true;
    };
    double seconds = -1;
    if (round(kWarmUp)) {
        const auto t0 = std::chrono::steady_clock::now();
        if (round(kRounds))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      kRounds;
    }
    shutdown(s, SD_BOTH);
    closesocket(s);
    return seconds;
}

} // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    // A status request of the analyzer's size, echoed unchanged.
    Bytes message(64);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i);
    message[0] = 0x13;
    message[1] = 0x88;
    testersim::StreamScript script;
    script.answers[0x1388] = {message};
    int rc = 1;
    {
        testersim::StreamPeer echo(script);
        if (echo.listen(0)) {
            const double plain = throughWinsock(echo.port(), message);
            const double app = throughAppMsg(echo.port(), message);
            if (plain > 0 && app > 0) {
                std::printf("plain Winsock loopback: %.1f us per echoed message\n", plain * 1e6);
                std::printf("appMsg over SocketTransport: %.1f us per echoed message\n", app * 1e6);
                std::printf("ratio %.2f (goal <= 2)\n", app / plain);
                rc = app / plain <= 2.0 ? 0 : 2;
            } else {
                std::printf("a run failed (plain %.6f s, appMsg %.6f s)\n", plain, app);
            }
        }
    }
    WSACleanup();
    CoUninitialize();
    return rc;
}
