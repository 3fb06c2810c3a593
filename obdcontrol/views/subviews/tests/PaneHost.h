// A frame stand-in that counts the pane's change notices (map 18), and a
// pane over a canned data set with every Vehicle Health subview applicable.
#pragma once

#include "SubviewFixture.h"
#include "SubviewPane.h"

#include "obdcore/ResultSets.h"

using namespace obdcontrol;

namespace subviewtest {

// Any other map or message returns FALSE and so counts as not handled. Tests pump the message
// queue before they read `changed`.
struct FrameStandIn : kvatl::CMessageMap {
    int changed = 0;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& r, DWORD map) override {
        if (map == 18 && msg == WM_SUBVIEWS_CHANGED) {
            ++changed;
            r = 0;
            return TRUE;
        }
        return FALSE;
    }
};

// The pane is declared after the controller, data and frame that its constructor receives, so
// those outlive it.
struct PaneHost {
    Controller controller;
    CannedData data;
    FrameStandIn frame;
    std::unique_ptr<CSubviewPane> pane;
    HWND top = nullptr;

    // Every Vehicle Health subview applicable; `shown` are shown at creation.
    void Create(const std::vector<int>& shown, int width = 900, int height = 500,
                int dtcCount = 2) {
        controller.ecus.Add(0x10, 1, 1, L"ECM");
        CEcuRecord* ecu = controller.ecus.Find(0x10);
        // What the ECU supports is matched with what the configuration asks for, here monitors 0
        // and 3 on both sides. A test that needs more, such as drive information, sets it in
        // `data.config` before Create, because Start is called in here.
        ecu->supportedMonitors = {0, 3};
        ecu->SetVehicleInfoSupported(3);
        data.config.confirmedDtcs = data.config.pendingDtcs = 1;
        data.config.monitors = {0, 3};
        data.config.specificResults = 1;
        data.config.auxiliaryIds1 = {1};
        data.config.auxiliaryFlag1 = 1;
        data.config.inUseTracking = {1, 2};
        data.Start(controller.ecus);
        auto dtcs = std::make_unique<CDtcSet>(3);
        // The codes run upwards from 0x0300, so the default of two gives 0x0300 and 0x0301. A
        // larger count makes the DTC list taller, which the scrolling tests rely on.
        for (int i = 0; i < dtcCount; ++i)
            dtcs->codes.push_back(static_cast<std::uint16_t>(0x0300 + i));
        data.Add(100, 0x10, std::move(dtcs));
        // Starting the data set shows every applicable subview.
        data.ds.viewState.subviewState.subviewFlags.fill(0);
        for (int n : shown)
            data.ds.viewState.subviewState.subviewFlags[static_cast<size_t>(n)] = 1;
        top = ::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20,
                                20, width, height, nullptr, nullptr, nullptr, nullptr);
        RECT rc{};
        ::GetClientRect(top, &rc);
        pane = std::make_unique<CSubviewPane>(&frame, controller, data.config, data.ds, 0);
        // The pane is created at its final size already, and Windows sends WM_SIZE only when a
        // size changes. Making it one pixel shorter and then full height again forces a real
        // resize.
        pane->Create(top, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
        ::MoveWindow(pane->m_hWnd, 0, 0, rc.right, rc.bottom - 1, TRUE);
        ::MoveWindow(pane->m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
        Pump(150);
    }
    ~PaneHost() {
        // The pane's window goes while its object still exists to take the messages that
        // DestroyWindow sends. The parent follows last, and the final Pump empties the queue for
        // the next test.
        if (pane && pane->m_hWnd)
            ::DestroyWindow(pane->m_hWnd);
        pane.reset();
        if (top)
            ::DestroyWindow(top);
        Pump();
    }
    std::vector<int> Numbers() {
        std::vector<int> n;
        for (auto* e : pane->DisplayOrder())
            n.push_back(e->number);
        return n;
    }
    // These are places on the whole page, in display order; the entries' `current` rectangles are
    // the ones that move when the pane scrolls.
    std::vector<int> Tops() {
        std::vector<int> t;
        for (auto* e : pane->DisplayOrder())
            t.push_back(e->layout.top);
        return t;
    }
};

} // namespace subviewtest
