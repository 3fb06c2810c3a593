// A small format window on the base, its stand-in owner and controller, and
// a scripted data set, for the window tests.
#pragma once

#include "obdformats/DataFormatWnd.h"
#include "obdformats/FormatWindowIds.h"

#include "SubviewHost.h"
#include "SubviewIds.h"

#include "obdcore/SnaplistConfigBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace obdcontrol;

namespace formattest {

// Hosts a small format window over scripted data so that tests can follow its updates, painting
// and message routing. Host wires the pieces together: frames go in through ScriptedData, Update
// passes them to the window, and the paint handler notes each pass in a PaintLog. Messages
// forwarded to the owner end up in OwnerStandIn, and calls to SetModified are counted by
// Controller. Pump empties the thread's message queue without waiting and returns once nothing is
// left.
inline void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

class Controller : public ISubviewController {
public:
    CViewSettings settings;
    CEcuList ecus;
    int modified = 0;
    HWND GetControllerWindow() override { return nullptr; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    // Succeeds and answers no through the out parameter; callers have to look at both.
    HRESULT IsSupports20ElementIpt(BOOL* s) override {
        *s = FALSE;
        return S_OK;
    }
    void SetModified() override { ++modified; }
};

// Stands in for the Current Data subview: records what reaches its maps.
struct Routed {
    HWND hWnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    DWORD mapId;
};

class OwnerStandIn : public kvatl::CMessageMap {
public:
    std::vector<Routed> routed;
    UINT answered = 0; // this message is taken, with result 0x5150
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Stored before the answer is chosen, so declined messages are on record as well.
        routed.push_back({hWnd, msg, wParam, lParam, mapId});
        // The context selection message is taken whatever the test has set in answered; other
        // messages are declined unless they match it.
        if (msg == answered || msg == WM_SUBVIEW_CONTEXT_SEL) {
            lResult = 0x5150;
            return TRUE;
        }
        return FALSE;
    }
    // Returns copies in order of arrival, so the result stays valid while more messages come in.
    std::vector<Routed> Of(UINT msg) const {
        std::vector<Routed> out;
        for (const Routed& r : routed)
            if (r.msg == msg)
                out.push_back(r);
        return out;
    }
};

// Values by raw number, so that range steps are exact doubles.
class ScriptedDdpInfo : public CFloatDdpInfo {
public:
    // Filled by the test: with values[5] = 12.5, raw 5 reads as 12.5. A raw number without an
    // entry reads as 0.0.
    std::map<std::uint32_t, double> values;
    double RawToValue(std::uint32_t raw) const override {
        const auto it = values.find(raw);
        return it != values.end() ? it->second : 0.0;
    }
};

class Config : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// A live data set whose newest frames are the ones the script adds.
struct ScriptedData {
    CObdDataSet ds;
    Config config;

    void Start(CEcuList& ecus) {
        // The owner and ECU list are set, and the mode chosen, before Start is called with the
        // config.
        ds.SetOwner(nullptr, &ecus);
        config.mode = kConfigModeHealth;
        ds.Start(config, nullptr, nullptr);
    }
    // One current-data frame; an ECU absent from `values` sends nothing.
    void AddFrame(
        std::int32_t tick,
        const std::vector<std::pair<std::uint32_t, std::vector<std::pair<int, std::uint32_t>>>>&
            values,
        std::int32_t kind = kKindCurrentData) {
        auto f = std::make_unique<CResultFrame>();
        f->timeStamp = tick;
        // An ECU listed with no items still gets an empty set, which is not the same as one left
        // out of values.
        for (const auto& [ecu, items] : values) {
            // Only kKindFreezeFrame makes a freeze-frame set; any other kind falls back to current
            // data. The tick becomes the frame's time stamp either way.
            std::unique_ptr<CCurrentDataSet> set = kind == kKindFreezeFrame
                                                       ? std::make_unique<CFreezeFrameSet>(8)
                                                       : std::make_unique<CCurrentDataSet>(8);
            for (const auto& [ddp, raw] : items)
                set->Add(ddp, raw);
            f->AddEcuSet(ecu, std::move(set));
        }
        ds.AddFrame(f);
    }
};

// What the test window's paint handler saw.
struct PaintLog {
    int screenPaints = 0;
    int drawTos = 0;
    int prints = 0;
    POINT drawOrigin{};
    RECT printBox{};
    short printShrink = 0;
    bool sawDrawAndPrintTogether = false;
};

// A bar-chart-like window: paints its value text, and in the draw-to and
// print states a black box at the given place.
class TestFormatWnd : public CDataFormatWnd {
public:
    static constexpr int kKey = 178;
    using CDataFormatWnd::CDataFormatWnd;

    PaintLog log;
    short pageStateToReport = 0;
    // Optional counter kept outside the window object, so a test can still read it after the
    // object is gone. It must outlive the window.
    int* destroyed = nullptr;

