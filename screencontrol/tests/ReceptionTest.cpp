// The hosted control on the tests' tester line (its end COM25) with the
// screen sender on the far end (COM26): frames of each type, the signature
// hunt, time-outs, line errors, port errors and the settings that reset it.
#include "ScreenControlHost.h"
#include "ScreenSender.h"

#include "ControlTestSupport.h"
#include "PortCtl.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using testersim::Bytes;
using testersim::Picture;
using testersim::ScreenSender;
using wbitstest::HostedScreen;
using wbitstest::kDataValidEvent;
using wbitstest::kPrintReadyEvent;
using wbitstest::kReturnEvent;
using wbitstest::kStatusEvent;

constexpr short kLinkPort = 25;
constexpr int kSenderPort = 26;
// The cast is needed because the value does not fit a signed HRESULT as a positive number.
constexpr HRESULT kComPortError = static_cast<HRESULT>(0x80040407);
constexpr WORD kConnectCommand = 129;
// The stand-in's debug switch: a framing condition; the event alone.
constexpr long kFraming = 0x08, kEventOnly = 0x100;
// The image time-out is 10 s: waits for it allow 20.
constexpr int kTimeoutWaitMs = 20000;

// Wraps a result code so that a failed comparison prints it in hexadecimal, in the form error
// codes are usually looked up, and not as a negative decimal.
struct Hr {
    HRESULT hr;
    bool operator==(const Hr& o) const { return hr == o.hr; }
};
// Stands in the same namespace as Hr so that GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Hr& h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A serial-port control of the test's own on the link's port number.
kvcom::com_ptr<IPortCtl> OwnPort(short number) {
    kvcom::com_ptr<IPortCtl> port;
    if (FAILED(::CoCreateInstance(CLSID_PortCtl, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl,
                                  port.put_void())) ||
        FAILED(port->put_PortNumber(number)))
        port.reset();
    // Null when the control could not be created or refused the number. The port is not opened
    // here, that is left to the caller.
    return port;
}

// Opens and closes the port again: true when it was free.
bool PortIsFree(short number) {
    // Tries a real Open from a second port control. A control that cannot be made, a failed Open
    // and a handle below 1 all count as not free.
    kvcom::com_ptr<IPortCtl> port = OwnPort(number);
    LONG handle = 0;
    if (!port || FAILED(port->Open(&handle)) || handle < 1)
        return false;
    LONG result = 0;
    // Gives the port back at once, so that the control under test can open it after the probe.
    port->Close(&result);
    return true;
}

class ScreenReception : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr));
        // The far end listens before any control exists, so a missing line fails here and not
        // later as a time-out.
        ASSERT_TRUE(sender.start(kSenderPort)) << "the tester line's far end";
        screen = std::make_unique<HostedScreen>();
        ASSERT_TRUE(screen->ok());
    }
    void TearDown() override {
        // Destroys the hosted control while OLE is still initialized.
        screen.reset();
        ::OleUninitialize();
    }

    IDnvWBitsCtrl2* Control() { return screen->control.get(); }

    // Set up for a tester type on the link's port, then activated and ready.
    void Connect(long type) {
        ASSERT_HRESULT_SUCCEEDED(
            Control()->put_TesterType(static_cast<DNV_WBITS_TESTER_TYPE>(type)));
        ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
        // Settings may raise events of their own. Cleared here, the status lists that the tests
        // compare begin with the 2 of this connection.
        screen->events.Clear();
        // Activate opens no port for the N6, so that type is connected through its menu command.
        if (type == DNV_WBITS_TESTER_TYPE_NVH_N6)
            screen->Command(kConnectCommand);
        else
            ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
        // Ready is reported through the message loop, so returning from Activate is not enough to
        // know that the port is being read.
        ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 1));
    }

    bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
        // Keeps dispatching this thread's messages while it waits. The control lives on this
        // thread, and a plain sleep would hold up its work.
        return obdtest::PumpUntil(done, ms);
    }
    bool WaitStatusCount(long status, int count, int ms = 10000) {
        // Counts run from the last Clear, so a test waiting for a second occurrence passes 2 and
        // not 1.
        return WaitFor([&] { return screen->events.Count(kStatusEvent, status) >= count; }, ms);
    }
    bool WaitShown(int count, int ms = 10000) {
        return WaitFor(
            [&] {
                // Both events must have come: waiting for one alone could return between the two.
                return screen->events.Count(kDataValidEvent, VARIANT_TRUE) >= count &&
                       screen->events.Count(kPrintReadyEvent, VARIANT_TRUE) >= count;
            },
            ms);
    }
    bool WaitCleared(int count, int ms = 10000) {
        return WaitFor(
            [&] { return screen->events.Count(kDataValidEvent, VARIANT_FALSE) >= count; }, ms);
    }
    // Reads the property, so that tests can compare it with the status events.
    long Status() {
        DNV_WBITS_COMMUNICATION_STATUS s = DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED;
        Control()->get_ConnectionStatus(&s);
        return s;
    }
    // Writes a frame and waits until it is shown.
    void SendShown(long type, Picture which, int shownBefore) {
        ASSERT_TRUE(sender.write(testersim::screenFrame(type, testersim::picture(type, which))));
        // The events are cumulative, so the caller states how many images were shown before this
        // one.
        ASSERT_TRUE(WaitShown(shownBefore + 1));
    }

    ScreenSender sender;
    std::unique_ptr<HostedScreen> screen;
    // Collects the message boxes that appear, so that tests can check their text or that there
    // were none.
    obdtest::DialogWatcher watcher;
};

