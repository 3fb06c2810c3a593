// Holders and ComObject inside one binary: reference counts, QueryInterface
// table, identity, hooks and the module lock.
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"

#include "TestSupport.h"

#include <ocidl.h>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Exercises the COM holders and ComObject through Probe, a small two-interface object that counts
// its construction and final release in the shared g_log. ComObjectTest resets that log before
// each test, so a test may set constructResult first, create a Probe and then read the counts. The
// ComPtr tests mostly watch reference counts and need no fixture. The Bstr, Variant and SafeArray
// tests check that copies are independent and which side owns the data after adopt, release or a
// move.
struct ProbeLog {
    int constructed = 0;
    int released = 0;
    HRESULT constructResult = S_OK;
};
ProbeLog g_log;

// Both listed interfaces derive from IUnknown, so one Probe contains two IUnknown subobjects, and
// the identity test depends on queries settling on one of them. IPersist comes in as the base of
// IPersistStream but is not listed, so a query for it is refused.
class Probe : public kvcom::ComObject<Probe, IPersistStream, IOleWindow> {
public:
    // Counts before returning, so a construction that is told to fail is counted too.
    HRESULT FinalConstruct() {
        ++g_log.constructed;
        return g_log.constructResult;
    }
    void FinalRelease() {
        // Counted ahead of the pair below: if that Release started destruction a second time,
        // released would read 2 instead of 1.
        ++g_log.released;
        // A stabilised object survives its own AddRef/Release pair here.
        AddRef();
        Release();
    }
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = CLSID_NULL;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return S_OK; }
    STDMETHODIMP Save(IStream*, BOOL) override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP GetWindow(HWND* w) override {
        *w = nullptr;
        return E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
};

// Returns the count as it stood before the call, because Release reports what is left after
// undoing the AddRef; a sole owner gives 1. The caller must hold a reference, or the Release here
// would be the last one.
template <class T> ULONG refCount(T* p) {
    p->AddRef();
    return p->Release();
}

class ComObjectTest : public ::testing::Test {
protected:
    // g_log is global, so counts or a forced constructResult from one test would otherwise leak
    // into the next.
    void SetUp() override { g_log = {}; }
};

TEST_F(ComObjectTest, QueryInterfaceAnswersListedInterfacesWithOneIdentity) {
    com_ptr<Probe> probe;
    ASSERT_EQ(Hr{S_OK}, Hr{Probe::Create(probe)});
    EXPECT_EQ(1, g_log.constructed);

    auto stream = probe.query<IPersistStream>();
    auto window = probe.query<IOleWindow>();
    ASSERT_TRUE(stream);
    ASSERT_TRUE(window);
    // COM identity: a query for IUnknown must give the same pointer whichever interface of the
    // object it starts from.
    auto unknownFromStream = stream.query<IUnknown>();
    auto unknownFromWindow = window.query<IUnknown>();
    EXPECT_EQ(unknownFromStream.get(), unknownFromWindow.get());
    EXPECT_EQ(static_cast<IUnknown*>(stream.get()), unknownFromStream.get())
        << "IUnknown is the first entry";
    // The two raw pointers address different base subobjects, so comparing them directly would not
    // show that they belong to one object.
    EXPECT_TRUE(kvcom::same_object(stream.get(), window.get()));
}

TEST_F(ComObjectTest, UnlistedAndBaseInterfacesAreRefused) {
    com_ptr<Probe> probe;
    ASSERT_EQ(Hr{S_OK}, Hr{Probe::Create(probe)});
    struct Case {
        const IID* iid;
        const char* name;
    } cases[] = {{&IID_IPersist, "IPersist (base of a listed interface)"},
                 {&IID_IDispatch, "IDispatch (no dual listed)"},
                 {&IID_IOleInPlaceObject, "IOleInPlaceObject (derived from a listed one)"},
                 {&IID_IStream, "IStream"}};
    for (const Case& c : cases) {
        // Starts as a non-null junk value, so a refusal that left the pointer untouched would be
        // caught.
        void* out = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{probe->QueryInterface(*c.iid, &out)}) << c.name;
        EXPECT_EQ(nullptr, out) << c.name << ": the out pointer is cleared";
    }
    EXPECT_EQ(Hr{E_POINTER}, Hr{probe->QueryInterface(IID_IUnknown, nullptr)});
}

