// A control hosted by ProgID in our "KvAxWin" host inside a frame window,
// with a recording sink advised on its event interface and on the vertical
// toolbar's events: the fixture of every control's window tests.
//
//   class MyControlTest : public kvtest::HostedControl<IMyControl> {
//   public: MyControlTest() : HostedControl("My.Control", DIID__IMyEvents) {}
//   };
#pragma once

#include "kvtesting/ComTestSupport.h"
#include "kvtesting/RecordingSink.h"

#include "kvatlwin/AxHost.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

// {7A271B72-57C5-11D6-B701-00C04F495EA4}: the vertical toolbar's events.
inline constexpr IID kVerticalToolbarEvents = {
    0x7A271B72, 0x57C5, 0x11D6, {0xB7, 0x01, 0x00, 0xC0, 0x4F, 0x49, 0x5E, 0xA4}};

template <class I> class HostedControl : public ::testing::Test {
protected:
    HostedControl(const char* progId, const IID& eventsIid)
        : events(eventsIid), toolbarEvents(kVerticalToolbarEvents), m_progId(progId),
          m_eventsIid(eventsIid) {}

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        BeforeHosting();
        ASSERT_TRUE(kvatl::AxWinInit());
        frame = ::CreateWindowExA(0, "STATIC", "control host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                  20, 820, 560, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        host = ::CreateWindowExA(0, kvatl::kAxHostClassName, m_progId.c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 520, frame,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
        kvcom::com_ptr<IConnectionPoint> point;
        ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(m_eventsIid, point.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&events, &eventsCookie)});
        kvcom::com_ptr<IConnectionPoint> toolbar;
        ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(kVerticalToolbarEvents, toolbar.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{toolbar->Advise(&toolbarEvents, &toolbarCookie)});
        PumpPending();
    }

    void TearDown() override {
        if (control) {
            BeforeRelease();
            kvcom::com_ptr<IConnectionPointContainer> cpc;
            if (SUCCEEDED(control.query(cpc))) {
                kvcom::com_ptr<IConnectionPoint> point;
                if (SUCCEEDED(cpc->FindConnectionPoint(m_eventsIid, point.put())))
                    point->Unadvise(eventsCookie);
                if (SUCCEEDED(cpc->FindConnectionPoint(kVerticalToolbarEvents, point.put())))
                    point->Unadvise(toolbarCookie);
            }
        }
        control.reset();
        if (frame)
            ::DestroyWindow(frame);
        PumpPending();
        AfterRelease();
        ::OleUninitialize();
    }

    // Hooks: before the host window is made (register a class object), before
    // the control is released (let go of what the test gave it), after.
    virtual void BeforeHosting() {}
    virtual void BeforeRelease() {}
    virtual void AfterRelease() {}

    HWND ControlWindow() const {
        kvcom::com_ptr<IOleWindow> window;
        HWND hwnd = nullptr;
        if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void())))
            window->GetWindow(&hwnd);
        return hwnd;
    }
    // The control's own window receives a menu or pane command.
    void Command(WORD id) { ::SendMessageW(ControlWindow(), WM_COMMAND, id, 0); }

    static void PumpPending() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    HWND frame = nullptr;
    HWND host = nullptr;
    kvcom::com_ptr<I> control;
    RecordingSink events;
    RecordingSink toolbarEvents;
    DWORD eventsCookie = 0;
    DWORD toolbarCookie = 0;

private:
    std::string m_progId;
    IID m_eventsIid;
};

} // namespace kvtest
