// Dispatch event sinks against a source firing the test control's event
// interface: typed and by-reference arguments, cookies, unadvise during fire.
#include "kvatlwin/EventSink.h"

#include "FakeSource.h"
#include "kvatltestctl.h"

#include <gtest/gtest.h>

#include <comutil.h>
#include <olectl.h>

#include <atomic>
#include <string>
#include <thread>

using namespace kvatl;
using namespace kvtest;

namespace {

std::wstring WindowsPath(const char* unix) {
    std::wstring w = L"Z:";
    for (const char* p = unix; *p; ++p)
        w += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return w;
}

class EventSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadTypeLibEx(WindowsPath(KVATLTESTCTL_TLB).c_str(), REGKIND_NONE, &library),
                  S_OK);
    }
    void TearDown() override {
        if (library)
            library->Release();
    }
    ITypeLib* library = nullptr;
    FakeSource source{DIID__ITestCtlEvents};
};

struct TypedSeen {
    short s = 0;
    long l = 0;
    double d = 0;
    VARIANT_BOOL b = 0;
    bool asBool = false;
    std::wstring text;
    TestShade shade = SHADE_LIGHT;
    int calls = 0;
};

TEST_F(EventSinkTest, TypeLibrarySinkConvertsArgumentsByTheirDeclaredTypes) {
    TypedSeen seen;
    DispEventSink sink(7, DIID__ITestCtlEvents, library);
    sink.On(1, [&](short s, long l, double d, VARIANT_BOOL b, BSTR text, TestShade shade) {
        seen.s = s;
        seen.l = l;
        seen.d = d;
        seen.b = b;
        seen.text = text ? text : L"";
        seen.shade = shade;
        ++seen.calls;
    });
    ASSERT_EQ(sink.Advise(source.unk()), S_OK);

    _bstr_t hello(L"hello");
    // Exact types, and a source's VT_BOOL of 1 (normalised to VARIANT_TRUE).
    EXPECT_EQ(source.Fire(1, {I2(-5), I4(70000), R8(2.5), Bool(1), Str(hello), I4(SHADE_DEEP)}),
              S_OK);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.s, -5);
    EXPECT_EQ(seen.l, 70000);
    EXPECT_DOUBLE_EQ(seen.d, 2.5);
    EXPECT_EQ(seen.b, VARIANT_TRUE);
    EXPECT_EQ(seen.text, L"hello");
    EXPECT_EQ(seen.shade, SHADE_DEEP);

    // Other types are coerced to what the library declares.
    _bstr_t number(L"4.25");
    EXPECT_EQ(source.Fire(1, {I4(12), I2(3), Str(number), I4(0), Str(hello), I2(SHADE_DARK)}),
              S_OK);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.s, 12);
    EXPECT_EQ(seen.l, 3);
    EXPECT_DOUBLE_EQ(seen.d, 4.25);
    EXPECT_EQ(seen.b, VARIANT_FALSE);
    EXPECT_EQ(seen.shade, SHADE_DARK);
    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
}

TEST_F(EventSinkTest, ByReferenceArgumentsAreWrittenBackToTheSource) {
    DispEventSink sink(1, DIID__ITestCtlEvents, library);
    sink.On(2, [](long* value, BSTR* text, VARIANT* any, VARIANT_BOOL* cancel) {
        *value *= 2;
        SysFreeString(*text);
        *text = SysAllocString(L"written");
        VariantClear(any);
        any->vt = VT_R8;
        any->dblVal = 1.5;
        *cancel = VARIANT_TRUE;
    });
    ASSERT_EQ(sink.Advise(source.unk()), S_OK);

    LONG value = 21;
    BSTR text = SysAllocString(L"original");
    VARIANT any = I4(9);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[4] = {Var(VT_BYREF | VT_I4), Var(VT_BYREF | VT_BSTR), Var(VT_BYREF | VT_VARIANT),
                       Var(VT_BYREF | VT_BOOL)};
    args[0].plVal = &value;
    args[1].pbstrVal = &text;
    args[2].pvarVal = &any;
    args[3].pboolVal = &cancel;
    EXPECT_EQ(source.Fire(2, {args[0], args[1], args[2], args[3]}), S_OK);
    EXPECT_EQ(value, 42);
    EXPECT_STREQ(text, L"written");
    EXPECT_EQ(any.vt, VT_R8);
    EXPECT_DOUBLE_EQ(any.dblVal, 1.5);
    EXPECT_EQ(cancel, VARIANT_TRUE);
    SysFreeString(text);
    VariantClear(&any);
    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
}

