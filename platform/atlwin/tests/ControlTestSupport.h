// Shared set-up of the control tests: OLE on this thread, a frame window,
// both host classes, and helpers to reach a hosted control.
#pragma once

#include "kvatlwin/AxHost.h"
#include "kvatlwin/SystemAtl.h"

#include "Pump.h"
#include "kvatltestctl.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

struct HostKind {
    const char* hostClass; // "KvAxWin" (ours) or "AtlAxWin" (atl.dll)
    const wchar_t* progId;
    const char* progIdA;
};

inline std::string Name(const ::testing::TestParamInfo<HostKind>& info) {
    std::string n = std::string(info.param.hostClass) + "_" + info.param.progIdA;
    for (char& c : n)
        if (c == '.')
            c = '_';
    return n;
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        ASSERT_TRUE(kvatl::AxWinInit());
        ASSERT_TRUE(kvatl::SystemAtl::Available()) << "atl.dll with AtlAxWinInit";
        frame = ::CreateWindowExA(0, "STATIC", "control host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                  40, 640, 420, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        ::DestroyWindow(frame);
        PumpPending();
        ::OleUninitialize();
    }

    HWND MakeHost(const char* hostClass, const char* text, int x, int y, int cx, int cy) {
        return ::CreateWindowExA(0, hostClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                                 cx, cy, frame, nullptr, nullptr, nullptr);
    }
    static kvcom::com_ptr<IUnknown> ControlOf(HWND host) {
        kvcom::com_ptr<IUnknown> control;
        EXPECT_EQ(kvatl::AxGetControl(host, control.put()), S_OK);
        return control;
    }
    static HWND ControlWindow(IUnknown* control) {
        kvcom::com_ptr<IOleWindow> window;
        HWND hwnd = nullptr;
        if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void())))
            window->GetWindow(&hwnd);
        return hwnd;
    }
    // Objects of the test DLL alive now, asked of a fresh probe (minus itself).
    static LONG LiveOthers() {
        kvcom::com_ptr<ITestCtl> probe;
        if (FAILED(probe.create_instance(CLSID_KvAtlTestCtl)))
            return -1;
        LONG n = 0;
        probe->get_LiveObjects(&n);
        return n - 1;
    }

    HWND frame = nullptr;
};

} // namespace kvtest
