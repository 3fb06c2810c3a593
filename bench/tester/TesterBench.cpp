// Requests and replies through DnvMode (SerialLink in TCP mode, DnvProtocol
// beneath) against the link's floor: one raw round trip of the same request
// packet (the packet out, its ACK back) written on a bare SerialLink to the
// same kind of simulated tester, which only acknowledges it. Prints the time
// of each and their ratio (goal: at most 1.5): what the protocol's reply and
// its acknowledgement cost above one round trip.
#include "DnvComm.h"
#include "TesterSim.h"
#include "BenchSupport.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <cstdio>

namespace {

using testersim::Bytes;
constexpr int kBlocks = 20;
constexpr int kBlock = 50;
constexpr int kWarmUp = 50;

bool pointAt(IUnknown* unk, unsigned short port) {
    kvcom::com_ptr<ISerialConfig2> config;
    kvcom::com_ptr<IUnknown> u(unk);
    if (FAILED(u.query(config)))
        return false;
    kvcom::Bstr host(L"127.0.0.1");
    return SUCCEEDED(config->put_Host(host.get())) && SUCCEEDED(config->put_PortNumber(port));
}

// A status request of the tester server's size; the tester echoes its code.
Bytes request() {
    Bytes m(32);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = static_cast<std::uint8_t>(i);
    m[0] = 0x00;
    m[1] = 17;
    return m;
}

class ModeRoad {
public:
    bool open(unsigned short port) {
        if (FAILED(m_mode.create_instance(L"DnvComm.DnvMode")))
            return false;
        kvcom::Bstr progId(L"DnvComm.SerialLink");
        kvcom::com_ptr<IUnknown> config;
        if (FAILED(m_mode->SetDataLinkProgID(progId.get())) ||
            FAILED(m_mode->GetDataLinkConfigInterface(config.put())) ||
            !pointAt(config.get(), port) || FAILED(m_mode->Open()))
            return false;
        m_v = kvbench::ByteArray(request());
        return true;
    }
    ~ModeRoad() {
        VariantClear(&m_v);
        if (m_mode)
            m_mode->Close();
    }
    bool run(int n) {
        for (int i = 0; i < n; ++i) {
            VARIANT reply;
            VariantInit(&reply);
            const HRESULT hr = m_mode->SendAppMessage(m_v, 10000, &reply);
            VariantClear(&reply);
            if (FAILED(hr))
                return false;
        }
        return true;
    }

private:
    kvcom::com_ptr<IDnvMode> m_mode;
    VARIANT m_v{};
};

class FrameSink : public kvbench::StackSink<IDataLinkEvents, IID_IDataLinkEvents> {
public:
    STDMETHODIMP OnIncomingFrame(VARIANT) override {
        ++frames;
        return S_OK;
    }
    STDMETHODIMP OnError(long e) override {
        error = e;
        return S_OK;
    }
    STDMETHODIMP SetPostToHandle(HWND) override { return S_OK; }
    STDMETHODIMP OnByteData(long) override { return S_OK; }
    int frames = 0;
    long error = 0;
};

class FrameRoad {
public:
    bool open(unsigned short port) {
        if (FAILED(m_link.create_instance(L"DnvComm.SerialLink")) || !pointAt(m_link.get(), port) ||
            FAILED(kvcom::advise(m_link.get(), IID_IDataLinkEvents, &m_sink, &m_cookie)) ||
            FAILED(m_link->Open()))
            return false;
        m_packet = {0, 0x05, 1, 1};
        const Bytes body = request();
        m_packet.insert(m_packet.end(), body.begin(), body.end());
        return true;
    }
    ~FrameRoad() {
        if (m_link) {
            m_link->Close();
            kvcom::unadvise(m_link.get(), IID_IDataLinkEvents, &m_cookie);
        }
    }
    bool run(int n) {
        for (int i = 0; i < n; ++i) {
            m_packet[0] = static_cast<std::uint8_t>(m_id++);
            VARIANT v = kvbench::ByteArray(m_packet);
            const int before = m_sink.frames;
            const HRESULT hr = m_link->Write(v);
            VariantClear(&v);
            if (FAILED(hr) || !kvbench::PumpUntil(m_sink.frames, before + 1))
                return false;
        }
        return m_sink.error == 0;
    }

private:
    kvcom::com_ptr<IDataLink> m_link;
    FrameSink m_sink;
    DWORD m_cookie = 0;
    Bytes m_packet;
    unsigned m_id = 0;
};

} // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    testersim::Script script;
    script.ackPackets = true;
    script.replies = [](const Bytes& m) -> std::vector<Bytes> {
        if (m.size() >= 2 && m[1] == 17)
            return {{m[0], m[1], 'o', 'k'}};
        return {};
    };
    // The floor's tester acknowledges the same request and sends no reply.
    testersim::Script ackOnly = script;
    ackOnly.replies = [](const Bytes&) -> std::vector<Bytes> { return {}; };
    int rc = 1;
    {
        testersim::TesterSim modeTester(script), frameTester(ackOnly);
        ModeRoad mode;
        FrameRoad frames;
        if (modeTester.start() && frameTester.start() && mode.open(modeTester.port()) &&
            frames.open(frameTester.port()) && mode.run(kWarmUp) && frames.run(kWarmUp)) {
            // Alternating blocks, so that both see the same load of the machine.
            const auto times = kvbench::TimeAlternately(
                kBlocks, [&] { return frames.run(kBlock); }, [&] { return mode.run(kBlock); });
            if (times) {
                const double frameSeconds = times->firstSeconds, modeSeconds = times->secondSeconds;
                const double n = static_cast<double>(kBlocks) * kBlock;
                std::printf("one raw round trip of the request on SerialLink: %.1f us\n",
                            frameSeconds / n * 1e6);
                std::printf("DnvMode request and reply: %.1f us\n", modeSeconds / n * 1e6);
                std::printf("ratio: %.2f (goal <= 1.5)\n", modeSeconds / frameSeconds);
                rc = 0;
            } else {
                std::printf("a round trip failed\n");
            }
        } else {
            std::printf("could not open the roads\n");
        }
    }
    CoUninitialize();
    return rc;
}