TEST_F(EventSinkTest, UnknownEventsAreIgnoredAndBadArgumentsRefused) {
    int calls = 0;
    DispEventSink sink(1, DIID__ITestCtlEvents, library);
    sink.On(1, [&](short, long, double, bool, BSTR, TestShade) { ++calls; });
    ASSERT_EQ(sink.Advise(source.unk()), S_OK);

    EXPECT_EQ(source.Fire(3, {}), S_OK) << "no handler: a no-op";
    EXPECT_EQ(source.Fire(99, {I4(1)}), S_OK);
    EXPECT_EQ(source.Fire(1, {I2(1), I4(2)}), DISP_E_BADPARAMCOUNT);
    _bstr_t word(L"not a number");
    UINT argErr = 77;
    EXPECT_EQ(source.Fire(1, {I2(1), Str(word), R8(1), Bool(0), Str(word), I4(1)}, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 4u) << "index in DISPPARAMS order (last argument first)";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
}

TEST_F(EventSinkTest, CookieIdentityAndAdviseErrors) {
    DispEventSink sink(3, DIID__ITestCtlEvents, library);
    EXPECT_EQ(sink.Cookie(), 0xFEFEFEFEu);
    EXPECT_EQ(sink.Unadvise(source.unk()), CONNECT_E_NOCONNECTION);

    FakeSource other(IID_IPropertyNotifySink);
    EXPECT_EQ(sink.Advise(other.unk()), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(sink.Advise(nullptr), E_POINTER);
    EXPECT_EQ(sink.Cookie(), 0xFEFEFEFEu);

    ASSERT_EQ(sink.Advise(source.unk()), S_OK);
    EXPECT_NE(sink.Cookie(), 0xFEFEFEFEu);
    EXPECT_EQ(sink.Advise(source.unk()), E_UNEXPECTED) << "one connection per sink";

    void* p = nullptr;
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &DIID__ITestCtlEvents}) {
        ASSERT_EQ(sink.QueryInterface(*iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<IDispatch*>(&sink));
    }
    EXPECT_EQ(sink.QueryInterface(IID_IConnectionPoint, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(sink.AddRef(), 1u);
    EXPECT_EQ(sink.Release(), 1u);
    UINT count = 0;
    EXPECT_EQ(sink.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"ByRef")};
    DISPID id = 0;
    EXPECT_EQ(sink.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);

    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
    EXPECT_EQ(sink.Cookie(), 0xFEFEFEFEu);
    EXPECT_EQ(source.SinkCount(), 0u);
}

TEST_F(EventSinkTest, SourceFiringDuringUnadviseReachesOnlyTheSinksStillAdvised) {
    int leaving = 0;
    int staying = 0;
    DispEventSink first(1, DIID__ITestCtlEvents, library);
    DispEventSink second(2, DIID__ITestCtlEvents, library);
    first.On(3, [&] { ++leaving; });
    second.On(3, [&] { ++staying; });
    ASSERT_EQ(first.Advise(source.unk()), S_OK);
    ASSERT_EQ(second.Advise(source.unk()), S_OK);

    source.fireDuringUnadvise = 3;
    EXPECT_EQ(first.Unadvise(source.unk()), S_OK);
    EXPECT_EQ(leaving, 0);
    EXPECT_EQ(staying, 1);
    EXPECT_EQ(source.Fire(3, {}), S_OK);
    EXPECT_EQ(leaving, 0);
    EXPECT_EQ(staying, 2);
    source.fireDuringUnadvise = DISPID_UNKNOWN;
    EXPECT_EQ(second.Unadvise(source.unk()), S_OK);
}

TEST_F(EventSinkTest, EventsFiredFromAWorkerThreadReachTheHandler) {
    std::atomic<int> calls{0};
    std::atomic<DWORD> thread{0};
    DispEventSink sink(1, DIID__ITestCtlEvents, library);
    sink.On(1, [&](short, long l, double, bool, BSTR, TestShade) {
        calls += static_cast<int>(l);
        thread = GetCurrentThreadId();
    });
    ASSERT_EQ(sink.Advise(source.unk()), S_OK);
    ASSERT_EQ(sink.LoadTypeInfo(), S_OK);
    _bstr_t text(L"w");
    std::atomic<DWORD> workerId{0};
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        for (int i = 0; i < 50; ++i)
            source.Fire(1, {I2(0), I4(2), R8(0), Bool(0), Str(text), I4(1)});
    });
    worker.join();
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(thread.load(), workerId.load()) << "the handler runs on the firing thread";
    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
}

struct Receiver {
    long total = 0;
    std::wstring last;
    HRESULT OnPair(long n, BSTR text) {
        total += n;
        last = text ? text : L"";
        return S_OK;
    }
};

TEST_F(EventSinkTest, SimpleSinksCarryTheirOwnArgumentTypes) {
    Receiver r;
    SimpleEventSink sink(5, DIID__ITestCtlEvents);
    sink.On(1, {VT_I4, VT_BSTR}, &r, &Receiver::OnPair);
    bool flag = false;
    short shade = 0;
    sink.On(2, [&](bool b, short s) {
        flag = b;
        shade = s;
    });
    ASSERT_EQ(sink.Advise(source.unk()), S_OK);

    _bstr_t text(L"pair");
    EXPECT_EQ(source.Fire(1, {I2(4), Str(text)}), S_OK);
    EXPECT_EQ(source.Fire(1, {R8(6.0), Str(text)}), S_OK);
    EXPECT_EQ(r.total, 10);
    EXPECT_EQ(r.last, L"pair");
    EXPECT_EQ(source.Fire(2, {Bool(1), I4(2)}), S_OK);
    EXPECT_TRUE(flag);
    EXPECT_EQ(shade, 2);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(sink.GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(sink.Unadvise(source.unk()), S_OK);
}

} // namespace