TEST_F(ComObjectTest, LastReleaseRunsFinalReleaseOnceAndFreesTheModule) {
    // Later counts are compared with this value, so the test does not assume that nothing else
    // holds the module.
    const LONG before = kvcom::Module::lockCount();
    com_ptr<IPersistStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{Probe::CreateInstance(IID_IPersistStream, stream.put_void())});
    EXPECT_EQ(before + 1, kvcom::Module::lockCount());
    // The reference handed out by CreateInstance is the only one; none is left over from
    // construction.
    EXPECT_EQ(1u, refCount(stream.get()));
    stream.reset();
    EXPECT_EQ(1, g_log.released);
    EXPECT_EQ(before, kvcom::Module::lockCount());
}

TEST_F(ComObjectTest, FailingFinalConstructDestroysTheObjectAndReturnsItsCode) {
    // Has to be set before CreateInstance, since FinalConstruct reads it during creation.
    g_log.constructResult = HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY);
    const LONG before = kvcom::Module::lockCount();
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(Hr{HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)},
              Hr{Probe::CreateInstance(IID_IUnknown, &out)});
    EXPECT_EQ(nullptr, out);
    // FinalRelease runs even for an object whose FinalConstruct failed, so it must cope with a
    // half-built state.
    EXPECT_EQ(1, g_log.released);
    EXPECT_EQ(before, kvcom::Module::lockCount());
}

TEST_F(ComObjectTest, CreateForAnUnansweredInterfaceLeavesNothingAlive) {
    void* out = nullptr;
    EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{Probe::CreateInstance(IID_IStream, &out)});
    // The object was fully built before the query for IStream failed; the count shows that it was
    // destroyed again.
    EXPECT_EQ(1, g_log.released);
    EXPECT_EQ(Hr{E_POINTER}, Hr{Probe::CreateInstance(IID_IUnknown, nullptr)});
}

TEST(ComPtr, OwnershipMovesAndCopiesAreExplicit) {
    com_ptr<Probe> a;
    ASSERT_EQ(Hr{S_OK}, Hr{Probe::Create(a)});
    // An observer without a reference of its own, valid only while one of the holders below keeps
    // the object alive.
    Probe* raw = a.get();
    EXPECT_EQ(1u, refCount(raw));

    com_ptr<Probe> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(raw, b.get());
    // A move hands over the existing reference, so the count stays at 1, whereas copy() below
    // raises it to 2.
    EXPECT_EQ(1u, refCount(raw));

    com_ptr<Probe> c = b.copy();
    EXPECT_EQ(2u, refCount(raw));
    c.reset();
    EXPECT_EQ(1u, refCount(raw));

    // release() empties the holder without calling Release, so the reference now belongs to the
    // raw pointer until adopt() takes it over, again without an AddRef.
    Probe* given = b.release();
    EXPECT_FALSE(b);
    EXPECT_EQ(1u, refCount(given));
    com_ptr<Probe> back = com_ptr<Probe>::adopt(given);
    EXPECT_EQ(1u, refCount(raw));

    IPersistStream* out = nullptr;
    EXPECT_EQ(Hr{S_OK}, Hr{back.query_to(&out)});
    EXPECT_EQ(2u, refCount(raw));
    // query_to gave a raw pointer its own reference, which has to be dropped by hand to bring the
    // count back to 1.
    out->Release();
    EXPECT_EQ(Hr{E_POINTER}, Hr{back.query_to<IPersistStream>(nullptr)});

    com_ptr<IStream> none = back.query<IStream>();
    EXPECT_FALSE(none);
    EXPECT_EQ(1u, refCount(raw));

    // put() releases what the holder had before handing out its slot.
    com_ptr<IUnknown> slot;
    back.query(slot);
    EXPECT_EQ(2u, refCount(raw));
    EXPECT_NE(nullptr, slot.put());
    EXPECT_EQ(1u, refCount(raw));
}

TEST(ComPtr, EmptyHolderRefusesQueries) {
    com_ptr<IUnknown> empty;
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Hr{E_POINTER}, Hr{empty.query_to(IID_IUnknown, &out)});
    EXPECT_EQ(nullptr, out);
    IUnknown* copied = reinterpret_cast<IUnknown*>(0x1);
    // Copying from an empty holder succeeds and yields null, while querying one fails with
    // E_POINTER; both overwrite the junk in the out pointer.
    EXPECT_EQ(Hr{S_OK}, Hr{empty.copy_to(&copied)});
    EXPECT_EQ(nullptr, copied);
}

