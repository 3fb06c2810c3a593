// Events of the registered test object reach advised dispatch sinks with the
// type library's dispids, in advise order, from the caller's thread and from a
// worker thread, and survive sinks that unadvise during a fire.
#include "EventSink.h"
#include "kvcom/ComPtr.h"

#include "TestSupport.h"

#include <ocidl.h>
#include <olectl.h>

#include <utility>

namespace {

using kvcom::com_ptr;
using kvcomtest::EventCall;
using kvcomtest::EventSink;
using kvcomtest::Hr;

// Release returns the count that remains, so a matched AddRef and Release reads it without
// changing it.
template <class T> ULONG refCount(T* p) {
    p->AddRef();
    return p->Release();
}

// All sinks of a test write to the one log, and their ids tell the entries apart. The log
// therefore shows the order of calls across sinks as well as within each.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_object.create_instance(CLSID_TestObject)});
        auto container = m_object.query<IConnectionPointContainer>();
        ASSERT_TRUE(container);
        ASSERT_EQ(Hr{S_OK},
                  Hr{container->FindConnectionPoint(DIID__ITestObjectEvents, m_point.put())});
    }

    // Sets id and log before Advise, because from then on an event may arrive. The test gets one
    // reference back and the connection point holds another, so the sink stays advised even if the
    // test drops its own.
    com_ptr<EventSink> advise(int id, DWORD* cookie) {
        com_ptr<EventSink> sink;
        EXPECT_EQ(Hr{S_OK}, Hr{EventSink::Create(sink)});
        sink->id = id;
        sink->log = &m_log;
        EXPECT_EQ(Hr{S_OK}, Hr{m_point->Advise(sink->identity(), cookie)});
        return sink;
    }

    // Keeps the order of the log: the result lists which sinks received one particular event, in
    // the order of delivery.
    static std::vector<int> sinksOf(const std::vector<EventCall>& calls, DISPID id) {
        std::vector<int> out;
        for (const EventCall& c : calls)
            if (c.id == id)
                out.push_back(c.sink);
        return out;
    }

    kvcomtest::ComScope m_com;
    com_ptr<ITestObject> m_object;
    com_ptr<IConnectionPoint> m_point;
    kvcomtest::EventLog m_log;
};

TEST_F(EventsTest, FiresEachEventToEverySinkInAdviseOrderOnTheCallersThread) {
    DWORD c1, c2, c3;
    auto s1 = advise(1, &c1), s2 = advise(2, &c2), s3 = advise(3, &c3);
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->FireTick(2)});

    std::vector<EventCall> calls = m_log.take();
    // Two ticks and one closing event, each to three sinks: 2 * 3 + 3 = 9. The exact count also
    // keeps expected[i] in range below.
    ASSERT_EQ(9u, calls.size());
    // Arguments are written as type and value: 3 is VT_I4, 8 is VT_BSTR and 11 is VT_BOOL. The
    // rows show that an event reaches all three sinks before the next one starts.
    const struct {
        int sink;
        DISPID id;
        std::vector<std::wstring> args;
    } expected[] = {
        {1, 1, {L"3:0", L"8:tick 0"}},
        {2, 1, {L"3:0", L"8:tick 0"}},
        {3, 1, {L"3:0", L"8:tick 0"}},
        {1, 1, {L"3:1", L"8:tick 1"}},
        {2, 1, {L"3:1", L"8:tick 1"}},
        {3, 1, {L"3:1", L"8:tick 1"}},
        {1, 2, {L"11:1"}},
        {2, 2, {L"11:1"}},
        {3, 2, {L"11:1"}},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(expected[i].sink, calls[i].sink) << i;
        EXPECT_EQ(expected[i].id, calls[i].id) << i;
        EXPECT_EQ(expected[i].args, calls[i].args) << i;
        EXPECT_EQ(GetCurrentThreadId(), calls[i].thread) << i;
        EXPECT_TRUE(calls[i].protocolOk) << i;
    }
}

