// Live data at the chain's full rate. The EGR snaplist, which shows 40
// parameters of the two ECUs of the simulator's fast-can.txt car, runs
// on the real chain (J2534 simulator -> QM8800Comm -> Vehilink -> the
// control hosted at 900 x 720) with a full set of format windows (up to 8
// bars, 8 gauges, 8 digital and 8 analog meters, 4 split lines and 2 custom
// list items, the rest in the Standard List). It stays live for a fixed
// time while the recorder keeps its frames before the trigger, then Record
// triggers and the recording runs to its end. From that one run it prints:
// - the frames the data server delivered per second (its result events,
//   counted by a sink of our own);
// - the frames in the saved recording against those delivered in the
//   recorder's window (the record saved through the control's
//   IPersistStreamInit, read back by the record reader and loaded back into
//   the control);
// - the screen's refreshes per second (batches of new frames after which
//   the subview's windows painted) against min(delivered, 30), and the
//   paints of the least and most repainted format window;
// - the longest time the window thread spends on one message while live
//   data flows (a batch of new frames, a paint) and the 99th percentile of
//   the delay of an input message posted to it every 16 ms;
// - the chain's frames per second against the simulator's own floor: a
//   plain J2534 client of the same DLL asking the same ECUs for every
//   parameter they support, six to a request, waiting only for the ECUs
//   that list one of them, as fast as it answers.
// Output: stdout and livechain_bench-<car>.txt in the run's artifacts folder
// (KV_ARTIFACTS_DIR, else ./artifacts).
//
// Run: build/wine-run build/bench/livechain/livechain_bench.exe [fast|typical] [seconds] [snaplist]
#include "ChainCurrentDataFixture.h"

#include "j2534/J2534.h"
#include "kvtesting/Artifacts.h"
#include "obdcore/ByteStream.h"
#include "obdcore/ObdRecord.h"
#include "obdsnaplists/SnaplistConfig.h"

#include <windows.h>
#include <ocidl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace obdtest;
using namespace obdtest::currentdata;
using Clock = std::chrono::steady_clock;

namespace {

constexpr UINT kNewFrames = 1140;
constexpr UINT kInputProbe = WM_APP + 0x51;
constexpr int kLiveBar = 281, kPlaybackBar = 283;
constexpr int kRecord = 293, kStop = 294;
std::string g_car = "fast";
int g_seconds = 20;
int g_snaplist = 1106;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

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
        if (id == 6 || id == 9 || id == 0xF) {
            ++total;
            if (counting)
                ++count;
        }
        return S_OK;
    }
    std::atomic<long> count{0}, total{0};
    std::atomic<bool> counting{false};
};

// ---- The plain J2534 client ----------------------------------------------

struct PlainClient {
    HMODULE dll = nullptr;
    PTOPEN open = nullptr;
    PTCLOSE close = nullptr;
    PTCONNECT connect = nullptr;
    PTDISCONNECT disconnect = nullptr;
    PTREADMSGS read = nullptr;
    PTWRITEMSGS write = nullptr;
    PTSTARTMSGFILTER filter = nullptr;
    J2534_ULONG device = 0, channel = 0;

