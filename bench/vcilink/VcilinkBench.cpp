// Echoed frames through VcilinkController (SendMessage, the VCI simulator's
// echo, OnIncomingMessage through the sink's Invoke) against the same frames
// written and read back on a plain blocking Winsock connection to the same
// simulator. Prints the time per frame of each and their ratio (goal: at most 2).
#include "Vcilink.h"
#include "VciSim.h"
#include "BenchSupport.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <cstdio>

namespace {

using vcisim::Bytes;
constexpr int kBlocks = 20;
constexpr int kBlock = 100;
constexpr int kWarmUp = 100;

// Takes the events through Invoke, as the link delivers them.
class Sink : public kvbench::StackSink<IDispatch, IID_IVcilinkEvents> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        return StackSink::QueryInterface(iid, out);
    }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (id == VCILINKEV_OnIncomingMessage)
            ++echoes;
        else if (id == VCILINKEV_OnError && params && params->cArgs == 1)
            error = V_I4(&params->rgvarg[0]);
        return S_OK;
    }
    int echoes = 0;
    long error = 0;
};

class LinkRoad {
public:
    bool open(const std::string& address, unsigned short port, const Bytes& message) {
        HRESULT hr = m_link.create_instance(L"Vcilink.VcilinkController");
        if (SUCCEEDED(hr))
            hr = kvcom::advise(m_link.get(), IID_IVcilinkEvents, &m_sink, &m_cookie);
        if (FAILED(hr)) {
            std::printf("creating or advising the link: 0x%08lX\n", static_cast<unsigned long>(hr));
            return false;
        }
        kvcom::Bstr host(std::wstring(address.begin(), address.end()).c_str());
        m_link->put_IPAddress(host.get());
        m_link->put_PortNumber(port);
        hr = m_link->Connect();
        if (FAILED(hr)) {
            std::printf("Connect: 0x%08lX\n", static_cast<unsigned long>(hr));
            return false;
        }
        m_v = kvbench::ByteArray(message);
        return true;
    }
    ~LinkRoad() {
        VariantClear(&m_v);
        if (m_link) {
            m_link->Disconnect();
            kvcom::unadvise(m_link.get(), IID_IVcilinkEvents, &m_cookie);
        }
    }
    bool echo(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = m_sink.echoes;
            if (FAILED(m_link->SendMessage(&m_v, 0)) ||
                !kvbench::PumpUntil(m_sink.echoes, before + 1))
                return false;
        }
        return m_sink.error == 0;
    }

private:
    kvcom::com_ptr<IVcilink> m_link;
    Sink m_sink;
    DWORD m_cookie = 0;
    VARIANT m_v{};
};

class WinsockRoad {
public:
    bool open(unsigned long address, unsigned short port, const Bytes& message) {
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        a.sin_port = htons(port);
        m_frame = vcisim::frameOf(message);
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
    // A screen cell's size of frame, echoed unchanged.
    Bytes message(24);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i);
    int rc = 1;
    {
        vcisim::VciSim echo;
        LinkRoad link;
        WinsockRoad plain;
        const unsigned long address = INADDR_LOOPBACK + 40;
        if (echo.start(address, vcisim::kVciPort) || echo.start(address, 0)) {
            const bool plainOpen = plain.open(address, echo.port(), message);
            const bool linkOpen = plainOpen && link.open(echo.addressText(), echo.port(), message);
            if (linkOpen && plain.echo(kWarmUp) && link.echo(kWarmUp)) {
                const auto times = kvbench::TimeAlternately(
                    kBlocks, [&] { return plain.echo(kBlock); }, [&] { return link.echo(kBlock); });
                if (times) {
                    const double plainSeconds = times->firstSeconds;
                    const double linkSeconds = times->secondSeconds;
                    const double n = static_cast<double>(kBlocks) * kBlock;
                    std::printf("plain Winsock loopback: %.1f us per echoed frame\n",
                                plainSeconds / n * 1e6);
                    std::printf("Vcilink: %.1f us per echoed frame\n", linkSeconds / n * 1e6);
                    std::printf("ratio %.2f (goal <= 2)\n", linkSeconds / plainSeconds);
                    rc = linkSeconds / plainSeconds <= 2.0 ? 0 : 2;
                } else {
                    std::printf("an echo failed\n");
                }
            } else {
                std::printf("a road could not be set up (%s)\n",
                            plainOpen ? "Vcilink" : "plain Winsock");
            }
        } else {
            std::printf("the VCI simulator could not listen\n");
        }
    }
    WSACleanup();
    CoUninitialize();
    return rc;
}