    ~TestFormatWnd() override {
        if (destroyed)
            ++*destroyed;
    }
    void SetKey(int key) { m_key = key; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Only the main map (id 0) paints here. Messages for other maps go on to the base handler,
        // even if their number is WM_PAINT.
        if (mapId == 0 && msg == WM_PAINT) {
            OnPaint();
            lResult = 0;
            return TRUE;
        }
        if (mapId == 0 && msg == WM_ERASEBKGND) {
            // Claims the background as erased: the screen paint fills the whole client area
            // itself, so erasing first would be wasted work.
            lResult = 1;
            return TRUE;
        }
        return DefaultFormatMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
    DataFormatKind GetFormatKind() override { return kFormatBarChart; }
    void UpdateData() override {
        // Repaints only when RefreshValue reports a change, so the count of screen paints also
        // tells whether a frame altered the value.
        if (RefreshValue())
            Invalidate(FALSE);
    }
    void ResetValues() override { ResetValueState(); }
    void Rebuild() override {}
    void Refresh() override { Invalidate(FALSE); }
    void BuildContextMenu(HMENU) override {}

private:
    static void Box(HDC dc, int left, int top, int right, int bottom) {
        RECT rc{left, top, right, bottom};
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    // One handler serves three targets. The draw-to and print branches return early because they
    // paint on a DC handed in, and BeginPaint belongs to the screen case alone.
    void OnPaint() {
        // The flag latches: once both states are seen together it stays set, whatever later paints
        // do.
        log.sawDrawAndPrintTogether |= IsDrawingTo() && IsPrinting();
        if (IsDrawingTo()) {
            ++log.drawTos;
            log.drawOrigin = DrawOrigin();
            // With origin 20,30 the box covers 20 to 50 across and 30 to 50 down, and the text
            // starts at y = 54.
            Box(DrawTarget(), log.drawOrigin.x, log.drawOrigin.y, log.drawOrigin.x + 30,
                log.drawOrigin.y + 20);
            ::TextOutW(DrawTarget(), log.drawOrigin.x, log.drawOrigin.y + 24,
                       GetValueText().c_str(), static_cast<int>(GetValueText().size()));
            return;
        }
        if (IsPrinting()) {
            ++log.prints;
            log.printBox = PrintBox();
            log.printShrink = PrintShrink();
            const RECT& b = PrintBox();
            // y grows upward: the box's top is its highest y.
            Box(PrintTarget(), b.left, b.top, b.left + 720, b.top - 360);
            ::TextOutW(PrintTarget(), b.left, b.top - 400, GetValueText().c_str(),
                       static_cast<int>(GetValueText().size()));
            // Reports the test's chosen page state and a used height of 700. For a box top of
            // -720, the black box ends at -1080, the text starts at -1120 and the result is -1420.
            SetPrintResult(pageStateToReport, b.top - 700);
            return;
        }
        ++log.screenPaints;
        PAINTSTRUCT ps;
        // BeginPaint also validates the window. Without it Windows would keep producing WM_PAINT
        // and Pump would never run dry.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT rc{};
        ::GetClientRect(m_hWnd, &rc);
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::TextOutW(dc, 2, 2, GetValueText().c_str(), static_cast<int>(GetValueText().size()));
        ::EndPaint(m_hWnd, &ps);
    }
};

// The real window the format window is a child of.
class ParentWindow : public kvatl::CWindowImpl<ParentWindow> {
public:
    // Declines every message, which leaves the parent with default window behaviour.
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override {
        return FALSE;
    }
};

constexpr std::uint32_t kEcuA = 0x7E8;
constexpr std::uint32_t kEcuB = 0x7E9;
constexpr std::int32_t kDdp = 12;

// The window over the scripted data, child of a visible parent.
struct Host {
    // Declared ahead of the data and the window because both refer to it; members are destroyed in
    // reverse order, so it goes last.
    Controller controller;
    ScriptedData data;
    OwnerStandIn owner;
    ParentWindow parent;
    ScriptedDdpInfo* info = nullptr; // owned by the data set's catalog
    std::unique_ptr<TestFormatWnd> wnd;

    explicit Host(BOOL available = TRUE, int requestKind = kKindCurrentData) {
        controller.ecus.Add(kEcuA, 2, 1, L"ECM");
        controller.ecus.Add(kEcuB, 2, 3, L"TCM");
        data.Start(controller.ecus);
        auto scripted = std::make_unique<ScriptedDdpInfo>();
        scripted->ddpNumber = kDdp;
        scripted->shortName = L"Test Pressure";
        scripted->precisionDigits = 1;
        scripted->defaultUnit = 21;
        scripted->currentUnit = 21;
        // Taken before the move below, which leaves scripted empty. The pointer is good only as
        // long as the catalog keeps the entry.
        info = scripted.get();
        data.ds.AddDdpInfo(kDdp, std::move(scripted));
        parent.Create(nullptr, RECT{40, 40, 340, 240}, "format window host",
                      WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        wnd =
            std::make_unique<TestFormatWnd>(&owner, nullptr, controller, data.ds, 3, 1, requestKind,
                                            controller.ecus.Find(kEcuA), kDdp, available, info);
        // Set before Create, so the key is already in place for the first messages the window
        // receives.
        wnd->SetKey(TestFormatWnd::kKey);
        // Created with an empty rectangle and then moved to its 200 x 120 place. UpdateWindow
        // forces the first paint, so screenPaints may already be above zero when a test begins and
        // is best compared with an earlier reading.
        wnd->Create(parent.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        ::MoveWindow(wnd->m_hWnd, 10, 10, 200, 120, TRUE);
        ::UpdateWindow(wnd->m_hWnd);
        Pump();
    }
    ~Host() {
        // The window handle goes before the object, since its messages are dispatched to that
        // object. The checks allow for a test that has already destroyed either one.
        if (wnd && wnd->m_hWnd && ::IsWindow(wnd->m_hWnd))
            ::DestroyWindow(wnd->m_hWnd);
        wnd.reset();
        if (parent.m_hWnd && ::IsWindow(parent.m_hWnd))
            ::DestroyWindow(parent.m_hWnd);
        Pump();
    }
    // The subview's update for a new frame, then the paint it caused.
    void Update() {
        // UpdateWindow paints at once, but only if UpdateData invalidated something; an unchanged
        // value causes no paint.
        wnd->UpdateData();
        ::UpdateWindow(wnd->m_hWnd);
        Pump();
    }
};

} // namespace formattest
