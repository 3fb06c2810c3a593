// The layer's connection points, enumerators, client helpers and class-object
// registration inside one binary: vtable sinks, empty containers, _NewEnum
// copies, advise helpers, ANSI conversion and recursive locks.
#include "kvcom/Advise.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/CriticalSection.h"
#include "kvcom/Enumerator.h"
#include "kvcom/TextConversion.h"
#include "kvcom/Variant.h"

#include "TestSupport.h"

#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Runs connection points, enumerators, text conversion, locks and class registration against small
// objects built into this binary. Source fires property changes, NotifySink records them in a log
// owned by the test, and EmptySource is a container with no points at all. InprocTest keeps a COM
// scope open around the tests that create objects; the conversion and lock tests do without it.
// refCount reports the count as it was before the call by taking a reference and dropping it
// again.
template <class T> ULONG refCount(T* p) {
    p->AddRef();
    return p->Release();
}

class Source
    : public kvcom::ComObject<Source, kvcom::ConnectionPointContainer<IID_IPropertyNotifySink>> {
public:
    // Index 0 is the only entry in Source's list. The interface named for forEachSink has to match
    // the IID at that index, because the sinks are called through it.
    void changed(DISPID id) {
        point(0).forEachSink<IPropertyNotifySink>(
            [id](IPropertyNotifySink* s) { s->OnChanged(id); });
    }
};

class EmptySource : public kvcom::ComObject<EmptySource, kvcom::ConnectionPointContainer<>> {};

class NotifySink : public kvcom::ComObject<NotifySink, IPropertyNotifySink> {
public:
    int id = 0;
    // Borrowed from the test and used by OnChanged without a check, so it must be set before the
    // first notification and outlive the last.
    std::vector<std::pair<int, DISPID>>* log = nullptr;
    ULONG refsSeen = 0;
    STDMETHODIMP OnChanged(DISPID dispid) override {
        // Measured inside the call, so it includes whatever reference the firing code holds at
        // that moment.
        refsSeen = refCount(this);
        log->emplace_back(id, dispid);
        return S_OK;
    }
    STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }
};

class InprocTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without COM.
    void SetUp() override { ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()}); }
    // As a fixture member it outlives the local holders of a test body, so their interfaces are
    // released while the scope is still open.
    kvcomtest::ComScope m_com;
};

TEST_F(InprocTest, VtableSinksAreCalledInConnectionOrderHoldingAReference) {
    com_ptr<Source> source;
    ASSERT_EQ(Hr{S_OK}, Hr{Source::Create(source)});
    std::vector<std::pair<int, DISPID>> log;
    com_ptr<NotifySink> a, b;
    ASSERT_EQ(Hr{S_OK}, Hr{NotifySink::Create(a)});
    ASSERT_EQ(Hr{S_OK}, Hr{NotifySink::Create(b)});
    a->id = 1;
    b->id = 2;
    // Both sinks write to one log, which makes the order between them visible.
    a->log = b->log = &log;
    DWORD ca = 0, cb = 0;
    // b is connected before a, although a was created first and has the lower id. The expected
    // order 2, 1 can therefore only come from the order of connection.
    ASSERT_EQ(Hr{S_OK},
              Hr{kvcom::advise(source->identity(), IID_IPropertyNotifySink, b->identity(), &cb)});
    ASSERT_EQ(Hr{S_OK},
              Hr{kvcom::advise(source->identity(), IID_IPropertyNotifySink, a->identity(), &ca)});
    source->changed(-501);
    EXPECT_EQ((std::vector<std::pair<int, DISPID>>{{2, -501}, {1, -501}}), log);
    EXPECT_EQ(3u, a->refsSeen) << "ours, the point's and the one held around the call";

    // unadvise takes the cookie by address and sets it to 0 on success, so the repeated call below
    // finds no connection instead of removing one twice.
    EXPECT_EQ(Hr{S_OK}, Hr{kvcom::unadvise(source->identity(), IID_IPropertyNotifySink, &cb)});
    EXPECT_EQ(0u, cb);
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION},
              Hr{kvcom::unadvise(source->identity(), IID_IPropertyNotifySink, &cb)});
    log.clear();
    source->changed(7);
    EXPECT_EQ((std::vector<std::pair<int, DISPID>>{{1, 7}}), log);
    EXPECT_EQ(Hr{S_OK}, Hr{kvcom::unadvise(source->identity(), IID_IPropertyNotifySink, &ca)});
    // With both connections gone, only the test's own reference remains.
    EXPECT_EQ(1u, refCount(a.get()));
}