TEST(Bstr, HoldsTextWithEmbeddedNulAndCopiesIndependently) {
    // The length is given explicitly: "ab", the NUL and "cd" make 5 characters, where a scan for
    // the terminator would stop after 2.
    kvcom::Bstr text(std::wstring_view(L"ab\0cd", 5));
    EXPECT_EQ(5u, text.length());
    kvcom::Bstr copy = text.copy();
    EXPECT_NE(text.get(), copy.get());
    EXPECT_EQ(text.str(), copy.str());

    BSTR out = nullptr;
    EXPECT_EQ(Hr{S_OK}, Hr{text.copy_to(&out)});
    kvcom::Bstr owned = kvcom::Bstr::adopt(out);
    EXPECT_EQ(5u, owned.length());

    kvcom::Bstr empty;
    EXPECT_STREQ(L"", empty.c_str());
    EXPECT_TRUE(empty.empty());
    // out may be reused because its earlier string now belongs to owned. An empty holder copies
    // out as a null BSTR, though c_str() still gives a readable empty string.
    EXPECT_EQ(Hr{S_OK}, Hr{empty.copy_to(&out)});
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(Hr{E_POINTER}, Hr{empty.copy_to(nullptr)});

    BSTR given = owned.release();
    EXPECT_EQ(nullptr, owned.get());
    SysFreeString(given);
}

TEST(Variant, KeepsBooleanValuesAsGivenAndCopiesDeeply) {
    EXPECT_EQ(VARIANT_TRUE, kvcom::Variant::from_bool(VARIANT_TRUE)->boolVal);
    // VARIANT_TRUE is -1, so a stored 1 shows that the value is not normalised.
    EXPECT_EQ(1, kvcom::Variant::from_bool(1)->boolVal);

    kvcom::Variant text = kvcom::Variant::from_text(L"hello");
    ASSERT_EQ(VT_BSTR, text.vt());
    VARIANT copy;
    ASSERT_EQ(Hr{S_OK}, Hr{text.copy_to(&copy)});
    EXPECT_NE(text->bstrVal, copy.bstrVal);
    // adopt() also empties its source, so only one VARIANT still owns the string and it is freed
    // once.
    kvcom::Variant owned = kvcom::Variant::adopt(copy);
    EXPECT_EQ(VT_EMPTY, copy.vt);
    EXPECT_STREQ(L"hello", owned->bstrVal);

    VARIANT out = owned.release();
    EXPECT_EQ(VT_EMPTY, owned.vt());
    EXPECT_EQ(VT_BSTR, out.vt);
    // release() returned a plain VARIANT with no destructor, so its string must be cleared here.
    VariantClear(&out);

    kvcom::Variant moved = std::move(text);
    EXPECT_EQ(VT_EMPTY, text.vt());
    EXPECT_EQ(VT_BSTR, moved.vt());
    EXPECT_EQ(VT_EMPTY, moved.put()->vt);
}

TEST(SafeArray, VectorDataAccessAndCopies) {
    kvcom::SafeArray values = kvcom::SafeArray::vector(VT_I4, 4);
    ASSERT_TRUE(values);
    EXPECT_EQ(4u, values.count());
    EXPECT_EQ(VT_I4, values.vt());
    {
        kvcom::SafeArrayData<LONG> data(values.get());
        ASSERT_EQ(Hr{S_OK}, Hr{data.status()});
        ASSERT_EQ(4u, data.size());
        // Writes 0, 10, 20 and 30, which is why element 3 of the copy is expected to be 30 below.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<LONG>(10 * i);
    }
    {
        // A short has 2 bytes and a VT_I4 element 4. The mismatch shows in status(), and size() is
        // 0, so a loop over the data would do nothing.
        kvcom::SafeArrayData<short> wrongSize(values.get());
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{wrongSize.status()});
        EXPECT_EQ(0u, wrongSize.size());
    }
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{values.copy_to(&copy)});
    kvcom::SafeArray owned = kvcom::SafeArray::adopt(copy);
    // The source goes first, so the values read below can only come from the copy's own storage.
    values.reset();
    kvcom::SafeArrayData<LONG> data(owned.get());
    ASSERT_EQ(4u, data.size());
    EXPECT_EQ(30, data[3]);

    kvcom::SafeArrayData<LONG> none(nullptr);
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{none.status()});
}

} // namespace
