// A live snaplist on the real chain (J2534 simulator -> QM8800Comm ->
// Vehilink -> the control hosted at 640 x 400) with every answer delay of
// the simulated car at zero: the frames the data server delivers per second
// (its current-data and trouble-code result events, counted by a second
// sink of our own) against the frames the data view frame shows per second,
// in the same run, and the longest time the control's window thread spends
// on one batch of new frames. Goal: shown / delivered >= 0.95, longest batch
// under 50 ms at 20 items.
//
// What "shown" counts is one window's updates, chosen by ShownProbe: today
// the live recording bar's status text, written once for every display of
// new frames; point it at the current data list's window to measure the
// list itself.
//
// Run: build/wine-run build/bench/dataframe/dataframe_bench.exe [snaplist id] [seconds]
#include "ChainViewFixture.h"

#include <windows.h>
#include <ocidl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace obdtest;

namespace {

constexpr UINT kRunSnaplist = WM_USER + 106;
constexpr UINT kNewFrames = 1140;
constexpr int kLiveBar = 281, kLiveStatus = 257;
int g_snaplist = 1106;
int g_seconds = 20;

// The data server's result events that become frames of the data set.
// Called on the server's thread.
class DeliveredFrames : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID_IJ1979DataEvents)) {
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
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        // Current data, stored and pending trouble codes: each result is
        // one frame for the data set.
        if ((id == 6 || id == 9 || id == 0xF) && counting)
            ++count;
        return S_OK;
    }
    std::atomic<long> count{0};
    std::atomic<bool> counting{false};
};

// The window whose updates count as frames shown, and the message that
// updates it.
struct ShownProbe {
    HWND window = nullptr;
    UINT message = WM_SETTEXT;
    static ShownProbe& Current() {
        static ShownProbe probe;
        return probe;
    }
    std::atomic<long> count{0};
    bool counting = false;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        ShownProbe& p = Current();
        if (code >= 0 && p.counting) {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (m->hwnd == p.window && m->message == p.message)
                ++p.count;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

} // namespace

class DataFrameBench : public ChainViewPanes {};

TEST_F(DataFrameBench, FramesShownAgainstFramesDelivered) {
    // The typical car with every answer at once.
    const std::string scenario = std::string(KV_BENCH_OUT) + "/bench-dataframe.txt";
    {
        std::ofstream file("Z:" + scenario, std::ios::trunc);
        const std::wstring base = WindowsPath(std::string(KV_SCENARIO_DIR) + "/typical-can.txt");
        file << "include " << std::string(base.begin(), base.end()) << "\n"
             << "ecu 7E8\n  delay_ms 0\necu 7E9\n  delay_ms 0\n";
    }
    ::SetEnvironmentVariableW(L"KV_J2534_SCENARIO", WindowsPath(scenario).c_str());
    ConnectToStartView();

    DeliveredFrames delivered;
    kvcom::com_ptr<IConnectionPointContainer> container;
    ASSERT_EQ(Hr{S_OK}, Hr{data.query(container)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK}, Hr{container->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&delivered, &cookie)});

    ::PostMessageW(ControlWindow(), kRunSnaplist, static_cast<WPARAM>(g_snaplist), 0);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND live = ::GetDlgItem(Pane(kDataView), kLiveBar);
    ASSERT_NE(live, nullptr);
    // The first values are in: the measurement starts from a running stream.
    ASSERT_TRUE(
        PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(live, 293)) != FALSE; }, kLong));
    ShownProbe& shown = ShownProbe::Current();
    shown.window = ::GetDlgItem(live, kLiveStatus);
    HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, &ShownProbe::Hook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    using Clock = std::chrono::steady_clock;
    double longestMs = 0, totalMs = 0;
    long batches = 0;
    delivered.counting = true;
    shown.counting = true;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(g_seconds);
    while (Clock::now() < end) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const bool batch = msg.message == kNewFrames && msg.hwnd == ControlWindow();
            const auto before = Clock::now();
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (batch) {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count();
                longestMs = std::max(longestMs, ms);
                totalMs += ms;
                ++batches;
            }
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    shown.counting = false;
    delivered.counting = false;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::UnhookWindowsHookEx(hook);
    point->Unadvise(cookie);

    const double deliveredRate = delivered.count / seconds;
    const double shownRate = shown.count / seconds;
    const double ratio = deliveredRate > 0 ? shownRate / deliveredRate : 0;
    char report[512];
    std::snprintf(report, sizeof report,
                  "snaplist %d, %.1f s: delivered %ld frames (%.1f/s), shown %ld (%.1f/s), "
                  "ratio %.3f (goal >= 0.95); %ld batches, longest %.1f ms, mean %.2f ms "
                  "(goal < 50 ms)\n",
                  g_snaplist, seconds, static_cast<long>(delivered.count), deliveredRate,
                  static_cast<long>(shown.count), shownRate, ratio, batches, longestMs,
                  batches ? totalMs / batches : 0.0);
    std::fputs(report, stdout);
    if (FILE* f = std::fopen(kvtest::ArtifactPath("dataframe_bench.txt").c_str(), "w")) {
        std::fputs(report, f);
        std::fclose(f);
    }
    EXPECT_GT(delivered.count, 0);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        g_snaplist = std::atoi(argv[1]);
    if (argc > 2)
        g_seconds = std::max(1, std::atoi(argv[2]));
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    // As the chain tests: the libraries' detach at exit can wait for nothing.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
