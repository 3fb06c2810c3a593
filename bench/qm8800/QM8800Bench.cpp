// Time for connect + ECU scan + one full supported-PID and value pass on the
// simulated two-ECU CAN car with no response delay, against the sum of the
// waits ISO 15765 timing requires: the 50 ms settle after the channel opens,
// a full response period (5 x 50 ms) for every request that not every ECU
// answers (the scan always), and the 30 ms request spacing before every
// further request. The ratio shows what the server adds. Two cars: the
// typical one, and one whose engine ECU lists PIDs it never answers, the last
// request of the value pass holding only such PIDs (as real cars do). Then
// two whole scans (the codes, monitor ids and vehicle information too): the
// typical car's, and one whose engine ECU's answers claim 5000 bytes, with the
// second's time against the first's.
#include "QM8800Comm.h"

#include <windows.h>
#include <ocidl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(path.begin(), path.end());
}

class Sink : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID_IJ1979CommEvents)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (p && p->cArgs >= 1 && p->rgvarg[0].vt == VT_I4) {
            last_id = id;
            last_result = p->rgvarg[0].lVal;
            SetEvent(done);
        }
        return S_OK;
    }
    long Wait(DISPID id) {
        for (;;) {
            if (WaitForSingleObject(done, 60000) != WAIT_OBJECT_0)
                return -1;
            if (last_id == id)
                return last_result;
        }
    }
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    volatile DISPID last_id = 0;
    volatile long last_result = 0;
};

