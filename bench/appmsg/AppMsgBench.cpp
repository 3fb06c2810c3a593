// Echoed messages through appMsg over SocketTransport (time-out 0 send, the
// echo raised as OnAppMsg) against the same stream frames written and read
// back on a plain Winsock connection to the same echo peer. Prints the time
// per message of each and their ratio (goal: at most 2).
#include "DnvComm.h"
#include "StreamPeer.h"
#include "BenchSupport.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <cstdio>

namespace {

using testersim::Bytes;
constexpr int kBlocks = 20;
constexpr int kBlock = 100;
constexpr int kWarmUp = 100;

class Sink : public kvbench::StackSink<IAppMsgEvents, IID_IAppMsgEvents> {
public:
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

// The two roads to the same echo peer, measured in alternating blocks so
// that both see the same load of the machine.
class AppMsgRoad {
public:
    bool open(unsigned short port, const Bytes& message) {
        if (FAILED(m_app.create_instance(L"DnvComm.AppMsg")))
            return false;
        kvcom::advise(m_app.get(), IID_IAppMsgEvents, &m_sink, &m_cookie);
        kvcom::Bstr progId(L"DnvComm.SocketTransport");
        m_app->SetProtocolProgID(progId.get());
        kvcom::com_ptr<IUnknown> protocol;
        kvcom::com_ptr<ISocketConfig> config;
        if (FAILED(m_app->GetProtocolInterface(protocol.put())) || FAILED(protocol.query(config)))
            return false;
        kvcom::Bstr host(L"127.0.0.1");
        config->put_Host(host.get());
        config->put_ServerMode(0);
        config->put_IPProtocol(6);
        config->put_PortNumber(port);
        if (FAILED(m_app->Open()))
            return false;
        m_v = kvbench::ByteArray(message);
        return true;
    }
    ~AppMsgRoad() {
        VariantClear(&m_v);
        if (m_app) {
            m_app->Close();
            kvcom::unadvise(m_app.get(), IID_IAppMsgEvents, &m_cookie);
        }
    }
    bool echo(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = m_sink.echoes;
            if (FAILED(m_app->SendAppMsg(m_v, 0, nullptr)) ||
                !kvbench::PumpUntil(m_sink.echoes, before + 1))
                return false;
        }
        return m_sink.error == 0;
    }

private:
    kvcom::com_ptr<IAppMsg> m_app;
    Sink m_sink;
    DWORD m_cookie = 0;
    VARIANT m_v{};
};

class WinsockRoad {
public:
    bool open(unsigned short port, const Bytes& message) {
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        m_frame = testersim::streamFrame(message);
        m_back.resize(m_frame.size());
        return connect(m_s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~WinsockRoad() {
        if (m_s != INVALID_SOCKET) {
            shutdown(m_s, SD_BOTH);
            closesocket(m_s);
        }
    }
    bool echo(int n) {
        for (int i = 0; i < n; ++i) {
            if (send(m_s, reinterpret_cast<const char*>(m_frame.data()),
                     static_cast<int>(m_frame.size()), 0) != static_cast<int>(m_frame.size()) ||
                !kvbench::ReceiveExactly(m_s, m_back.data(), m_back.size()))
                return false;
        }
        return true;
    }

private:
    SOCKET m_s = INVALID_SOCKET;
    Bytes m_frame, m_back;
};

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
        AppMsgRoad app;
        WinsockRoad plain;
        if (echo.listen(0) && plain.open(echo.port(), message) && app.open(echo.port(), message) &&
            plain.echo(kWarmUp) && app.echo(kWarmUp)) {
            const auto times = kvbench::TimeAlternately(
                kBlocks, [&] { return plain.echo(kBlock); }, [&] { return app.echo(kBlock); });
            if (times) {
                const double plainSeconds = times->firstSeconds, appSeconds = times->secondSeconds;
                const double n = static_cast<double>(kBlocks) * kBlock;
                std::printf("plain Winsock loopback: %.1f us per echoed message\n",
                            plainSeconds / n * 1e6);
                std::printf("appMsg over SocketTransport: %.1f us per echoed message\n",
                            appSeconds / n * 1e6);
                std::printf("ratio %.2f (goal <= 2)\n", appSeconds / plainSeconds);
                rc = appSeconds / plainSeconds <= 2.0 ? 0 : 2;
            } else {
                std::printf("an echo failed\n");
            }
        } else {
            std::printf("the echo peer or a road could not be set up\n");
        }
    }
    WSACleanup();
    CoUninitialize();
    return rc;
}
