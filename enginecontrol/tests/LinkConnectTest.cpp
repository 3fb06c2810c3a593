// Connecting and closing: the transport's settings and host text, a refused
// connection, and a close while the connection is still being made.
#include "LinkFixture.h"

#include <winsock2.h>

#include "AnalyzerLink.h"

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

TEST(AnalyzerHost, EachOctetGoesAsThreeDigitsFirstOctetFirst) {
    EXPECT_EQ(L"192.168.001.010", AnalyzerHostText(0xC0A8010A));
    EXPECT_EQ(L"127.000.000.001", AnalyzerHostText(0x7F000001));
    EXPECT_EQ(L"255.255.255.255", AnalyzerHostText(0xFFFFFFFF));
    EXPECT_EQ(L"000.000.000.000", AnalyzerHostText(0));
}

TEST_F(LinkTest, TheIoThreadRunsAtTheHighestPriorityWithAHiddenWindowHello) {
    wchar_t title[32] = {};
    GetWindowTextW(thread->Window(), title, 32);
    EXPECT_STREQ(L"Hello", title);
    EXPECT_FALSE(IsWindowVisible(thread->Window()));
    EXPECT_EQ(thread->ThreadId(), GetWindowThreadProcessId(thread->Window(), nullptr));
    kvcom::unique_handle t(OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread->ThreadId()));
    ASSERT_TRUE(t);
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(t.get()));
    // Closing ends its loop within the bound and takes the window with it.
    EXPECT_TRUE(thread->Close(2000));
    EXPECT_EQ(nullptr, thread->Window());
    thread.reset();
}

TEST_F(LinkTest, ConnectsToTheAnalyzerOnPort5004AtTheAddressGiven) {
    startAnalyzer();
    connect();
    EXPECT_EQ(1, peer->connections());
    // A second connect while open answers at once.
    post(LM_CONNECT, 0, static_cast<LPARAM>(address));
    ASSERT_TRUE(waitFor(CM_CONNECT_RESULT, 2));
    EXPECT_EQ(S_OK, static_cast<HRESULT>(control.of(CM_CONNECT_RESULT)[1].l));
    EXPECT_EQ(1, peer->connections());
    post(LM_CLOSE);
    ASSERT_TRUE(waitFor(CM_CLOSED));
    EXPECT_TRUE(peer->waitForPeerClose(std::chrono::seconds(5)));
    // And again after the close.
    connect();
    EXPECT_EQ(2, peer->connections());
}

TEST_F(LinkTest, ARefusedConnectionGivesTheTransportsFailure) {
    // Nobody listens on this address.
    post(LM_CONNECT, 0, static_cast<LPARAM>(address));
    ASSERT_TRUE(waitFor(CM_CONNECT_RESULT, 1, 15000));
    const HRESULT hr = static_cast<HRESULT>(control.of(CM_CONNECT_RESULT)[0].l);
    EXPECT_EQ(HRESULT_FROM_WIN32(WSAECONNREFUSED), hr) << std::hex << hr;
    EXPECT_TRUE(control.of(CM_CLOSED).empty());
    // The link is closed: requests report that they could not go out.
    post(LM_FILE_LIST);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    EXPECT_EQ(kListFailed, control.of(CM_FILE_LIST)[0].l);
}

TEST_F(LinkTest, ACloseDuringASlowConnectCancelsItWithEAbortThenClosed) {
    startAnalyzer(/*neverAccept=*/true);
    post(LM_CONNECT, 0, static_cast<LPARAM>(address));
    post(LM_CLOSE);
    ASSERT_TRUE(waitFor(CM_CLOSED, 1, 4000)); // well before the transport's 5 s
    const auto all = control.all();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(CM_CONNECT_RESULT, all[0].msg);
    EXPECT_EQ(E_ABORT, static_cast<HRESULT>(all[0].l));
    EXPECT_EQ(CM_CLOSED, all[1].msg);
}

} // namespace
