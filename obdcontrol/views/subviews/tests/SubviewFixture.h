// A stand-in pane window that hosts one subview over a canned data set and
// records the messages the subview posts to it.
#pragma once

#include "Capture.h"
#include "Subview.h"

#include "kvatlwin/WindowImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace obdcontrol;

namespace subviewtest {

using reporttest::Capture;
using reporttest::CaptureClient;
using reporttest::SaveCapture;

// The queue is emptied at least once, even for 0 ms. With a longer time it is polled until the
// deadline, so timers get their chance to fire; a test that waits for one must pass more than the
// timer's period.
inline void Pump(int ms = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        // The short sleep keeps the wait from using a full processor core.
        if (ms > 0)
            ::Sleep(10);
    } while (std::chrono::steady_clock::now() < until);
}

struct Posted {
    UINT msg;
    WPARAM wParam;
};

class PaneStandIn : public kvatl::CWindowImpl<PaneStandIn> {
public:
    std::vector<Posted> posted;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                              DWORD) override {
        // The range test takes in whatever ids lie between the two named messages. Messages
        // outside it return FALSE and are left to the window's default handling.
        if (msg == WM_SUBVIEW_RELAYOUT || (msg >= WM_SUBVIEW_SORT && msg <= WM_SUBVIEWS_CHANGED)) {
            posted.push_back({msg, wParam});
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    int Count(UINT msg) const {
        int n = 0;
        for (const auto& p : posted)
            n += p.msg == msg;
        // The comparison yields 0 or 1, so the sum is the number of matching messages.
        return n;
    }
};

// The getters hand out references to the public members, so a change that a test makes to
// `settings` or `ecus` is what the subview sees on its next read. `modified` counts calls instead
// of holding a flag, which lets tests prove that something was marked exactly once or not at all.
class Controller : public ISubviewController {
public:
    HWND window = nullptr;
    bool can = true;
    CViewSettings settings;
    CEcuList ecus;
    int modified = 0;
    HWND GetControllerWindow() override { return window; }
    bool IsCanVehicle() override { return can; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    // The fixed FALSE is what limits the in-use tracking list to nine items.
    HRESULT IsSupports20ElementIpt(BOOL* s) override {
        *s = FALSE;
        return S_OK;
    }
    void SetModified() override { ++modified; }
};

// The configuration's stream layout plays no part here.
class Config : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// A data set whose live recorder shows the frames added to it.
struct CannedData {
    CObdDataSet ds;
    Config config;

    // The ECU list is attached before the start. The mode is overwritten with health on each call,
    // so a test cannot choose another one beforehand, while other configuration fields are kept.
    void Start(CEcuList& ecus) {
        ds.SetOwner(nullptr, &ecus);
        config.mode = kConfigModeHealth;
        ds.Start(config, nullptr, nullptr);
    }
    // Each call makes a separate frame with one set for one ECU. Frames that should be noticed as
    // new need a new time, since a subview may skip one whose tick it has already shown.
    template <class Set> void Add(std::int32_t time, std::uint32_t ecu, std::unique_ptr<Set> set) {
        auto f = std::make_unique<CResultFrame>();
        f->timeStamp = time;
        f->AddEcuSet(ecu, std::move(set));
        ds.AddFrame(f);
    }
};

// The data set has to be started before Create. `view` is declared last, so it is released before
// the pane, data and controller it was built with.
template <class View> struct Host {
    Controller controller;
    CannedData data;
    PaneStandIn pane;
    std::unique_ptr<View> view;

    template <class... Extra> void Create(int width, int height, Extra... extra) {
        pane.Create(nullptr, RECT{30, 30, 30 + width, 30 + height}, "subview pane",
                    WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        view = std::make_unique<View>(1, nullptr, controller, data.config, data.ds, 0, extra...);
        RECT rc{};
        ::GetClientRect(pane.m_hWnd, &rc);
        // The view starts with an empty rectangle, and the MoveWindow after it gives it the pane's
        // client size, so it goes through a real resize.
        view->Create(pane.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        ::MoveWindow(view->m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
        Pump();
    }
    // Both handles are tested with IsWindow because a window may already be gone when the host
    // ends. The view's window is destroyed before its object and before the parent.
    ~Host() {
        if (view && view->m_hWnd && ::IsWindow(view->m_hWnd))
            ::DestroyWindow(view->m_hWnd);
        view.reset();
        if (pane.m_hWnd && ::IsWindow(pane.m_hWnd))
            ::DestroyWindow(pane.m_hWnd);
        Pump();
    }
};

} // namespace subviewtest
