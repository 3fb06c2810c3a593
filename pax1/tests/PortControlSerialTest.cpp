// The port control by ProgID on the serial line (COM25, 8N1, through the
// serial-port control) against the Pax1 peer at the line's far end (COM26).
#include "DnvPax1Comm.h"
#include "Pax1Peer.h"
#include "Pax1TestSupport.h"
#include "PortEventLog.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <chrono>
#include <cstring>
#include <string>

using namespace std::chrono_literals;
using testersim::Bytes;
using testersim::pax1Message;

namespace {

// Drives the port control on one end of a serial line while the peer plays the tester on the
// other, and checks both the bytes sent and the events fired. A typical test connects, sends a
// request, waits until the peer has recorded it, has the peer answer, and pumps messages until the
// event log has grown. The request has to come first, since it is what turns on reading. Each test
// gets its own control, log and peer, and TearDown disconnects so that the next test finds the
// line free.
constexpr short kLinePort = 25;
constexpr int kPeerPort = 26;
constexpr HRESULT kBadChecksum = static_cast<HRESULT>(0x80040402);
constexpr HRESULT kPortInvalid = static_cast<HRESULT>(0x80040404);
// The last byte brings the sum to a multiple of 0x100: E0 + 57 + 09 + 00 is 0x140, so the checksum
// is 0x100 - 0x40 = 0xC0.
const Bytes kReply = {0xE0, 0x57, 0x09, 0x00, 0xC0};

// Gives null after reporting a failure, so callers assert the result before they use it.
kvcom::com_ptr<IDnvPortControl2> makePort() {
    CLSID clsid{};
    kvcom::com_ptr<IDnvPortControl2> port;
    EXPECT_HRESULT_SUCCEEDED(CLSIDFromProgID(L"DnvPax1Comm.DnvPortControl", &clsid));
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IDnvPortControl2, port.put_void()));
    return port;
}

class PortControlSerial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        m_port = makePort();
        ASSERT_TRUE(m_port);
        // The log is subscribed before any Connect, so no event can be missed. It is a member
        // handed out by pointer, so TearDown has to unsubscribe it before the fixture is
        // destroyed.
        ASSERT_HRESULT_SUCCEEDED(kvcom::advise(m_port.get(), DIID__IDnvPortControlEvents,
                                               static_cast<IDispatch*>(&m_log), &m_cookie));
        ASSERT_TRUE(m_peer.startSerial(kPeerPort));
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp stopped at a failed assertion, so the port may be
        // null. The last reference has to go before CoUninitialize, after which the object may no
        // longer be called.
        if (m_port) {
            EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect());
            kvcom::unadvise(m_port.get(), DIID__IDnvPortControlEvents, &m_cookie);
            m_port.reset();
        }
        CoUninitialize();
    }
    HRESULT send(const Bytes& bytes, bool response) {
        VARIANT v = pax1test::ByteArray(bytes);
        const HRESULT hr = m_port->SendMessage(v, response ? VARIANT_TRUE : VARIANT_FALSE);
        VariantClear(&v);
        return hr;
    }
    // The serial control's events come through this thread's messages.
    bool pumpForEvents(std::size_t n, int ms = 10000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_log.events().size() < n) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            MSG msg;
            // Empties the queue before waiting, because the wait below wakes only for new input
            // and not for messages already seen. Its 10 ms limit brings the loop back to the
            // deadline.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

    kvcom::com_ptr<IDnvPortControl2> m_port;
    PortEventLog m_log;
    DWORD m_cookie = 0;
    testersim::Pax1Peer m_peer;
};

} // namespace

