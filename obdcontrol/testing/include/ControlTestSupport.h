// Shared set-up of the OBD control tests: the control hosted by ProgID in a
// frame window, a recording event sink, and a watcher thread that reads and
// answers the control's modal dialogs and message boxes as a user would;
// the generic parts come from platform/testing (kvtesting).
#pragma once

#include "ObdControl.h"
#include "QM8800Comm.h"
#include "Vehilink.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/RecordingSink.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace obdtest {

using kvtest::ErrorDescription;
using kvtest::Event;
using kvtest::Hr;
using kvtest::RecordingSink;
using kvtest::SeenWindow;

inline std::wstring WindowsPath(std::string p) {
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(p.begin(), p.end());
}

inline void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Pumps until the condition holds or the time-out passes.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Pump();
    return done();
}

// The shared watcher with the OBD control's own dialogs: an operation
// dialog gets OK pressed when it has an OK button that is enabled, and is
// closed once it shows a result (Cancel, after the result has been read);
// its message dialog keeps its text in control 346.
class DialogWatcher : public kvtest::DialogWatcher {
public:
    DialogWatcher();
};

// The control hosted by ProgID in our host window class.
class HostedControl : public kvtest::HostedControl<IObdControl> {
protected:
    HostedControl()
        : kvtest::HostedControl<IObdControl>("ObdControl.ObdController",
                                             DIID_IObdControllerEvents) {}
    void SetUp() override { kvtest::HostedControl<IObdControl>::SetUp(); }
    void TearDown() override { kvtest::HostedControl<IObdControl>::TearDown(); }
    void BeforeRelease() override { control->ReleaseVehicleInterface(); }
};

} // namespace obdtest