TEST_F(EventsTest, FiresFromTheComponentsWorkerThread) {
    DWORD c1, c2;
    auto s1 = advise(1, &c1), s2 = advise(2, &c2);
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->FireFromWorker(3)});
    // The log is read as soon as FireFromWorker returns, so the calls must be finished by then.
    // Three ticks and the closing event to two sinks make 3 * 2 + 2 = 8.
    std::vector<EventCall> calls = m_log.take();
    ASSERT_EQ(8u, calls.size());
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2, 1, 2}), sinksOf(calls, 1));
    EXPECT_EQ((std::vector<int>{1, 2}), sinksOf(calls, 2));
    for (const EventCall& c : calls) {
        // The sinks run directly on the worker and not on the test's apartment thread, and the
        // check below shows that one worker makes all the calls.
        EXPECT_NE(GetCurrentThreadId(), c.thread);
        EXPECT_EQ(calls[0].thread, c.thread);
        EXPECT_TRUE(c.protocolOk);
    }
}

TEST_F(EventsTest, SinksUnadvisingDuringAFireLoseNoOtherSinksEvents) {
    DWORD c1, c2, c3;
    auto s1 = advise(1, &c1), s2 = advise(2, &c2), s3 = advise(3, &c3);
    // The callbacks below capture a plain pointer, kept valid by m_point. A counted pointer would
    // let the connection point and its sinks hold references to each other.
    IConnectionPoint* point = m_point.get();
    // Sink 1 leaves at its first call; sink 2 removes sink 3 at its first call.
    s1->onCall = [point, c1, done = false](EventSink&, DISPID) mutable {
        // The exchange returns the old flag while setting it, so Unadvise runs at the first call
        // alone; a second try would fail with CONNECT_E_NOCONNECTION.
        if (!std::exchange(done, true)) {
            EXPECT_EQ(Hr{S_OK}, Hr{point->Unadvise(c1)});
        }
    };
    s2->onCall = [point, c3, done = false](EventSink&, DISPID) mutable {
        if (!std::exchange(done, true)) {
            EXPECT_EQ(Hr{S_OK}, Hr{point->Unadvise(c3)});
        }
    };
    s1.reset(); // the point's reference alone keeps sink 1 alive into its unadvise
    // Tick 0 reaches 1, which leaves, then 2, which removes 3, and then 3 itself. Ticks 1 and 2
    // reach sink 2 alone, which gives 1, 2, 3, 2, 2.
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->FireTick(3)});
    std::vector<EventCall> calls = m_log.take();
    // The fire in progress still reaches sink 3 (it was advised when it began).
    EXPECT_EQ((std::vector<int>{1, 2, 3, 2, 2}), sinksOf(calls, 1));
    // The closing event starts after both removals, so it goes to the remaining sink.
    EXPECT_EQ((std::vector<int>{2}), sinksOf(calls, 2));

    ASSERT_EQ(Hr{S_OK}, Hr{m_object->FireTick(1)});
    calls = m_log.take();
    EXPECT_EQ((std::vector<int>{2}), sinksOf(calls, 1));
    // Sink 1 already used up this cookie from inside its callback, so it no longer names a
    // connection.
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION}, Hr{m_point->Unadvise(c1)});
    EXPECT_EQ(Hr{S_OK}, Hr{m_point->Unadvise(c2)});
}

TEST_F(EventsTest, AdviseHoldsTheSinkAndUnadviseOrTheObjectsEndReleasesIt) {
    DWORD cookie = 0;
    auto sink = advise(1, &cookie);
    EXPECT_NE(0u, cookie);
    // One reference is held by the test and one by the connection point; after Unadvise the test's
    // own is left.
    EXPECT_EQ(2u, refCount(sink.get()));
    ASSERT_EQ(Hr{S_OK}, Hr{m_point->Unadvise(cookie)});
    EXPECT_EQ(1u, refCount(sink.get()));

    DWORD again = 0;
    auto same = advise(2, &again);
    EXPECT_NE(cookie, again) << "cookies are not reused";
    // Gives up both of the fixture's pointers without calling Unadvise, so the last count shows
    // the object letting go of a sink that was still connected.
    m_point.reset();
    m_object.reset();
    EXPECT_EQ(1u, refCount(same.get())) << "the object's end releases its sinks";
}