TEST_F(ScreenReception, AFrameOfEachTypeStartsAtItsSignatureAndCompletesAtItsSize) {
    for (long type : {0L, 1L, 2L}) {
        SCOPED_TRACE(type);
        screen.reset(); // one registration of the class at a time
        screen = std::make_unique<HostedScreen>();
        ASSERT_TRUE(screen->ok());
        Connect(type);
        // The signature is the first four bytes of a frame, which is why the pieces below are cut
        // at 4.
        const Bytes frame =
            testersim::screenFrame(type, testersim::picture(type, Picture::TopLeftDot));
        if (type == 1) {
            // The type 0 signature is just bytes to the G7: hunted past.
            ASSERT_TRUE(sender.write(
                Join({0x12, 0x34, 0x56, 0x78}, Bytes(frame.begin() + 4, frame.end()))));
            // A read without the right signature clears the display; that event shows that the
            // bytes have been handled before the next line checks that no reception began.
            ASSERT_TRUE(WaitCleared(1));
            EXPECT_EQ(screen->events.Count(kStatusEvent, 3), 0);
        }
        // Image bytes in the signature's read are taken at once.
        ASSERT_TRUE(sender.write(Bytes(frame.begin(), frame.begin() + 20)));
        ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE, 1));
        EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE);
        ASSERT_TRUE(sender.write(Bytes(frame.begin() + 20, frame.end())));
        ASSERT_TRUE(WaitShown(1));
        // Ready, receiving, ready again.
        EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 3, 2}));
        EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_READY);
        // The device's top-left pixel is dark, its neighbour light.
        EXPECT_EQ(screen->PixelAt(0, 0), 0);
        EXPECT_EQ(screen->PixelAt(1, 0), 1);
        // 160 by 160 pixels at one bit each are 3200 bytes, 320 by 240 are 9600: the sizes at
        // which the frames complete.
        const int width = type == 0 ? 160 : 320, height = type == 0 ? 160 : 240;
        EXPECT_EQ(screen->PixelAt(width - 1, height - 1), 1);
        EXPECT_EQ(screen->PixelAt(width, 0), 2) << "nothing beyond the screen";
        // DataValid and PrintReady come as a pair, TRUE as VT_BOOL.
        const auto events = screen->events.Events();
        const auto valid = std::find(events.begin(), events.end(),
                                     wbitstest::Event{kDataValidEvent, VT_BOOL, VARIANT_TRUE});
        ASSERT_NE(valid, events.end());
        ASSERT_NE(valid + 1, events.end());
        // The print event must directly follow the data event, with nothing between them.
        EXPECT_EQ(*(valid + 1), (wbitstest::Event{kPrintReadyEvent, VT_BOOL, VARIANT_TRUE}));
        for (const auto& e : events)
            if (e.id == kStatusEvent)
                EXPECT_EQ(e.vt, VT_I2);
        screen.reset();
    }
}

