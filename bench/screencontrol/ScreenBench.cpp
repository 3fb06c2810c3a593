// The tester screen control on the tests' tester line (COM25) with the screen
// sender writing type-1 frames back to back on its far end (COM26): the
// frames shown per second against the frames written per second in the same
// run, and their ratio (goal: at least 0.95, no frame lost).
#include "ScreenControlHost.h"
#include "ScreenSender.h"

#include <ole2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr short kLinkPort = 25;
constexpr int kSenderPort = 26;
constexpr auto kWriting = std::chrono::seconds(5);
// After the last write, the frames still on the line come in within this.
constexpr auto kDrain = std::chrono::seconds(5);

// Counts from the moment the control was hosted. Events with another argument than VARIANT_TRUE
// are left out.
int Shown(const wbitstest::HostedScreen& screen) {
    return screen.events.Count(wbitstest::kDataValidEvent, VARIANT_TRUE);
}

// Waits at most this long but returns as soon as messages have been handled, so callers loop on
// their own condition. Fractions of a millisecond are cut off.
void Pump(Clock::duration upTo) {
    MsgWaitForMultipleObjects(
        0, nullptr, FALSE,
        static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(upTo).count()),
        QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int main() {
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    int rc = 0;
    {
        testersim::ScreenSender sender;
        // The far end is opened first, so it is there when the control activates its port.
        if (!sender.start(kSenderPort)) {
            std::fprintf(stderr, "no tester line: start testercomm/tests/tester-pty.sh first\n");
            return 1;
        }
        wbitstest::HostedScreen screen;
        if (!screen.ok() ||
            FAILED(screen.control->put_TesterType(DNV_WBITS_TESTER_TYPE_GASANALYZER)) ||
            FAILED(screen.control->put_COMPort(kLinkPort)) || FAILED(screen.control->Activate())) {
            std::fprintf(stderr, "the control did not connect\n");
            return 1;
        }
        const auto ready = Clock::now() + std::chrono::seconds(10);
        // Waits up to 10 s for status 2. If it does not come the run goes on, and the figures show
        // the result.
        while (screen.events.Count(wbitstest::kStatusEvent, 2) == 0 && Clock::now() < ready)
            Pump(std::chrono::milliseconds(20));

        const testersim::Bytes image = testersim::picture(1, testersim::Picture::Checkerboard);
        // Stays 0 until the writer has finished, since the count is stored once at the end. It
        // means nothing while writing is true.
        std::atomic<long> written{0};
        std::atomic<bool> writing{true};
        Clock::time_point writeStart, writeEnd;
        // The writing runs on its own thread so that this one can keep dispatching messages for
        // the control.
        std::thread writer([&] {
            writeStart = Clock::now();
            written = sender.writeBackToBack(1, image, kWriting);
            writeEnd = Clock::now();
            // Set last, so whoever sees false also sees the final count.
            writing = false;
        });
        const auto shownStart = Clock::now();
        // The rate shown runs to the last new frame, not to the end of the loop, so the drain time
        // does not lower it. With no frame at all the span stays 0 and the rate is set to 0.
        Clock::time_point lastShown = shownStart;
        int seen = 0;
        // The largest time point stands for "not set"; the drain period starts once, when writing
        // is first seen to be over.
        Clock::time_point drainEnd = Clock::time_point::max();
        while (Clock::now() < drainEnd) {
            Pump(std::chrono::milliseconds(10));
            const int now = Shown(screen);
            if (now != seen) {
                seen = now;
                lastShown = Clock::now();
            }
            if (!writing && drainEnd == Clock::time_point::max())
                drainEnd = Clock::now() + kDrain;
            // Without the test of writing, 0 >= 0 would end the loop at its first pass.
            if (!writing && seen >= written)
                break;
        }
        // The plain time points writeStart and writeEnd may be read only after this.
        writer.join();
        const double writeSeconds = std::chrono::duration<double>(writeEnd - writeStart).count();
        const double showSeconds = std::chrono::duration<double>(lastShown - shownStart).count();
        const double writtenRate = written / writeSeconds;
        const double shownRate = showSeconds > 0 ? seen / showSeconds : 0;
        // For example, 100 frames written in 5.0 s are 20/s; shown in 5.1 s they are 19.6/s, a
        // ratio of 0.98.
        const double ratio = writtenRate > 0 ? shownRate / writtenRate : 0;
        const int invalid = screen.events.Count(wbitstest::kStatusEvent, 4);
        std::printf("frames written: %ld in %.2f s (%.1f/s)\n", written.load(), writeSeconds,
                    writtenRate);
        std::printf("frames shown:   %d in %.2f s (%.1f/s), invalid images: %d\n", seen,
                    showSeconds, shownRate, invalid);
        std::printf("shown / written per second: %.3f (goal: at least 0.95)\n", ratio);
        // The ratio alone could hide a lost frame, so the counts must be equal as well.
        rc = ratio >= 0.95 && seen == written ? 0 : 2;
    }
    OleUninitialize();
    return rc;
}