TEST_F(EventsTest, ConnectionPointRefusals) {
    com_ptr<EventSink> deaf;
    ASSERT_EQ(Hr{S_OK}, Hr{EventSink::Create(deaf)});
    deaf->answersEvents = false;
    // A value other than zero, to show that a refused Advise resets the cookie to 0.
    DWORD cookie = 77;
    EXPECT_EQ(Hr{CONNECT_E_CANNOTCONNECT}, Hr{m_point->Advise(deaf->identity(), &cookie)});
    EXPECT_EQ(0u, cookie);
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_point->Advise(nullptr, &cookie)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_point->Advise(deaf->identity(), nullptr)});
    // Nothing is connected in this test, so both cookies are unknown; 0 is also what a failed
    // Advise hands back.
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION}, Hr{m_point->Unadvise(0)});
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION}, Hr{m_point->Unadvise(12345)});

    auto container = m_object.query<IConnectionPointContainer>();
    IConnectionPoint* none = reinterpret_cast<IConnectionPoint*>(0x1);
    // The numeric value of CONNECT_E_NOCONNECTION, here meaning that the container has no point
    // for this interface. The marker in none must have become null.
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040200)},
              Hr{container->FindConnectionPoint(IID_IPropertyNotifySink, &none)});
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(Hr{E_POINTER}, Hr{container->FindConnectionPoint(DIID__ITestObjectEvents, nullptr)});
}

TEST_F(EventsTest, PointAndConnectionsAreEnumerable) {
    IID iid = IID_NULL;
    ASSERT_EQ(Hr{S_OK}, Hr{m_point->GetConnectionInterface(&iid)});
    EXPECT_TRUE(IsEqualIID(DIID__ITestObjectEvents, iid));
    com_ptr<IConnectionPointContainer> owner;
    ASSERT_EQ(Hr{S_OK}, Hr{m_point->GetConnectionPointContainer(owner.put())});
    // Compares COM identity, since the container and ITestObject pointers of one object may differ
    // in address.
    EXPECT_TRUE(kvcom::same_object(owner.get(), m_object.get()));

    com_ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(Hr{S_OK}, Hr{owner->EnumConnectionPoints(points.put())});
    IConnectionPoint* got[3] = {};
    ULONG fetched = 0;
    // Asks for one more than there are: Next fills two entries and reports S_FALSE for the
    // shortfall.
    EXPECT_EQ(Hr{S_FALSE}, Hr{points->Next(3, got, &fetched)});
    ASSERT_EQ(2u, fetched);
    EXPECT_EQ(m_point.get(), got[0]) << "points in declared order";
    ASSERT_EQ(Hr{S_OK}, Hr{got[1]->GetConnectionInterface(&iid)});
    EXPECT_TRUE(IsEqualIID(DIID_IVerticalToolbarEvents, iid));
    // Next adds a reference to each pointer it returns, and the raw array does not release them by
    // itself.
    got[0]->Release();
    got[1]->Release();

    DWORD c1, c2, c3;
    auto s1 = advise(1, &c1), s2 = advise(2, &c2), s3 = advise(3, &c3);
    // Removing the middle sink shows that the enumeration skips it and keeps the others in advise
    // order, c1 before c3.
    m_point->Unadvise(c2);
    com_ptr<IEnumConnections> connections;
    ASSERT_EQ(Hr{S_OK}, Hr{m_point->EnumConnections(connections.put())});
    CONNECTDATA data[3] = {};
    EXPECT_EQ(Hr{S_FALSE}, Hr{connections->Next(3, data, &fetched)});
    ASSERT_EQ(2u, fetched);
    EXPECT_EQ(c1, data[0].dwCookie);
    EXPECT_EQ(c3, data[1].dwCookie);
    EXPECT_TRUE(kvcom::same_object(data[0].pUnk, s1->identity()));
    EXPECT_TRUE(kvcom::same_object(data[1].pUnk, s3->identity()));
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
    EXPECT_EQ(Hr{S_OK}, Hr{connections->Reset()});
    // Reset went back to the first of two connections, so skipping five runs past the end.
    EXPECT_EQ(Hr{S_FALSE}, Hr{connections->Skip(5)});
}

} // namespace