TEST_F(ScreenReception, ASignatureSplitOverReadsOrAfterAFalseStartIsFound) {
    Connect(0);
    // Run data without a signature, as each write below brings its own.
    const Bytes code = testersim::encodeRuns(testersim::picture(0, Picture::Stripes));
    // 12 34 ends one read, 56 78 starts the next.
    ASSERT_TRUE(sender.write({0x00, 0x12, 0x34}));
    // Waiting for the clear event also keeps the two writes apart; sent together they could arrive
    // as one read and the split would go untested.
    ASSERT_TRUE(WaitCleared(1)) << "a read while hunting";
    ASSERT_TRUE(sender.write(Join({0x56, 0x78}, code)));
    ASSERT_TRUE(WaitShown(1));
    // 12 12 34 56 78: the hunt restarts at the second 12.
    ASSERT_TRUE(sender.write(Join({0x12, 0x12, 0x34, 0x56, 0x78}, code)));
    ASSERT_TRUE(WaitShown(2));
    // Two receptions, each started once and ended in ready: the false starts raised no status.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 3, 2, 3, 2}));
    // A continued prefix with a wrong byte is dropped and the read hunted.
    const int cleared = screen->events.Count(kDataValidEvent, VARIANT_FALSE);
    ASSERT_TRUE(sender.write({0x12, 0x34}));
    ASSERT_TRUE(WaitCleared(cleared + 1));
    ASSERT_TRUE(sender.write(Join({0x99, 0x12, 0x34, 0x56, 0x78}, code)));
    ASSERT_TRUE(WaitShown(3));
}

TEST_F(ScreenReception, FramesBackToBackAreEachShown) {
    Connect(1);
    const Bytes frame = testersim::screenFrame(1, testersim::picture(1, Picture::Checkerboard));
    // One write holds all three, so the end of a frame and the next signature can arrive in the
    // same read. Bytes left behind a finished frame must then be hunted again, or fewer than three
    // images appear.
    ASSERT_TRUE(sender.write(Join(Join(frame, frame), frame)));
    ASSERT_TRUE(WaitShown(3));
    EXPECT_EQ(screen->events.Count(kStatusEvent, DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE), 0);
}

TEST_F(ScreenReception, EveryReadWhileHuntingClearsTheShownImage) {
    Connect(0);
    SendShown(0, Picture::Dark, 0);
    // The dark pixel proves that there was an image to lose; the same pixel is read again after
    // the garbage.
    EXPECT_EQ(screen->PixelAt(5, 5), 0);
    const int cleared = screen->events.Count(kDataValidEvent, VARIANT_FALSE);
    ASSERT_TRUE(sender.write(ScreenSender::garbage(7)));
    ASSERT_TRUE(WaitCleared(cleared + 1));
    ASSERT_TRUE(WaitFor(
        [&] { return screen->events.Count(kPrintReadyEvent, VARIANT_FALSE) >= cleared + 1; }));
    EXPECT_EQ(screen->PixelAt(5, 5), 2) << "the image is gone";
    // Bytes that match no signature clear the image but are no error, so the status does not
    // change.
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_READY);
}

TEST_F(ScreenReception, NoBytesForTenSecondsAfterASignatureIsAnInvalidImage) {
    Connect(1);
    // Puts an image on display first, so that the clearing can be seen. This is why the next
    // reception is counted as the second.
    SendShown(1, Picture::Frame, 0);
    const Bytes frame = testersim::screenFrame(1, testersim::picture(1, Picture::Frame));
    // The signature and 196 bytes of data, then silence.
    ASSERT_TRUE(sender.write(Bytes(frame.begin(), frame.begin() + 200)));
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE, 2));
    const int cleared = screen->events.Count(kDataValidEvent, VARIANT_FALSE);
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE, 1, kTimeoutWaitMs));
    ASSERT_TRUE(WaitCleared(cleared + 1)) << "the image is cleared";
    EXPECT_EQ(screen->PixelAt(0, 0), 2);
    EXPECT_TRUE(watcher.Seen().empty()) << "no message box";
    // A time-out raises just the status and clears the image, whereas the line errors show a box
    // and fire the return event.
    EXPECT_EQ(screen->events.Count(kReturnEvent), 0);
}

