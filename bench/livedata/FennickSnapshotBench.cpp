// A 24000-sample snapshot of the S2 tester fetched through the live-data
// control (Get Data: its tester thread connects through TesterMaint and
// Fennick, reads the dataset and hands the samples to the record) against
// the same snapshot read through the Fennick object alone by a plain client
// (RefreshDatasets, GetParameters and every parameter's values), on the same
// simulated tester in the same run, alternately. Prints the time of each and
// their ratio (goal: at most 1.3).
// Run (under a display, after build/register.sh):
//   build/wine-run build/bench/livedata/fennicksnapshot_bench.exe
#include "BenchSupport.h"
#include "DnvFennick.h"
#include "FennickPersonality.h"
#include "KvLinkController.h"
#include "TesterSim.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testersim::Bytes;
// Tester() gives its parameters the ids 1 to 16 and PlainFetch asks for items 1 to 16, so both
// sides follow this one value.
constexpr int kParameters = 16;
// KV_BENCH_SAMPLES gives a shorter snapshot for a quick run on a loaded machine.
long SampleCount() {
    // strtol gives 0 for text that is no number and LONG_MAX on overflow, so an unset, unreadable,
    // zero, negative or too large value ends at 24000. "500" gives 500; "30000" gives 24000.
    const char* text = std::getenv("KV_BENCH_SAMPLES");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n > 0 && n <= 24000 ? n : 24000;
}
// Worked out once, before main runs, because the length depends on the environment. The simulated
// dataset and the printed line both take it from here.
const long kSamples = SampleCount();
constexpr int kBlocks = 1; // each road reads 24000 samples one request at a time
// The simulator's current dataset id, the id of its one dataset and the id PlainFetch asks for
// must agree, so all three use this constant.
constexpr short kDataset = 7;
constexpr UINT kGetData = 147;

// Appends the high byte first: 0x0102 becomes 01 02. Bits above the low sixteen are dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
// High half first, so 0x20080 becomes 00 02 00 80.
void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>(v >> 16));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
// A marker byte, a 16-bit length and the characters without a terminator: "OS" becomes 05 00 02 4F
// 53. The length field holds at most 65535.
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<unsigned>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The tester: its properties and one software image for the maintenance
// object, and a current snapshot of 24000 samples of 16 parameters.
testersim::FennickPersonality Tester() {
    // The payloads are raw bytes without field names, so the order of the appends is the layout.
    // One append added, dropped or widened shifts every byte after it.
    testersim::FennickPersonality t;
    Bytes properties{6, 5, 0, 0, 0, 0};
    put16(properties, 0);
    put32(properties, 0x200000);
    properties.push_back(1);
    put16(properties, 0x10);
    properties.insert(properties.end(), {3, 14});
    put16(properties, 2001);
    putText(properties, "OS");
    putText(properties, "6.1");
    put16(properties, 0x0102);
    properties.insert(properties.end(), {4, 15});
    put16(properties, 2002);
    properties.insert(properties.end(), 6, 0);
    properties.push_back(0);
    t.payload[1000] = properties;
    Bytes owner;
    putText(owner, "USA");
    put32(owner, 1);
    putText(owner, "D");
    t.payload[1002] = owner;
    Bytes image{0};
    for (unsigned v : {1u, 0x12u, 2u, 3u})
        put16(image, v);
    image.insert(image.end(), {12, 31});
    put16(image, 2000);
    image.insert(image.end(), {1, 2, 3});
    put16(image, 5);
    put32(image, 0x100000);
    put32(image, 0x20080);
    put16(image, 3);
    put16(image, 0);
    image.push_back(0);
    put32(image, 0);
    put32(image, 0);
    image.insert(image.end(), 3, 0);
    putText(image, "OS");
    putText(image, "6.1");
    t.payload[1007] = image;

    // A reference into t, so the scenario filled below is part of the object returned at the end.
    testersim::FennickScenario& s = t.scenario;
    s.currentId = kDataset;
    s.currentType = 2;
    testersim::FennickDataset d;
    d.id = kDataset;
    d.type = 2;
    d.samples = kSamples;
    // In the middle of the recording: 12000 of 24000 samples. An odd count rounds down.
    d.trigger = kSamples / 2;
    // Must match the step between sample times below, which is k * 100.
    d.interval = 100;
    d.ecu = "ECU";
    d.mode = "Mode";
    d.name = "Engine";
    d.vehicle.assign(9, "x");
    for (int i = 1; i <= kParameters; ++i) {
        testersim::FennickParameter p;
        p.id = i;
        p.kind = 1;
        p.format = 1;
        p.label = "Parameter " + std::to_string(i);
        p.unit = "u";
        p.max = 100000;
        d.parameters.push_back(p);
    }
    // Values are texts that differ by parameter and repeat every 1000 samples: sample 5 of
    // parameter 3 is "8", and sample 999 of parameter 1 wraps to "0". They stay far below the
    // maximum of 100000 set above.
    for (long k = 0; k < kSamples; ++k) {
        testersim::FennickSample m;
        m.time = k * 100;
        for (int i = 1; i <= kParameters; ++i)
            m.values.push_back(std::to_string((k + i) % 1000));
        d.samplesRecorded.push_back(m);
    }
    s.datasets.push_back(d);
    return t;
}

