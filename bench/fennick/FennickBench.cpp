// A live-poll round of the Fennick object for 16 parameters (its 1012 request,
// the reply, decoding into the live collection and OnLiveData) against the
// floor beneath it: the same 1012 request and reply through a bare DnvMode to
// the same kind of simulated tester. Each round of the object is started by its
// own timer message, so the timer's period is not what is measured. Prints
// the time of each and their ratio (goal: at most 1.3).
#include "BenchSupport.h"
#include "DnvComm.h"
#include "DnvFennick.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <cstdio>
#include <string>

namespace {

using testersim::Bytes;
constexpr int kParameters = 16;
constexpr int kBlocks = 20;
constexpr int kBlock = 25;
constexpr int kWarmUp = 25;
constexpr UINT_PTR kLiveTimer = 69;

testersim::FennickPersonality tester() {
    testersim::FennickPersonality t;
    testersim::FennickDataset live;
    live.id = 0;
    live.vehicle.assign(9, "x");
    for (int i = 1; i <= kParameters; ++i) {
        testersim::FennickParameter p;
        p.id = i;
        p.kind = i % 4 == 0 ? 0 : (i % 4 == 1 ? 1 : 3);
        p.format = p.kind == 0 ? 0 : 1;
        p.label = "Parameter " + std::to_string(i);
        p.unit = "u";
        p.max = 10000;
        p.liveStart = i * 10;
        p.liveStep = 1;
        live.parameters.push_back(p);
    }
    t.scenario.datasets.push_back(live);
    return t;
}

std::vector<std::uint16_t> ids() {
    std::vector<std::uint16_t> v;
    for (int i = 1; i <= kParameters; ++i)
        v.push_back(static_cast<std::uint16_t>(i));
    return v;
}

Bytes pollRequest() {
    Bytes b{0x03, 0xF4, 0, 0, 0, 0, 0, 0, 0, kParameters};
    for (std::uint16_t id : ids()) {
        b.push_back(static_cast<std::uint8_t>(id >> 8));
        b.push_back(static_cast<std::uint8_t>(id));
    }
    return b;
}

class LiveSink : public kvbench::StackSink<IDispatch, DIID_IFennickEvents> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (id == 5)
            ++liveData;
        if (id == 4)
            ++errors;
        return S_OK;
    }
    int liveData = 0;
    int errors = 0;
};

// The object's live-data window (message-only), whose timer starts a poll.
HWND liveWindowOfThread() {
    return FindWindowExW(HWND_MESSAGE, nullptr, L"KvFennickLiveData", nullptr);
}

class FennickRoad {
public:
    bool open(unsigned short port) {
        kvcom::com_ptr<IProtocol2> protocol;
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        kvcom::Bstr host(L"127.0.0.1");
        HRESULT hr = m_fennick.create_instance(L"DnvFennick.Fennick");
        if (SUCCEEDED(hr) && SUCCEEDED(hr = m_fennick.query(protocol)) &&
            SUCCEEDED(hr = protocol->put_Host(host.get())) &&
            SUCCEEDED(hr = protocol->put_PortNumber(port)) &&
            SUCCEEDED(hr = m_fennick.query(cpc)) &&
            SUCCEEDED(hr = cpc->FindConnectionPoint(DIID_IFennickEvents, m_point.put())) &&
            SUCCEEDED(hr = m_point->Advise(&m_sink, &m_cookie)))
            hr = m_fennick->RefreshDatasets();
        if (FAILED(hr)) {
            std::printf("Fennick object: 0x%08lX\n", static_cast<unsigned long>(hr));
            return false;
        }
        kvcom::com_ptr<IParametersExtended> live;
        if (FAILED(m_fennick->GetParameters(0, live.put())))
            return false;
        SAFEARRAY* a = SafeArrayCreateVector(VT_I2, 0, kParameters);
        for (LONG i = 0; i < kParameters; ++i) {
            short id = static_cast<short>(i + 1);
            SafeArrayPutElement(a, &i, &id);
        }
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_I2;
        v.parray = a;
        // A period far beyond the run: only the bench's own ticks poll.
        hr = m_fennick->SetLiveParameterList(v, 3600 * 1000);
        VariantClear(&v);
        m_window = liveWindowOfThread();
        return SUCCEEDED(hr) && m_window;
    }
    ~FennickRoad() {
        if (m_point)
            m_point->Unadvise(m_cookie);
    }
    bool run(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = m_sink.liveData;
            PostMessageW(m_window, WM_TIMER, kLiveTimer, 0);
            if (!kvbench::PumpUntil(m_sink.liveData, before + 1))
                return false;
        }
        return m_sink.errors == 0;
    }

private:
    kvcom::com_ptr<IFennick2> m_fennick;
    kvcom::com_ptr<IConnectionPoint> m_point;
    LiveSink m_sink;
    DWORD m_cookie = 0;
    HWND m_window = nullptr;
};

class ModeRoad {
public:
    bool open(unsigned short port) {
        if (FAILED(m_mode.create_instance(L"DnvComm.DnvMode")))
            return false;
        kvcom::Bstr progId(L"DnvComm.SerialLink"), host(L"127.0.0.1");
        kvcom::com_ptr<IUnknown> unknown;
        kvcom::com_ptr<ISerialConfig2> config;
        if (FAILED(m_mode->SetDataLinkProgID(progId.get())) ||
            FAILED(m_mode->GetDataLinkConfigInterface(unknown.put())) ||
            FAILED(unknown.query(config)) || FAILED(config->put_Host(host.get())) ||
            FAILED(config->put_PortNumber(port)) || FAILED(config->put_FrameMode(1)) ||
            FAILED(m_mode->Open()))
            return false;
        m_v = kvbench::ByteArray(pollRequest());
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
            const HRESULT hr = m_mode->SendAppMessage(m_v, 4000, &reply);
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

} // namespace

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    int rc = 1;
    {
        const testersim::FennickPersonality personality = tester();
        testersim::TesterSim fennickTester(personality.script()), modeTester(personality.script());
        FennickRoad fennick;
        ModeRoad mode;
        const bool started = fennickTester.start() && modeTester.start();
        const bool fennickOpen = started && fennick.open(fennickTester.port());
        const bool modeOpen = fennickOpen && mode.open(modeTester.port());
        if (!started || !fennickOpen || !modeOpen)
            std::printf("simulators %d, Fennick object %d, DnvMode %d\n", started, fennickOpen,
                        modeOpen);
        if (modeOpen && fennick.run(kWarmUp) && mode.run(kWarmUp)) {
            const auto times = kvbench::TimeAlternately(
                kBlocks, [&] { return mode.run(kBlock); }, [&] { return fennick.run(kBlock); });
            if (times) {
                const double n = static_cast<double>(kBlocks) * kBlock;
                std::printf("bare 1012 request and reply through DnvMode: %.1f us\n",
                            times->firstSeconds / n * 1e6);
                std::printf("live-poll round of %d parameters: %.1f us\n", kParameters,
                            times->secondSeconds / n * 1e6);
                std::printf("ratio: %.2f (goal <= 1.3)\n",
                            times->secondSeconds / times->firstSeconds);
                rc = 0;
            } else {
                std::printf("a round failed\n");
            }
        } else {
            std::printf("could not open the roads\n");
        }
    }
    CoUninitialize();
    return rc;
}