TEST_F(ScreenReception, AFrameThatRunsPastItsSizeEndsTheSameWayAndTheNextStartsAfresh) {
    Connect(0);
    ASSERT_TRUE(sender.write(
        ScreenSender::overshootFrame(0, testersim::picture(0, Picture::Checkerboard))));
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE, 1));
    // The data has gone past the exact size and can no longer complete, so this status comes from
    // the time-out and needs the long wait.
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE, 1, kTimeoutWaitMs));
    EXPECT_EQ(screen->events.Count(kDataValidEvent, VARIANT_TRUE), 0) << "never shown";
    SendShown(0, Picture::Checkerboard, 0);
    // Ready, receiving, invalid image, then straight to receiving and ready: the next frame needs
    // no new activation.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 3, 4, 3, 2}));
}

TEST_F(ScreenReception, LineErrorsShowTheirBoxOncePerConnection) {
    Connect(0);
    // A second port control on the same number, not opened here. Its Debug call raises the
    // condition that the hosted control then sees on the line.
    kvcom::com_ptr<IPortCtl> injector = OwnPort(kLinkPort);
    ASSERT_TRUE(injector);
    ASSERT_HRESULT_SUCCEEDED(injector->Debug(kFraming));
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_FRAMING_ERROR, 1));
    ASSERT_TRUE(WaitFor([&] { return screen->events.Count(kReturnEvent) == 1; }))
        << "OnReturn after the box";
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].caption, L"Error");
    // Only the start of the text is compared: rfind with position 0 can match nowhere else.
    EXPECT_EQ(
        watcher.Seen()[0].text.rfind(L"Framing error - Likely cause is inconsistent baud rate "
                                     L"settings on the tester and in this PC application.",
                                     0),
        0u);
    // A second line error on the same connection is only acknowledged: the
    // next read still comes, with no status before it.
    ASSERT_HRESULT_SUCCEEDED(injector->Debug(kFraming));
    const int cleared = screen->events.Count(kDataValidEvent, VARIANT_FALSE);
    ASSERT_TRUE(sender.write(ScreenSender::garbage(3)));
    ASSERT_TRUE(WaitCleared(cleared + 1));
    // One framing error, 5, for two injected, and nothing from the garbage read.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 5}));

    // A new connection reports again; a line error whose status has gone is
    // a communication error.
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
    // The first ready came from Connect, so the new connection makes it two.
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 2));
    // The event is raised without the framing condition behind it, so the control learns that
    // there was an error but not which one.
    ASSERT_HRESULT_SUCCEEDED(injector->Debug(kFraming | kEventOnly));
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_ERROR, 1));
    // The count includes the return event of the first box, as the events were not cleared in
    // between.
    ASSERT_TRUE(WaitFor([&] { return screen->events.Count(kReturnEvent) == 2; }));
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[1].text, L"Communication Error - Ensure valid COM port selection and "
                                      L"identical PC/Tester baud rate configurations.");
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_ERROR);
}

