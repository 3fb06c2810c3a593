// The live stream of the Pax1 tester object: OnLiveData events per second
// against the live frames the simulated tester sent per second in the same
// measuring window, with the tester sending as fast as its line carries
// frames. Afterwards the stream is muted and every frame sent must have come
// out as an event (none lost). Goal: a ratio of at least 0.95 with no frame lost.
#include "BenchSupport.h"
#include "DnvPax1Comm.h"
#include "Pax1Tester.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWindow = std::chrono::seconds(10);
constexpr short kLinePort = 25;
constexpr int kTesterPort = 26;

class LiveSink : public kvbench::StackSink<IDispatch, DIID__IDnvPax1Events> {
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
        if (id == 1)
            ++liveData;
        if (id == 2)
            ++errors;
        return S_OK;
    }
    int liveData = 0;
    int errors = 0;
};

void pumpFor(Clock::duration d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

kvcom::unique_bstr fixture() {
    std::string path = std::string("Z:") + KV_PAX1_FIXTURES + "/good";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return kvcom::unique_bstr(std::wstring(path.begin(), path.end()).c_str());
}

// One road: open, stream for the window, mute, count. False when it cannot run.
bool road(const char* name, bool serial, long lineBaud) {
    testersim::Pax1Tester::Setup setup;
    setup.liveInterval = testersim::frameTimeAt(setup, lineBaud);
    testersim::Pax1Tester tester(setup);
    if (serial ? !tester.startSerial(kTesterPort) : !tester.start()) {
        std::printf("%s: the simulated tester cannot start\n", name);
        return false;
    }
    kvcom::com_ptr<IDnvPax13> pax;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"DnvPax1Comm.DnvPax1", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDnvPax13,
                                pax.put_void()))) {
        std::printf("%s: no DnvPax1 object (register the build first)\n", name);
        return false;
    }
    LiveSink sink;
    DWORD cookie = 0;
    kvcom::advise(pax.get(), DIID__IDnvPax1Events, static_cast<IDispatch*>(&sink), &cookie);
    const kvcom::unique_bstr location = fixture();
    kvcom::unique_bstr host(L"127.0.0.1");
    const HRESULT opened =
        serial ? pax->Open(kLinePort, location.get(), 9600)
               : pax->OpenTCPIP(static_cast<short>(tester.port()), location.get(), host.get());
    if (FAILED(opened) || FAILED(pax->StartLiveData())) {
        std::printf("%s: the link does not open (0x%08lX)\n", name,
                    static_cast<unsigned long>(opened));
        pax->Close();
        return false;
    }
    kvbench::PumpUntil(sink.liveData, 5); // the stream has settled
    const int events0 = sink.liveData;
    const long frames0 = tester.framesSent();
    const auto t0 = Clock::now();
    pumpFor(kWindow);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const int events = sink.liveData - events0;
    const long frames = tester.framesSent() - frames0;
    // Every frame sent so far must come out as an event.
    tester.setStreamMuted(true);
    const long sentInAll = tester.framesSent();
    const auto drainEnd = Clock::now() + std::chrono::seconds(5);
    while (sink.liveData < sentInAll && Clock::now() < drainEnd)
        pumpFor(std::chrono::milliseconds(20));
    const long lost = sentInAll - sink.liveData;
    pax->StopLiveData();
    pax->Close();
    kvcom::unadvise(pax.get(), DIID__IDnvPax1Events, &cookie);
    const double eventRate = events / seconds;
    const double frameRate = frames / seconds;
    const double ratio = frameRate > 0 ? eventRate / frameRate : 0;
    std::printf("%s: %.1f OnLiveData/s against %.1f frames/s sent: ratio %.3f (goal >= 0.95), "
                "%ld of %ld frames lost, %d errors: %s\n",
                name, eventRate, frameRate, ratio, lost, sentInAll, sink.errors,
                ratio >= 0.95 && lost <= 0 && sink.errors == 0 ? "met" : "NOT met");
    return true;
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    const bool serial = road("serial line at 9600", true, 9600);
    const bool tcp = road("TCP at a 115200 line's pace", false, 115200);
    CoUninitialize();
    return serial || tcp ? 0 : 1;
}