TEST_F(PortControlSerial, RepliesAreReadOnlyOnceARequestAsksForThem) {
    ASSERT_HRESULT_SUCCEEDED(m_port->Connect(kLinePort, 9600));
    ASSERT_TRUE(m_peer.send(kReply));
    // The receive notification is off after Connect: the reply waits unread
    // (a bounded look, since what is checked is that nothing comes).
    EXPECT_FALSE(pumpForEvents(1, 500));
    const Bytes request = pax1Message(0xE0, {0x01});
    ASSERT_HRESULT_SUCCEEDED(send(request, true));
    ASSERT_TRUE(m_peer.waitForMessages(1, 10s));
    EXPECT_EQ(m_peer.messages()[0], request);
    ASSERT_TRUE(pumpForEvents(1)) << "the notification is on after a request with response";
    const PortEvent e = m_log.events()[0];
    EXPECT_EQ(e.id, 1);
    EXPECT_EQ(e.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(e.bytes, kReply);
}

TEST_F(PortControlSerial, ABadChecksumIsReportedAndTheNextReplyArrivesWhole) {
    ASSERT_HRESULT_SUCCEEDED(m_port->Connect(kLinePort, 9600));
    ASSERT_HRESULT_SUCCEEDED(send(pax1Message(0xE0, {0x01}), true));
    ASSERT_TRUE(m_peer.waitForMessages(1, 10s));
    // One above the right checksum 0xC0, so the frame's sum ends in 01 instead of 00.
    ASSERT_TRUE(m_peer.send({0xE0, 0x57, 0x09, 0x00, 0xC1}));
    ASSERT_TRUE(pumpForEvents(1));
    // Event 2 carries an error code as VT_I4, while event 1 carries the reply's bytes as an array.
    EXPECT_EQ(m_log.events()[0].id, 2);
    EXPECT_EQ(m_log.events()[0].vt, VT_I4);
    EXPECT_EQ(static_cast<HRESULT>(m_log.events()[0].hr), kBadChecksum);
    // Split over two writes of the peer, then whole.
    ASSERT_HRESULT_SUCCEEDED(send(pax1Message(0xE0, {0x02}), true));
    // The peer's count is cumulative as well: 2 means this second request.
    ASSERT_TRUE(m_peer.waitForMessages(2, 10s));
    ASSERT_TRUE(m_peer.sendSplit(kReply, 2, 100ms));
    ASSERT_TRUE(pumpForEvents(2));
    EXPECT_EQ(m_log.events()[1].id, 1);
    EXPECT_EQ(m_log.events()[1].bytes, kReply);
}

TEST_F(PortControlSerial, APortHeldElsewhereIsRefusedWithItsText) {
    ASSERT_HRESULT_SUCCEEDED(m_port->Connect(kLinePort, 9600));
    kvcom::com_ptr<IDnvPortControl2> second = makePort();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Connect(kLinePort, 9600), kPortInvalid);
    // Read straight after the failure, because error information is kept per thread and a later
    // COM call may replace it.
    EXPECT_EQ(kvtest::ErrorDescription(),
              L"COM port is invalid or in use by another PC application.");
    EXPECT_HRESULT_SUCCEEDED(second->Disconnect());
    EXPECT_HRESULT_SUCCEEDED(second->Disconnect()) << "twice: no control left";
    ASSERT_HRESULT_SUCCEEDED(m_port->Disconnect());
    EXPECT_HRESULT_SUCCEEDED(m_port->Disconnect()) << "twice";
    EXPECT_HRESULT_SUCCEEDED(m_port->Connect(kLinePort, 9600)) << "afresh after Disconnect";
}

TEST_F(PortControlSerial, ADisconnectInsideTheIncomingMessageLeavesTheLineClosed) {
    ASSERT_HRESULT_SUCCEEDED(m_port->Connect(kLinePort, 9600));
    IDnvPortControl2* port = m_port.get();
    // Starts as a failure, so a handler that never ran cannot pass for a successful Disconnect.
    HRESULT inside = E_FAIL;
    // Runs while the control is still firing its event, inside the message dispatch of
    // pumpForEvents, so Disconnect re-enters the object from its own callback.
    m_log.onEvent = [port, &inside](const PortEvent&) { inside = port->Disconnect(); };
    ASSERT_HRESULT_SUCCEEDED(send(pax1Message(0xE0, {0x01}), true));
    ASSERT_TRUE(m_peer.waitForMessages(1, 10s));
    ASSERT_TRUE(m_peer.send(kReply));
    ASSERT_TRUE(pumpForEvents(1));
    // The handler refers to a local variable and must not outlive this body; TearDown still uses
    // the log.
    m_log.onEvent = nullptr;
    EXPECT_HRESULT_SUCCEEDED(inside);
    // The port is free again: another control opens it.
    kvcom::com_ptr<IDnvPortControl2> second = makePort();
    ASSERT_TRUE(second);
    EXPECT_HRESULT_SUCCEEDED(second->Connect(kLinePort, 9600));
    EXPECT_HRESULT_SUCCEEDED(second->Disconnect());
}