    bool Start() {
        const std::wstring path = WindowsPath(KV_SIM_DLL);
        dll = ::LoadLibraryW(path.c_str());
        if (!dll)
            return false;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
                reinterpret_cast<void*>(::GetProcAddress(dll, name)));
            return fn != nullptr;
        };
        if (!get(open, "PassThruOpen") || !get(close, "PassThruClose") ||
            !get(connect, "PassThruConnect") || !get(disconnect, "PassThruDisconnect") ||
            !get(read, "PassThruReadMsgs") || !get(write, "PassThruWriteMsgs") ||
            !get(filter, "PassThruStartMsgFilter"))
            return false;
        if (open(nullptr, &device) != STATUS_NOERROR)
            return false;
        if (connect(device, ISO15765, 0, 500000, &channel) != STATUS_NOERROR)
            return false;
        for (std::uint32_t ecu : {0x7E8u, 0x7E9u}) {
            PASSTHRU_MSG mask{}, pattern{}, flow{};
            for (PASSTHRU_MSG* m : {&mask, &pattern, &flow}) {
                m->ProtocolID = ISO15765;
                m->TxFlags = ISO15765_FRAME_PAD;
                m->DataSize = 4;
            }
            mask.Data[0] = mask.Data[1] = mask.Data[2] = mask.Data[3] = 0xFF;
            const std::uint32_t tester = ecu - 8;
            for (int i = 0; i < 4; ++i) {
                pattern.Data[i] = static_cast<unsigned char>(ecu >> (24 - 8 * i));
                flow.Data[i] = static_cast<unsigned char>(tester >> (24 - 8 * i));
            }
            J2534_ULONG id = 0;
            if (filter(channel, FLOW_CONTROL_FILTER, &mask, &pattern, &flow, &id) != STATUS_NOERROR)
                return false;
        }
        return true;
    }
    void Stop() {
        if (channel)
            disconnect(channel);
        if (device)
            close(device);
        channel = device = 0;
    }
    // One functional mode 01 request; the answers of the ECUs, by address.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>
    Ask(const std::vector<std::uint8_t>& pids, size_t answers) {
        PASSTHRU_MSG m{};
        m.ProtocolID = ISO15765;
        m.TxFlags = ISO15765_FRAME_PAD;
        const std::uint8_t head[] = {0x00, 0x00, 0x07, 0xDF, 0x01};
        std::copy(std::begin(head), std::end(head), m.Data);
        std::copy(pids.begin(), pids.end(), m.Data + 5);
        m.DataSize = static_cast<J2534_ULONG>(5 + pids.size());
        J2534_ULONG n = 1;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> out;
        if (write(channel, &m, &n, 100) != STATUS_NOERROR)
            return out;
        const auto end = Clock::now() + std::chrono::milliseconds(500);
        while (out.size() < answers && Clock::now() < end) {
            PASSTHRU_MSG r{};
            J2534_ULONG got = 1;
            if (read(channel, &r, &got, 50) != STATUS_NOERROR || got == 0)
                continue;
            if (r.DataSize > 5 && r.Data[4] == 0x41) {
                const std::uint32_t from = (std::uint32_t(r.Data[2]) << 8) | r.Data[3];
                out.emplace_back(from, std::vector<std::uint8_t>(r.Data + 5, r.Data + r.DataSize));
            }
        }
        return out;
    }
};

struct FloorResult {
    bool ok = false;
    int pids = 0, requests = 0;
    double framesPerSecond = 0, msPerFrame = 0;
};

// Every PID both ECUs support (from their support bitmaps), then rounds of
// requests for all of them, six to a request, each round one frame.
FloorResult MeasureFloor(double seconds) {
    FloorResult result;
    PlainClient client;
    if (!client.Start()) {
        client.Stop();
        return result;
    }
    std::map<std::uint32_t, std::set<int>> supported;
    for (int base = 0; base <= 0x40; base += 0x20) {
        for (const auto& [ecu, data] : client.Ask({static_cast<std::uint8_t>(base)}, 2)) {
            if (data.size() < 5 || data[0] != base)
                continue;
            for (int bit = 0; bit < 32; ++bit)
                if (data[1 + bit / 8] & (0x80 >> (bit % 8)))
                    supported[ecu].insert(base + bit + 1);
        }
    }
    std::set<int> all;
    for (auto& [ecu, pids] : supported)
        for (int p : pids)
            if (p % 0x20 != 0)
                all.insert(p);
    std::vector<std::vector<std::uint8_t>> requests;
    std::vector<size_t> answers;
    for (auto it = all.begin(); it != all.end();) {
        std::vector<std::uint8_t> group;
        for (; it != all.end() && group.size() < 6; ++it)
            group.push_back(static_cast<std::uint8_t>(*it));
        size_t n = 0;
        for (auto& [ecu, pids] : supported)
            n += std::any_of(group.begin(), group.end(), [&](int p) { return pids.count(p); });
        requests.push_back(group);
        answers.push_back(n);
    }
    result.pids = static_cast<int>(all.size());
    result.requests = static_cast<int>(requests.size());
    if (requests.empty()) {
        client.Stop();
        return result;
    }
    long rounds = 0;
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        for (size_t i = 0; i < requests.size(); ++i)
            client.Ask(requests[i], answers[i]);
        ++rounds;
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    client.Stop();
    result.ok = rounds > 0;
    result.framesPerSecond = rounds / s;
    result.msPerFrame = rounds ? s * 1000 / rounds : 0;
    return result;
}