bool RunCase(const char* name, const char* ecm_lines, double* ms = nullptr,
             bool want_monitor_and_info = false) {
    const std::string out = QM8800_BENCH_OUT;
    const std::string scenario = out + "/bench-" + name + ".txt";
    const std::string log = out + "/bench-" + name + ".log";
    {
        std::ofstream file(scenario, std::ios::trunc);
        const std::wstring base = WindowsPath(std::string(QM8800_SCENARIOS) + "/typical-can.txt");
        file << "include " << std::string(base.begin(), base.end()) << "\n"
             << "ecu 7E8\n  delay_ms 0\n"
             << ecm_lines << "ecu 7E9\n  delay_ms 0\n";
    }
    std::remove(log.c_str());
    SetEnvironmentVariableW(L"KV_J2534_SCENARIO", WindowsPath(scenario).c_str());
    SetEnvironmentVariableW(L"KV_J2534_LOG", WindowsPath(log).c_str());

    IQM8800Comm* comm = nullptr;
    IJ1979Comm* j1979 = nullptr;
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"QM8800Comm.QM8800Controller", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQM8800Comm,
                                reinterpret_cast<void**>(&comm))) ||
        FAILED(comm->QueryInterface(IID_IJ1979Comm, reinterpret_cast<void**>(&j1979)))) {
        std::printf("QM8800Comm is not registered (run build/register.sh)\n");
        return false;
    }
    IConnectionPointContainer* container = nullptr;
    IConnectionPoint* point = nullptr;
    Sink sink;
    DWORD cookie = 0;
    comm->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    container->FindConnectionPoint(DIID_IJ1979CommEvents, &point);
    point->Advise(&sink, &cookie);
    BSTR path = SysAllocString(WindowsPath(QM8800_SIM_DLL).c_str());
    comm->put_J2534DLLPath(path);
    SysFreeString(path);
    j1979->SetProtocolHint(5, 2, 0, 500000);
    comm->EnableApplicationLogging(1);

    const auto start = std::chrono::steady_clock::now();
    j1979->ConnectToVehicle();
    const long connect = sink.Wait(0x6);
    if (connect != 0x40500) {
        std::printf("%s: connect failed with %lX\n", name, connect);
        point->Unadvise(cookie);
        point->Release();
        container->Release();
        j1979->Release();
        comm->Release();
        return false;
    }
    j1979->RequestCurrentPIDs();
    const long pids = sink.Wait(0x5);
    // Every PID the first ECU found supports, as one value pass.
    ULONG first = 0x7E8;
    SAFEARRAY* ecus = nullptr;
    if (SUCCEEDED(j1979->GetECUList(&ecus)) && ecus) {
        ULONG* ids = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(ecus, reinterpret_cast<void**>(&ids)))) {
            first = ids[0];
            SafeArrayUnaccessData(ecus);
        }
        SafeArrayDestroy(ecus);
    }
    SAFEARRAY* supported = nullptr;
    j1979->GetCurrentPIDsByECU(first, &supported);
    j1979->RequestCurrentPIDValues(supported);
    const long values = sink.Wait(0x7);
    // The rest of a scan: the codes, the monitor ids and the vehicle
    // information, where an ECU's multi-frame answers can hold the wait.
    long rest = 0x40500;
    if (want_monitor_and_info) {
        for (auto [request, event] :
             {std::pair<HRESULT (STDMETHODCALLTYPE IJ1979Comm::*)(), DISPID>{
                  &IJ1979Comm::RequestStoredDTCs, 0xA},
              {&IJ1979Comm::RequestOBDMonitoringTIDs, 0xD},
              {&IJ1979Comm::RequestVehicleInfoEnums, 0x18}}) {
            (j1979->*request)();
            const long r = sink.Wait(event);
            if (r != 0x40500)
                rest = r;
        }
        SAFEARRAY* items = SafeArrayCreateVector(VT_I4, 0, 2);
        LONG* item = nullptr;
        SafeArrayAccessData(items, reinterpret_cast<void**>(&item));
        item[0] = 0; // VIN
        item[1] = 1; // calibration ids
        SafeArrayUnaccessData(items);
        j1979->RequestVehicleInfoValues(items);
        SafeArrayDestroy(items);
        const long r = sink.Wait(0x19);
        if (r != 0x40500)
            rest = r;
    }
    const double measured =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (supported)
        SafeArrayDestroy(supported);

    int requests = 0;
    std::ifstream calls(log);
    for (std::string line; std::getline(calls, line);)
        if (line.find("PassThruWriteMsgs(") != std::string::npos)
            ++requests;
    // Requests whose answers left the response period to run out.
    int full_periods = 0;
    SAFEARRAY* lines = nullptr;
    if (SUCCEEDED(comm->GetApplicationLog(&lines)) && lines) {
        LONG upper = -1;
        SafeArrayGetUBound(lines, 1, &upper);
        BSTR* items = nullptr;
        SafeArrayAccessData(lines, reinterpret_cast<void**>(&items));
        for (LONG i = 0; i <= upper; ++i)
            if (std::wstring(items[i]).find(L"End response period") != std::wstring::npos)
                ++full_periods;
        SafeArrayUnaccessData(lines);
        SafeArrayDestroy(lines);
    }
    const double required = 50.0 + 250.0 * full_periods + 30.0 * (requests > 0 ? requests - 1 : 0);
    std::printf("%s:\n", name);
    std::printf("results: connect %lX, supported PIDs %lX, values %lX\n", connect, pids, values);
    std::printf("requests written: %d, of them waiting out the response period: %d\n", requests,
                full_periods);
    if (want_monitor_and_info) {
        std::printf("scan with codes, monitor ids and vehicle information: %.1f ms, results %lX\n",
                    measured, rest);
    } else {
        std::printf("measured: %.1f ms, required by the protocol: %.1f ms, ratio %.2f (goal <= 1.05)\n",
                    measured, required, measured / required);
    }
    if (ms)
        *ms = measured;

    point->Unadvise(cookie);
    point->Release();
    container->Release();
    j1979->Disconnect();
    sink.Wait(0x8);
    j1979->Release();
    comm->Release();
    return connect == 0x40500 && pids == 0x40500 && values == 0x40500;
}

} // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool typical = RunCase("can", "");
    // As scenarios/listed-never-answered.txt: the engine ECU lists $4F, $51
    // to $53 and $59 to $5B and never answers them.
    const bool unanswered = RunCase("listed-never-answered", "  pid 00 BE 3F A0 13\n"
                                                             "  pid 20 80 03 A0 01\n"
                                                             "  pid 40 44 02 E0 E0\n");
    // One ECU whose answers claim 5000 bytes (scenarios/fault-datasize-large.txt)
    // against the typical car, both scanned whole: the goal is at most twice.
    double typical_scan = 0, large_scan = 0;
    const bool whole = RunCase("can-scan", "", &typical_scan, true);
    RunCase("datasize-large-scan", "  fault datasize * 5000\n", &large_scan, true);
    if (typical_scan > 0)
        std::printf("fault-datasize-large scan against the typical car's: %.1f ms / %.1f ms, "
                    "ratio %.2f (goal <= 2)\n",
                    large_scan, typical_scan, large_scan / typical_scan);
    CoUninitialize();
    return typical && unanswered && whole ? 0 : 1;
}
