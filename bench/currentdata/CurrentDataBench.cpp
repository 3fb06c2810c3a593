// Frames shown per second by a Current Data subview with 40 DDPs (8 bars,
// 8 gauges, 8 digital and 8 analog meters, 4 split lines, a two-item custom
// list and two rows in the Standard List) against frames delivered. A feeder
// thread adds a frame to the data set under its lock, as the result fetcher
// does, then posts the new-frame notice to the window thread, which calls the
// subview's UpdateData as the pane does. Goal: shown / delivered >= 0.95.
#include "CurrentDataSubview.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace obdcontrol;

namespace {

constexpr UINT kNewFrame = WM_APP + 1;
constexpr std::uint32_t kEcm = 0x7E8;

class Controller : public ISubviewController {
public:
    CViewSettings settings;
    CEcuList ecus;
    HWND GetControllerWindow() override { return nullptr; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    HRESULT IsSupports20ElementIpt(BOOL* s) override {
        *s = FALSE;
        return S_OK;
    }
    void SetModified() override {}
};

class Config : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

class RawDdpInfo : public CFloatDdpInfo {
public:
    double RawToValue(std::uint32_t raw) const override { return raw; }
};

// The pane: a top-level window whose new-frame notice updates the subview.
class Pane : public kvatl::CWindowImpl<Pane> {
public:
    CCurrentDataSubview* view = nullptr;
    double updateSeconds = 0; // spent in the subview's UpdateData
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& lResult, DWORD) override {
        if (msg == kNewFrame && view) {
            const auto t0 = std::chrono::steady_clock::now();
            view->UpdateData();
            updateSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The wait between two frames; 1 ms is a server answering at once.
    const DWORD interval = argc > 2 ? static_cast<DWORD>(std::max(1, std::atoi(argv[2]))) : 1;
    Controller controller;
    controller.ecus.Add(kEcm, 2, 1, L"ECM");
    CObdDataSet ds;
    Config config;
    ds.SetOwner(nullptr, &controller.ecus);
    config.mode = kConfigModeHealth;
    ds.Start(config, nullptr, nullptr);
    CFormatItemLists lists;
    CEcuRecord* ecm = controller.ecus.Find(kEcm);
    const int kinds[] = {kFormatBarChart, kFormatGauge, kFormatDigitalMeter, kFormatAnalogMeter};
    int ddp = 1;
    for (int kind : kinds)
        for (int i = 0; i < 8; ++i, ++ddp)
            lists.GetList(kind)->items.Add(ecm, ddp, 1);
    for (int i = 0; i < 4; ++i, ++ddp)
        lists.GetList(kFormatSplitLine)->items.Add(ecm, ddp, 1);
    for (int i = 0; i < 2; ++i, ++ddp)
        lists.GetList(kFormatCustomList)->items.Add(ecm, ddp, 1);
    for (int d = 1; d <= 40; ++d) {
        lists.GetList(kFormatStandardList)->items.Add(ecm, d, 1);
        auto info = std::make_unique<RawDdpInfo>();
        info->ddpNumber = d;
        info->shortName = (L"D" + std::to_wstring(d)).c_str();
        ds.AddDdpInfo(d, std::move(info));
    }

    Pane pane;
    pane.Create(nullptr, RECT{0, 0, 1280, 1000}, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto view = std::make_unique<CCurrentDataSubview>(
        1, nullptr, controller, config, ds, 0, kKindCurrentData, 0, std::vector<std::int32_t>{},
        &lists, CWString(L"Current Data"), CWString(L"<No Items to Display>"));
    view->Create(pane.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
    RECT rc{};
    ::GetClientRect(pane.m_hWnd, &rc);
    ::MoveWindow(view->m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
    pane.view = view.get();
    std::printf("format windows: %zu\n", view->FormatWindows().size());

    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    const HWND target = pane.m_hWnd;
    // Frames one after another, as fast as the interval lets them come.
    std::thread feeder([&] {
        std::int32_t tick = 0;
        while (!stop) {
            auto f = std::make_unique<CResultFrame>();
            tick += 1;
            f->timeStamp = tick;
            auto set = std::make_unique<CCurrentDataSet>(48);
            for (int d = 1; d <= 40; ++d)
                set->Add(d, static_cast<std::uint32_t>((tick * 7 + d) % 1000));
            f->AddEcuSet(kEcm, std::move(set));
            {
                std::lock_guard<std::recursive_mutex> guard(ds.Lock());
                ds.AddFrame(f);
            }
            ++delivered;
            ::PostMessageW(target, kNewFrame, 0, 0);
            ::Sleep(interval);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const int shownBefore = view->FramesShown();
    const auto end = start + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (std::chrono::steady_clock::now() < end &&
               ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    stop = true;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int shown = view->FramesShown() - shownBefore;
    const int got = delivered.load();
    feeder.join();
    std::printf("delivered %d frames (%.1f/s), shown %d (%.1f/s), ratio %.3f (goal >= 0.95); "
                "%.2f ms in UpdateData per frame shown\n",
                got, got / elapsed, shown, shown / elapsed, got ? double(shown) / got : 0.0,
                shown ? pane.updateSeconds * 1000 / shown : 0.0);
    ::DestroyWindow(view->m_hWnd);
    view.reset();
    ::DestroyWindow(pane.m_hWnd);
    return 0;
}