TEST_F(ScreenReception, ChangingThePortOrRateResetsAndClosesThePort) {
    Connect(0);
    SendShown(0, Picture::Dark, 0);
    ASSERT_FALSE(PortIsFree(kLinkPort)) << "the control holds it";
    // The number of events before setting values that are already in force.
    const std::size_t before = screen->events.Events().size();
    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
    ASSERT_HRESULT_SUCCEEDED(Control()->put_BaudRate(9600));
    // Setting the same port and rate must not close a working connection, and any reset would have
    // added events.
    EXPECT_EQ(screen->events.Events().size(), before) << "the same values change nothing";
    EXPECT_FALSE(PortIsFree(kLinkPort));

    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(24));
    // Checked without pumping: the reset and its status happen inside the property call.
    EXPECT_EQ(screen->Statuses().back(), DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED);
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED);
    EXPECT_TRUE(PortIsFree(kLinkPort)) << "closed by the reset";
    EXPECT_EQ(screen->PixelAt(5, 5), 2) << "the image is cleared";
    // The clear event is waited for, in contrast to the status above.
    ASSERT_TRUE(WaitCleared(1));

    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
    // Back on the link's port, so that the rate change below has an open connection to reset.
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 2));
    const int zeros = screen->events.Count(kStatusEvent, 0);
    ASSERT_HRESULT_SUCCEEDED(Control()->put_BaudRate(19200));
    // Exactly one more not-connected status: the reset runs once.
    EXPECT_EQ(screen->events.Count(kStatusEvent, 0), zeros + 1);
    EXPECT_TRUE(PortIsFree(kLinkPort));
    LONG baud = 0;
    Control()->get_BaudRate(&baud);
    // The reset ends the connection and keeps the new rate.
    EXPECT_EQ(baud, 19200);
}

TEST_F(ScreenReception, TheN6OpensNoPortUntilConnect) {
    ASSERT_HRESULT_SUCCEEDED(Control()->put_TesterType(DNV_WBITS_TESTER_TYPE_NVH_N6));
    ASSERT_HRESULT_SUCCEEDED(Control()->put_ShowConnectButton(VARIANT_TRUE));
    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
    screen->events.Clear();
    // Succeeds for the N6 although it opens nothing.
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
    EXPECT_TRUE(PortIsFree(kLinkPort));
    // Activating raises no event at all, as nothing about the connection has changed.
    EXPECT_TRUE(screen->events.Events().empty());
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED);
    const wbitstest::MenuItems before = wbitstest::ContextMenuOf(*screen);
    EXPECT_TRUE(wbitstest::Has(before, L"Connect"));
    EXPECT_FALSE(wbitstest::Grayed(before, L"Connect")) << "offered while unconnected";
    // The command that the Connect entry stands for, sent without going through the menu.
    screen->Command(kConnectCommand);
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 1));
    EXPECT_FALSE(PortIsFree(kLinkPort));
    EXPECT_TRUE(wbitstest::Grayed(wbitstest::ContextMenuOf(*screen), L"Connect"))
        << "not offered while connected";
    // A whole frame shows that the port opened by the command is also being read.
    SendShown(2, Picture::Stripes, 0);
}

TEST_F(ScreenReception, ASecondActivateClosesTheFirstPortAndEndsReady) {
    Connect(0);
    // The port can be held once, so this succeeds only if the control closes its own first;
    // otherwise it would meet the COM port error.
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK}) << "the first port is let go first";
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 2));
    // No not-connected status appears between the two.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 2}));
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_READY);
    SendShown(0, Picture::Checkerboard, 0);
}

TEST_F(ScreenReception, FreezingBeforeActivateDoesNothingNowOrLater) {
    // Returns S_OK with no connection to freeze, and the request is not remembered.
    ASSERT_EQ(Hr{Control()->FreezeDisplay(TRUE)}, Hr{S_OK});
    Connect(0);
    SendShown(0, Picture::Dark, 0);
    // A freeze carried over would have dropped these statuses and held back the image.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2, 3, 2}));
}

TEST_F(ScreenReception, WhileFrozenStatusesAreDroppedAndReadingWaits) {
    Connect(0);
    ASSERT_EQ(Hr{Control()->FreezeDisplay(TRUE)}, Hr{S_OK});
    kvcom::com_ptr<IPortCtl> injector = OwnPort(kLinkPort);
    ASSERT_TRUE(injector);
    // Raised before the frame is written, so that both an error and data are waiting during the
    // freeze.
    ASSERT_HRESULT_SUCCEEDED(injector->Debug(kFraming));
    const Bytes frame = testersim::screenFrame(0, testersim::picture(0, Picture::Dark));
    ASSERT_TRUE(sender.write(frame));
    // Nothing of it shows while frozen: no box, no status, no image.
    EXPECT_FALSE(WaitFor(
        [&] {
            // Any one of the three would end the wait and fail the test, so passing takes the full
            // two seconds.
            return !watcher.Seen().empty() || screen->events.Count(kStatusEvent, 5) > 0 ||
                   screen->events.Count(kDataValidEvent) > 0;
        },
        2000));
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_READY);
    ASSERT_EQ(Hr{Control()->FreezeDisplay(FALSE)}, Hr{S_OK});
    // The held bytes are read now, and the thread takes frames again.
    ASSERT_TRUE(WaitShown(1));
    // The frame is kept for later but the line error is not: no box follows when the freeze ends.
    EXPECT_TRUE(watcher.Seen().empty());
    SendShown(0, Picture::Stripes, 1);
}