// Turns the Unix path of the built DLL into the form Windows calls take under Wine, where drive Z:
// is the root: /a/b.dll becomes Z:\a\b.dll. The path has to be absolute, and ASCII, since each
// char is widened on its own.
std::wstring DllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_LINKCONTROLLER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// Keeps dispatching this thread's messages until the time is up. A plain sleep would stall the
// hosted control, whose window lives on this thread.
void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // With no handles this waits only for messages, and the 10 ms limit brings the loop back
        // to its deadline check when none arrive.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The control hosted in a window, in VCI mode on the simulator's port.
struct ControlRoad {
    // Only frame is destroyed by Close. The host is its child and goes down with it, and window is
    // borrowed from the control to post commands to.
    HWND frame = nullptr, host = nullptr, window = nullptr;
    kvcom::com_ptr<IKelvarinLinkController2> control;
    kvcom::com_ptr<IDiagnosticInfo> info;

    // Needs the class object registered and AxWinInit called, as main does first. On failure it
    // leaves what it has made, and main calls Close in either case.
    bool Open(unsigned short port) {
        frame = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820,
                                560, nullptr, nullptr, nullptr, nullptr);
        // The window text is the control's ProgID. The host makes the control from it, and
        // AxGetControl then hands that control back.
        host = CreateWindowExA(0, kvatl::kAxHostClassName,
                               "KvLinkController.KelvarinLinkController", WS_CHILD | WS_VISIBLE, 0,
                               0, 800, 520, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        if (!host || FAILED(kvatl::AxGetControl(host, unknown.put())) ||
            FAILED(unknown.query(control)) || FAILED(unknown.query(info)))
            return false;
        kvcom::com_ptr<IOleWindow> ole;
        if (FAILED(unknown.query(ole)) || FAILED(ole->GetWindow(&window)))
            return false;
        // Tester type, address, port and mode are put before live mode is activated, so that
        // activation finds the simulator's settings in place.
        control->put_TesterType(TYPE_FENNICK);
        control->put_VCIIPAddress(kvcom::unique_bstr(L"127.0.0.1").get());
        control->put_VCIPortNumber(port);
        control->put_VCIMode(1);
        return SUCCEEDED(control->ActivateLiveMode());
    }
    // One Get Data, until the record holds the snapshot.
    bool Fetch() {
        // Both roads start unconnected: this one drops its connection, and PlainFetch makes a new
        // Fennick object on each call.
        control->Disconnect();
        // Posted, not sent, so the command is handled inside Pump below and the deadline covers
        // the whole fetch.
        PostMessageW(window, WM_COMMAND, kGetData, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        long type = -1; // 0: an uploaded snapshot
        while (std::chrono::steady_clock::now() < end) {
            // The record is asked only between pumps, so the control's time can read about 20 ms
            // long, which matters only for very short snapshots.
            Pump(20);
            if (SUCCEEDED(info->GetRecordDataType(&type)) && type == 0)
                return true;
        }
        std::printf("control road: no snapshot\n");
        return false;
    }
    // Also works on a road that opened only in part: resetting an empty pointer does nothing and a
    // null frame is skipped. The interfaces are released before their window goes, and the last
    // pump lets messages left by the teardown run.
    void Close() {
        info.reset();
        control.reset();
        if (frame)
            DestroyWindow(frame);
        Pump(200);
    }
};

// The Fennick object alone, as a plain client reads the same snapshot.
bool PlainFetch(unsigned short port) {
    kvcom::com_ptr<IFennick2> fennick;
    if (FAILED(fennick.create_instance(L"DnvFennick.Fennick")))
        return false;
    kvcom::com_ptr<IProtocol2> protocol;
    if (FAILED(fennick.query(protocol)))
        return false;
    protocol->put_Host(kvcom::unique_bstr(L"127.0.0.1").get());
    protocol->put_PortNumber(port);
    kvcom::com_ptr<IParametersExtended> parameters;
    // hr keeps the first failure, so GetParameters is not tried when the refresh fails, and the
    // line printed below shows the code of the call that failed.
    HRESULT hr = fennick->RefreshDatasets();
    if (SUCCEEDED(hr))
        hr = fennick->GetParameters(kDataset, parameters.put());
    if (FAILED(hr) || !parameters) {
        std::printf("plain road: 0x%08lX\n", static_cast<unsigned long>(hr));
        return false;
    }
    // Items count from 1. Declared inside the loop, the pointer and both variants are freed before
    // the next parameter is read.
    for (long i = 1; i <= kParameters; ++i) {
        kvcom::com_ptr<IParameter2> p;
        kvcom::unique_variant values, units;
        if (FAILED(parameters->get_Item(i, p.put())) || FAILED(p->get_Values(values.put())) ||
            FAILED(p->get_Units(units.put())))
            return false;
    }
    return true;
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    WSADATA wsa{};
    WSAStartup(MAKEWORD(2, 2), &wsa);
    // The real control's class object in this apartment.
    HMODULE dll = LoadLibraryW(DllPath().c_str());
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    // The step through void* keeps the compiler from warning about a cast between unlike function
    // types. A DLL that did not load leaves get null, which the check below catches.
    auto get = dll ? reinterpret_cast<GetClassObject>(
                         reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")))
                   : nullptr;
    kvcom::com_ptr<IClassFactory> factory;
    DWORD cookie = 0;
    // The order matters: the factory comes from the DLL, is registered for this process, and only
    // then may a host window create the control by its class.
    if (!get || FAILED(get(CLSID_KelvarinLinkController, IID_IClassFactory, factory.put_void())) ||
        FAILED(CoRegisterClassObject(CLSID_KelvarinLinkController, factory.get(),
                                     CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)) ||
        !kvatl::AxWinInit()) {
        std::printf("the control cannot be made\n");
        return 1;
    }
    int rc = 1;
    {
        // The inner block ends the road, the simulator and the tester's data before the class
        // object is revoked and Winsock and OLE are shut down. The tester is declared first, so it
        // outlives the simulator running its script.
        testersim::FennickPersonality tester = Tester();
        testersim::TesterSim sim(tester.script());
        ControlRoad road;
        if (sim.start() && road.Open(sim.port())) {
            const unsigned short port = sim.port();
            // The control is the first road and the plain client the second, so firstSeconds
            // belongs to the control here.
            auto times = kvbench::TimeAlternately(
                kBlocks, [&] { return road.Fetch(); }, [&] { return PlainFetch(port); });
            if (times) {
                const double control = times->firstSeconds / kBlocks;
                const double plain = times->secondSeconds / kBlocks;
                std::printf("%ld-sample snapshot: control %.2f s, Fennick alone %.2f s, "
                            "ratio %.2f (goal <= 1.3)\n",
                            kSamples, control, plain, control / plain);
                rc = 0;
            }
        }
        // Closed while the simulator still exists, so the control does not lose its tester in the
        // middle of its teardown.
        road.Close();
    }
    CoRevokeClassObject(cookie);
    WSACleanup();
    OleUninitialize();
    return rc;
}