TEST_F(InprocTest, FiringFromManyThreadsWhileSinksComeAndGoIsSafe) {
    com_ptr<Source> source;
    ASSERT_EQ(Hr{S_OK}, Hr{Source::Create(source)});
    // The threads use this pointer without a reference of their own, so source must stay held
    // until they have been joined.
    Source* raw = source.get();
    std::vector<std::thread> firers;
    std::atomic<bool> stop{false};
    // Advise, unadvise and fire interleave: no call may reach a released sink.
    class Quiet : public kvcom::ComObject<Quiet, IPropertyNotifySink> {
    public:
        STDMETHODIMP OnChanged(DISPID) override { return S_OK; }
        STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }
    };
    for (int t = 0; t < 3; ++t)
        firers.emplace_back([raw, &stop] {
            while (!stop)
                raw->changed(1);
        });
    for (int i = 0; i < 300; ++i) {
        // q is released at the end of each round, right after unadvise, while a thread may still
        // be inside its OnChanged. Only the reference held around the call keeps the sink alive
        // then.
        com_ptr<Quiet> q;
        ASSERT_EQ(Hr{S_OK}, Hr{Quiet::Create(q)});
        DWORD cookie = 0;
        ASSERT_EQ(Hr{S_OK}, Hr{kvcom::advise(raw->identity(), IID_IPropertyNotifySink,
                                             q->identity(), &cookie)});
        ASSERT_EQ(Hr{S_OK}, Hr{kvcom::unadvise(raw->identity(), IID_IPropertyNotifySink, &cookie)});
    }
    // Must come before the joins, since the firing loops end only when they see it.
    stop = true;
    for (std::thread& t : firers)
        t.join();
    // Each round paired one advise with one unadvise, so no sink may be left behind.
    EXPECT_EQ(0u, raw->point(0).sinkCount());
}

TEST_F(InprocTest, AContainerWithoutPointsAnswersNoConnection) {
    com_ptr<EmptySource> empty;
    ASSERT_EQ(Hr{S_OK}, Hr{EmptySource::Create(empty)});
    auto container = empty.query<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    com_ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(Hr{S_OK}, Hr{container->EnumConnectionPoints(points.put())});
    IConnectionPoint* p = nullptr;
    // Starts at 9, as cookie below starts at 5, so that the zeroes expected later must have been
    // written by the calls.
    ULONG fetched = 9;
    EXPECT_EQ(Hr{S_FALSE}, Hr{points->Next(1, &p, &fetched)});
    EXPECT_EQ(0u, fetched);
    com_ptr<IConnectionPoint> none;
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION},
              Hr{container->FindConnectionPoint(IID_IPropertyNotifySink, none.put())});
    DWORD cookie = 5;
    com_ptr<NotifySink> sink;
    NotifySink::Create(sink);
    EXPECT_EQ(
        Hr{CONNECT_E_NOCONNECTION},
        Hr{kvcom::advise(empty->identity(), IID_IPropertyNotifySink, sink->identity(), &cookie)});
    EXPECT_EQ(0u, cookie);
    // The sink offers no IConnectionPointContainer, so the failure is E_NOINTERFACE and differs
    // from a container that lacks the wanted point. The cookie is cleared either way.
    EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{kvcom::advise(sink->identity(), IID_IPropertyNotifySink,
                                                  sink->identity(), &cookie)})
        << "an object without a container";
    EXPECT_EQ(0u, cookie);
}