LRESULT CALLBACK RefuseCreation(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Answering FALSE to WM_NCCREATE makes CreateWindow fail and return null.
    return msg == WM_NCCREATE ? FALSE : ::DefWindowProcW(w, msg, wp, lp);
}

TEST_F(ScreenReception, AReceptionThreadThatCannotStartIsAFailureNotASuccess) {
    // The thread's window class taken first, with a procedure that refuses
    // every window: the thread cannot make its window and does not start.
    WNDCLASSW refusing{};
    refusing.lpfnWndProc = RefuseCreation;
    // Window classes are looked up by name and module, so the name has to be taken under the
    // control's own module.
    refusing.hInstance = screen->registration.module();
    refusing.lpszClassName = L"DnvWBitsCommThreadWindow";
    // (A control of an earlier case registered the real one: no window of it is left.)
    ::UnregisterClassW(refusing.lpszClassName, refusing.hInstance);
    ASSERT_TRUE(::RegisterClassW(&refusing));
    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
    screen->events.Clear();
    // The plain failure code, not the COM port error: it is the thread that fails, not the port.
    EXPECT_EQ(Hr{Control()->Activate()}, Hr{E_FAIL});
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED);
    // A failed start must not leave the port open.
    EXPECT_TRUE(PortIsFree(kLinkPort));
    // Frees the name, so that the control can register its own class at the next activation.
    ASSERT_TRUE(::UnregisterClassW(refusing.lpszClassName, refusing.hInstance));
    // Unconnected without a message; the next activation connects.
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 1));
    // One ready and nothing else: the failed attempt left no status behind.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{2}));
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(ScreenReception, APortHeldByAnotherIsAComPortError) {
    kvcom::com_ptr<IPortCtl> holder = OwnPort(kLinkPort);
    ASSERT_TRUE(holder);
    LONG handle = 0;
    // The port is really opened here, unlike with the injectors above, so the control finds it
    // taken.
    ASSERT_HRESULT_SUCCEEDED(holder->Open(&handle));
    ASSERT_HRESULT_SUCCEEDED(Control()->put_COMPort(kLinkPort));
    screen->events.Clear();
    // The failure comes back from Activate itself, and the reason is also left as COM error
    // information.
    EXPECT_EQ(Hr{Control()->Activate()}, Hr{kComPortError});
    EXPECT_EQ(obdtest::ErrorDescription().rfind(L"COM port error - The most likely causes are:", 0),
              0u);
    // The box was shown (and closed) before Activate returned.
    EXPECT_EQ(screen->Statuses(), (std::vector<long>{6}));
    EXPECT_EQ(Status(), DNV_WBITS_COMMUNICATION_STATUS_COM_PORT_ERROR);
    // The return event follows the box here too, as with the line errors.
    EXPECT_EQ(screen->events.Count(kReturnEvent), 1);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text.rfind(L"COM port error - The most likely causes are:\n\n1.  "
                                           L"The COM port is in use by another tool in this "
                                           L"application.",
                                           0),
              0u);
    LONG result = 0;
    // After this the same control connects by a second Activate, so the error does not stick.
    holder->Close(&result);
    // Free again: the next activation connects.
    ASSERT_EQ(Hr{Control()->Activate()}, Hr{S_OK});
    ASSERT_TRUE(WaitStatusCount(DNV_WBITS_COMMUNICATION_STATUS_READY, 1));
}

} // namespace