// ---- Measurements on the window thread ------------------------------------

struct Percentiles {
    std::vector<double> samples;
    double At(double q) {
        if (samples.empty())
            return 0;
        std::sort(samples.begin(), samples.end());
        const size_t i = std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()));
        return samples[i];
    }
};

struct Busy {
    double longestFrameMs = 0, longestPaintMs = 0, longestAnyMs = 0, frameTotalMs = 0;
    long frameBatches = 0;
    UINT longestAnyMessage = 0;
};

bool IsDescendant(HWND w, HWND of) {
    for (HWND p = w; p; p = ::GetParent(p))
        if (p == of)
            return true;
    return false;
}

// Paints sent to the windows of the subview (an update inside a handler
// paints at once, never through the queue), counted with the queued ones.
struct PaintCounter {
    static PaintCounter& Current() {
        static PaintCounter counter;
        return counter;
    }
    HWND list = nullptr, subview = nullptr;
    bool counting = false;
    long listPaints = 0, formatPaints = 0;
    // Paints by window of the subview: a format window with its controls.
    std::map<HWND, long> byWindow;
    // A refresh: the first paint of the subview's windows after a batch of
    // new frames.
    bool pending = false;
    long refreshes = 0;
    void Count(HWND w) {
        if (!counting)
            return;
        if (pending && (w == list || IsDescendant(w, subview))) {
            pending = false;
            ++refreshes;
        }
        if (w == list) {
            ++listPaints;
            return;
        }
        for (HWND p = w; p; p = ::GetParent(p))
            if (::GetParent(p) == subview) {
                ++formatPaints;
                ++byWindow[p];
                return;
            }
    }
    // The fewest and the most refreshes of one format window.
    std::pair<long, long> Spread(const std::vector<HWND>& windows) const {
        long least = -1, most = 0;
        for (HWND w : windows) {
            const auto it = byWindow.find(w);
            const long n = it == byWindow.end() ? 0 : it->second;
            least = least < 0 ? n : std::min(least, n);
            most = std::max(most, n);
        }
        return {least < 0 ? 0 : least, most};
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code >= 0) {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (m->message == WM_PAINT)
                Current().Count(m->hwnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

} // namespace

class LiveChainBench : public ChainCurrentData {
protected:
    void Resize(int height) {
        RECT outer{0, 0, kWidth, height};
        ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongW(frame, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongW(frame, GWL_EXSTYLE)));
        ::SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(host, nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    // The y of row r of the list (from 0), by its header and font.
    static int RowY(HWND list, int r) {
        int header = 0;
        RECT lr{};
        ::GetWindowRect(list, &lr);
        for (HWND c = ::GetWindow(list, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            RECT cr{};
            ::GetWindowRect(c, &cr);
            if (cr.top == lr.top || (cr.top - lr.top) < 4)
                header = std::max(header, static_cast<int>(cr.bottom - lr.top));
        }
        int height = 16;
        if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0))) {
            HDC dc = ::GetDC(list);
            HGDIOBJ old = ::SelectObject(dc, font);
            TEXTMETRICW tm{};
            if (::GetTextMetricsW(dc, &tm))
                height = tm.tmHeight + 3;
            ::SelectObject(dc, old);
            ::ReleaseDC(list, dc);
        }
        return header + r * height + height / 2;
    }
    // Moves list rows into the format windows by the control's own menu:
    // for each format, rows from the top of the list until it holds its
    // count; a row the format refuses stays and the next one is tried.
    void BuildFormats() {
        struct Plan {
            WORD command;
            int count;
        };
        const Plan plan[] = {{123, 8}, {126, 8}, {124, 8}, {125, 8}, {127, 4}, {122, 2}};
        // Tall while the windows are made, so that the list below them
        // keeps its rows in reach; the measurement runs at 900 x 720.
        Resize(kHeight * 8);
        for (const Plan& p : plan) {
            int placed = 0, row = 0, tries = 0;
            while (placed < p.count && tries < p.count + 12) {
                ++tries;
                HWND sv = CurrentDataSubview();
                HWND list = sv ? ListOf(sv) : nullptr;
                if (!list)
                    return;
                const LPARAM at = MAKELPARAM(40, RowY(list, row));
                ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
                ::SendMessageW(list, WM_LBUTTONUP, 0, at);
                if (!RightClick(list, at) || OpenMenu::Current().Grayed(p.command)) {
                    ++row;
                    continue;
                }
                const size_t before = FormatWindowsOf(sv).size();
                const size_t seenBefore = watcher.Seen().size();
                Command(p.command);
                // A split line and a custom list item join a window that may
                // exist already: the list losing the row is the sign.
                const bool moved = PumpUntil(
                    [&] {
                        HWND now = CurrentDataSubview();
                        return (now && FormatWindowsOf(now).size() != before) ||
                               watcher.Seen().size() != seenBefore;
                    },
                    1500);
                if (moved && watcher.Seen().size() == seenBefore)
                    ++placed;
                else
                    ++row; // refused: the format's message was answered
            }
            std::printf("format %u: %d placed\n", p.command, placed);
        }
        Resize(kHeight);
        Pump();
    }
};

TEST_F(LiveChainBench, EveryFrameRecordedTheScreenCurrentTheWindowThreadFree) {
    // One car at two speeds: at once, or at the typical car's answer delays.
    const bool fast = g_car == "fast";
    const char* scenario = fast ? "fast-can.txt" : "fast-can-typical-delays.txt";
    ::SetEnvironmentVariableW(L"KV_J2534_SCENARIO",
                              WindowsPath(std::string(KV_SCENARIO_DIR) + "/" + scenario).c_str());
    DeliveredFrames delivered;
    kvcom::com_ptr<IConnectionPointContainer> container;
    ASSERT_EQ(Hr{S_OK}, Hr{data.query(container)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK}, Hr{container->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&delivered, &cookie)});

    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Shows(kStartPane); }, kLong));
    // Results of the connection and the start view are no frames of the
    // snaplist's data set.
    const long beforeSnaplist = delivered.total;
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, static_cast<WPARAM>(g_snaplist), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Shows(kDataPane) && CurrentDataSubview() && events.Has(1) &&
                   events.Events().back().id == 1 && events.Events().back().value == 1;
        },
        kLong))
        << SeenSummary();
    const auto setupStart = Clock::now();
    BuildFormats();
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    const size_t formatWindows = FormatWindowsOf(sv).size();
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

    HWND view = DataPane();
    ASSERT_NE(view, nullptr);
    HWND live = ::GetDlgItem(view, kLiveBar);
    ASSERT_NE(live, nullptr) << "the live recording bar";
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(live, kRecord)); }, kLong));
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);

    // The input probe: a message posted to the window thread every 16 ms.
    const DWORD windowThread = ::GetCurrentThreadId();
    const auto epoch = Clock::now();
    std::atomic<bool> probing{true};
    std::thread prober([&] {
        while (probing) {
            const auto us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch);
            ::PostThreadMessageW(windowThread, kInputProbe, 0, static_cast<LPARAM>(us.count()));
            ::Sleep(16);
        }
    });

    Busy busy;
    Percentiles input;
    PaintCounter& paints = PaintCounter::Current();
    paints.list = list;
    paints.subview = sv;
    HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, &PaintCounter::Hook, nullptr, ::GetCurrentThreadId());
    // One round of the window thread's messages, timed.
    auto pump = [&] {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const auto before = Clock::now();
            if (msg.message == kInputProbe && msg.hwnd == nullptr) {
                const auto sent = epoch + std::chrono::microseconds(msg.lParam);
                input.samples.push_back(Ms(before - sent));
                continue;
            }
            if (msg.message == kNewFrames && msg.hwnd == ControlWindow())
                paints.pending = true;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            const double ms = Ms(Clock::now() - before);
            if (ms > busy.longestAnyMs) {
                busy.longestAnyMs = ms;
                busy.longestAnyMessage = msg.message;
            }
            if (msg.message == kNewFrames && msg.hwnd == ControlWindow()) {
                busy.longestFrameMs = std::max(busy.longestFrameMs, ms);
                busy.frameTotalMs += ms;
                ++busy.frameBatches;
            } else if (msg.message == WM_PAINT) {
                busy.longestPaintMs = std::max(busy.longestPaintMs, ms);
                paints.Count(msg.hwnd);
            }
        }
    };
    // Live for the fixed time, the recorder keeping its frames before the
    // trigger; then the trigger (Record), and on until the recording is
    // complete and the frame shows it for review.
    delivered.counting = true;
    paints.counting = true;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(g_seconds);
    while (Clock::now() < end) {
        pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long deliveredLive = delivered.count;
    const long deliveredBeforeTrigger = delivered.total - beforeSnaplist;
    const long listPaintsLive = paints.listPaints, formatPaintsLive = paints.formatPaints;
    const long refreshesLive = paints.refreshes;
    const auto [leastRefreshed, mostRefreshed] = paints.Spread(FormatWindowsOf(sv));
    const Busy busyLive = busy;
    Percentiles inputLive = input;
    RECT listShown{};
    ::GetWindowRect(list, &listShown);
    RECT paneRect{};
    ::GetWindowRect(::GetParent(sv), &paneRect);
    const bool listVisible = ::IntersectRect(&listShown, &listShown, &paneRect) != FALSE;
    ::SendMessageW(::GetDlgItem(live, kRecord), BM_CLICK, 0, 0);
    const auto recordEnd = Clock::now() + std::chrono::seconds(120);
    while (!::GetDlgItem(view, kPlaybackBar) && Clock::now() < recordEnd) {
        pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    paints.counting = false;
    delivered.counting = false;
    const long deliveredAfterTrigger = delivered.count - deliveredLive;
    ::UnhookWindowsHookEx(hook);
    probing = false;
    prober.join();
    Pump();
    ASSERT_TRUE(PumpUntil([&] { return ::GetDlgItem(view, kPlaybackBar) != nullptr; }, kLong))
        << "the recording completes";

    // The record as saved, read back by the record reader, then loaded back.
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    const std::vector<BYTE> bytes = StreamBytes(record.get());
    obdcontrol::CMemoryStream in(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    obdcontrol::ObdRecordReadResult read = obdcontrol::ReadObdRecord(
        in, [] { return std::make_unique<obdcontrol::CSnaplistConfig>(); });
    ASSERT_TRUE(read.record) << "the saved record reads back";
    const obdcontrol::CFrameRecorder& recorder = read.record->snaplistDataSet.dataSet.Live();
    const long recorded = recorder.FrameCount();
    const size_t parameters = recorder.ValueRanges().size();
    const HRESULT loaded = persist->Load(record.get());
    EXPECT_EQ(Hr{S_OK}, Hr{loaded});
    point->Unadvise(cookie);
    control->DisconnectFromVehicle();
    PumpUntil([&] { return !Connected(); }, kLong);

    // The plain client on the same simulator, after the chain let it go.
    const FloorResult floor = MeasureFloor(std::min(10.0, std::max(3.0, g_seconds / 2.0)));

    // The recorder's window by default: 100 frames, 50 of them after the
    // trigger; it holds every frame when it holds all those delivered in it.
    const long expected =
        std::min(deliveredBeforeTrigger, 50L) + std::min(deliveredAfterTrigger, 50L);
    const double deliveredRate = deliveredLive / seconds;
    const double listRate = listPaintsLive / seconds;
    // The screen: the batches of new frames the subview's windows painted.
    const double screenRate = refreshesLive / seconds;
    const double screenGoal = std::min(deliveredRate, 30.0);
    char report[2048];
    std::snprintf(
        report, sizeof report,
        "car %s (%s), snaplist %d, %zu parameters in the record, %zu format windows (set up in "
        "%.1f s), %.1f s live\n"
        "delivered: %ld frames, %.1f/s; %ld more after the trigger, %ld before the snaplist\n"
        "recorded: %ld frames of %ld delivered in the recorder's window, ratio %.3f (goal 1.000); "
        "record %zu bytes, loaded back 0x%08lX\n"
        "screen: %ld refreshes, %.1f/s against %.1f, ratio %.3f (goal >= 0.95); format windows "
        "%.1f to %.1f paints/s; Standard List %s, %ld paints (%.1f/s); %ld paints in all\n"
        "window thread while live: longest batch of new frames %.1f ms (%ld batches, mean "
        "%.2f ms), longest queued paint %.1f ms, longest message %.1f ms (0x%04X) "
        "(goal < 50 ms); through the recording's end: longest message %.1f ms\n"
        "input while live: %zu probes, 99th percentile delay %.1f ms, median %.1f ms, worst "
        "%.1f ms (goal < 100 ms)\n"
        "floor: plain J2534 client, %d PIDs in %d requests: %.1f frames/s (%.2f ms a frame); "
        "chain %.1f/s, ratio %.3f (goal >= 0.8)\n",
        g_car.c_str(), scenario, g_snaplist, parameters, formatWindows, setupSeconds, seconds,
        deliveredLive, deliveredRate, deliveredAfterTrigger, beforeSnaplist, recorded, expected,
        expected ? double(recorded) / expected : 0.0, bytes.size(),
        static_cast<unsigned long>(loaded), refreshesLive, screenRate, screenGoal,
        screenGoal > 0 ? screenRate / screenGoal : 0.0, leastRefreshed / seconds,
        mostRefreshed / seconds, listVisible ? "shown" : "below the pane", listPaintsLive, listRate,
        formatPaintsLive, busyLive.longestFrameMs, busyLive.frameBatches,
        busyLive.frameBatches ? busyLive.frameTotalMs / busyLive.frameBatches : 0.0,
        busyLive.longestPaintMs, busyLive.longestAnyMs, busyLive.longestAnyMessage,
        busy.longestAnyMs, inputLive.samples.size(), inputLive.At(0.99), inputLive.At(0.5),
        inputLive.At(1.0), floor.pids, floor.requests, floor.framesPerSecond, floor.msPerFrame,
        deliveredRate, floor.framesPerSecond > 0 ? deliveredRate / floor.framesPerSecond : 0.0);
    std::fputs(report, stdout);
    if (FILE* f =
            std::fopen(kvtest::ArtifactPath("livechain_bench-" + g_car + ".txt").c_str(), "w")) {
        std::fputs(report, f);
        std::fclose(f);
    }
    EXPECT_GT(deliveredLive, 0);
    EXPECT_TRUE(floor.ok) << "the plain client ran";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        g_car = argv[1];
    if (argc > 2)
        g_seconds = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        g_snaplist = std::atoi(argv[3]);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    // As the chain tests: the libraries' detach at exit can wait for nothing.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