TEST_F(InprocTest, NewEnumHandsOutDeepCopies) {
    kvcom::Variant one = kvcom::Variant::from_i4(1);
    kvcom::Variant text = kvcom::Variant::from_text(L"bay");
    com_ptr<IUnknown> unknown;
    // The braces copy only the VARIANT structs, so the string pointer is still shared with text;
    // the enumerator has to duplicate the string itself.
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::makeVariantEnumerator({*one.get(), *text.get()}, unknown.put())});
    text.reset(); // the enumerator holds its own copies
    auto e = unknown.query<IEnumVARIANT>();
    ASSERT_TRUE(e);
    VARIANT got[3];
    ULONG fetched = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{e->Next(1, got, &fetched)});
    EXPECT_EQ(VT_I4, got[0].vt);
    com_ptr<IEnumVARIANT> clone;
    ASSERT_EQ(Hr{S_OK}, Hr{e->Clone(clone.put())});
    // One of the two elements was taken before cloning, so a request for 3 yields just the string:
    // fetched is 1 and the result is S_FALSE.
    EXPECT_EQ(Hr{S_FALSE}, Hr{clone->Next(3, got, &fetched)}) << "a clone keeps the position";
    ASSERT_EQ(1u, fetched);
    ASSERT_EQ(VT_BSTR, got[0].vt);
    EXPECT_STREQ(L"bay", got[0].bstrVal);
    // Next hands ownership of the string to the caller. The integer fetched earlier needed no
    // clearing before its slot was reused.
    VariantClear(&got[0]);
    // The fetched count may be left out only when a single element is requested; otherwise the
    // caller could not tell how many slots were filled.
    EXPECT_EQ(Hr{E_POINTER}, Hr{e->Next(2, got, nullptr)});
    EXPECT_EQ(Hr{S_OK}, Hr{e->Reset()});
    // Reset returns to the first of two elements, so skipping 3 runs past the end.
    EXPECT_EQ(Hr{S_FALSE}, Hr{e->Skip(3)});
}

TEST(TextConversion, RoundTripsThroughTheAnsiCodePage) {
    EXPECT_EQ(L"Bay 3", kvcom::toWide("Bay 3"));
    EXPECT_EQ("Bay 3", kvcom::toAnsi(L"Bay 3"));
    EXPECT_EQ(L"", kvcom::toWide(""));
    // The explicit length of 3 makes the NUL an ordinary character, so the conversion must not
    // stop at it.
    EXPECT_EQ(std::string("a\0b", 3), kvcom::toAnsi(std::wstring_view(L"a\0b", 3)));
}

TEST(CriticalSection, TheOwningThreadMayTakeItAgain) {
    kvcom::CriticalSection cs;
    kvcom::CriticalSectionLock outer(cs);
    {
        kvcom::CriticalSectionLock inner(cs);
        // The third acquisition by this thread, after outer and inner. Each one needs its own
        // release, hence the unlock that follows.
        EXPECT_TRUE(cs.try_lock());
        cs.unlock();
    }
    bool otherGotIt = true;
    // outer still holds the section here, so another thread must be refused. try_lock returns at
    // once, where a blocking lock would leave join() waiting forever.
    std::thread other([&] {
        otherGotIt = cs.try_lock();
        if (otherGotIt)
            cs.unlock();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
}

// {135e8527-da31-4be7-b39c-2709f5247c68}: a class only this program offers.
const CLSID kProgramClass = {
    0x135e8527, 0xda31, 0x4be7, {0xb3, 0x9c, 0x27, 0x09, 0xf5, 0x24, 0x7c, 0x68}};

TEST_F(InprocTest, ProgramClassObjectsRegisterAndRevoke) {
    const kvcom::ClassEntry classes[] = {kvcom::classEntry<Source>(kProgramClass)};
    const kvcom::ModuleDefinition def{classes};
    // Registration makes the class known to COM for this process only, which is enough for
    // create_instance to find it by CLSID.
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Module::registerClassObjects(def, CLSCTX_INPROC_SERVER,
                                                               REGCLS_MULTIPLEUSE)});
    com_ptr<IConnectionPointContainer> made;
    EXPECT_EQ(Hr{S_OK}, Hr{made.create_instance(kProgramClass)});
    made.reset();
    kvcom::Module::revokeClassObjects();
    // The same call that succeeded above now fails, so the class was reachable through the
    // registration alone.
    EXPECT_EQ(Hr{REGDB_E_CLASSNOTREG}, Hr{made.create_instance(kProgramClass)});

    const kvcom::ModuleDefinition empty{};
    EXPECT_EQ(Hr{S_OK}, Hr{kvcom::Module::registerClassObjects(empty, CLSCTX_LOCAL_SERVER,
                                                               REGCLS_MULTIPLEUSE)})
        << "an empty class table registers nothing";
    kvcom::Module::revokeClassObjects();
}

} // namespace
