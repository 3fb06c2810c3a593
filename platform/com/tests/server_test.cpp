// The registered test component through real COM: its registration, creation
// by CLSID and ProgID, identity, refusals and the module's unload rule.
#include "kvcom/ComPtr.h"
#include "kvcomtest.h"

#include "TestSupport.h"

#include <algorithm>
#include <cwctype>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;
using kvcomtest::regString;

const std::wstring kClsid = L"{cd19bb06-7c49-4c04-b936-05751f795499}";
const std::wstring kLibid = L"{b617296b-824d-4c45-bd2a-f5c550d8057b}";

std::wstring lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towlower(c); });
    return s;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()}); }
    kvcomtest::ComScope m_com;
};

TEST_F(ServerTest, RegistryHoldsClassProgIdsThreadingModelAndTypeLib) {
    const std::wstring cls = L"CLSID\\" + kClsid;
    const std::wstring dll = lower(kvcomtest::windowsPath(KVCOMTEST_DLL));
    struct Entry {
        std::wstring key;
        const wchar_t* name;
        std::wstring expected;
    } entries[] = {
        {cls, nullptr, L"TestObject Class"},
        {cls + L"\\ProgID", nullptr, L"KvComTest.TestObject.1"},
        {cls + L"\\VersionIndependentProgID", nullptr, L"KvComTest.TestObject"},
        {cls + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {cls + L"\\TypeLib", nullptr, kLibid},
        {cls + L"\\Version", nullptr, L"1.0"},
        {L"KvComTest.TestObject", nullptr, L"TestObject Class"},
        {L"KvComTest.TestObject\\CLSID", nullptr, kClsid},
        {L"KvComTest.TestObject\\CurVer", nullptr, L"KvComTest.TestObject.1"},
        {L"KvComTest.TestObject.1", nullptr, L"TestObject Class"},
        {L"KvComTest.TestObject.1\\CLSID", nullptr, kClsid},
        {L"TypeLib\\" + kLibid + L"\\1.0", nullptr, L"KvComTest 1.0 Type Library"},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(e.expected, regString(HKEY_CLASSES_ROOT, e.key, e.name))
            << kvcomtest::narrow(e.key);
    EXPECT_EQ(dll, lower(regString(HKEY_CLASSES_ROOT, cls + L"\\InprocServer32")));
    EXPECT_EQ(dll, lower(regString(HKEY_CLASSES_ROOT, L"TypeLib\\" + kLibid + L"\\1.0\\0\\win32")));
    EXPECT_EQ(lower(kLibid),
              lower(regString(HKEY_CLASSES_ROOT,
                              L"Interface\\{f4ee1ff0-2528-4e4a-b146-007ce34bd38c}\\TypeLib")))
        << "the dual interface is registered with its type library";
}

TEST_F(ServerTest, CreatesByClsidAndByEitherProgId) {
    struct Way {
        const char* name;
        const wchar_t* progId;
    } ways[] = {{"CLSID", nullptr},
                {"version-independent ProgID", L"KvComTest.TestObject"},
                {"versioned ProgID", L"KvComTest.TestObject.1"}};
    for (const Way& w : ways) {
        com_ptr<ITestObject> object;
        HRESULT hr =
            w.progId ? object.create_instance(w.progId) : object.create_instance(CLSID_TestObject);
        ASSERT_EQ(Hr{S_OK}, Hr{hr}) << w.name;
        LONG sum = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{object->Add(40, 2, &sum)}) << w.name;
        EXPECT_EQ(42, sum) << w.name;
    }
    com_ptr<IUnknown> none;
    EXPECT_EQ(Hr{CO_E_CLASSSTRING}, Hr{none.create_instance(L"KvComTest.NoSuchObject")});
}

TEST_F(ServerTest, IdentityAndTheMainDualAnswerIDispatch) {
    com_ptr<ITestObject> object;
    ASSERT_EQ(Hr{S_OK}, Hr{object.create_instance(CLSID_TestObject)});
    auto other = object.query<ITestOther>();
    auto dispatch = object.query<IDispatch>();
    ASSERT_TRUE(other);
    ASSERT_TRUE(dispatch);
    EXPECT_EQ(static_cast<IDispatch*>(object.get()), dispatch.get())
        << "IDispatch is the main dual's";
    EXPECT_EQ(dispatch.get(), other.query<IDispatch>().get());
    EXPECT_EQ(object.query<IUnknown>().get(), other.query<IUnknown>().get());
    LONG twice = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{other->Twice(21, &twice)});
    EXPECT_EQ(42, twice);

    for (const IID* iid : {&IID_IPersist, &IID_IClassFactory, &IID_IStream}) {
        void* out = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{object->QueryInterface(*iid, &out)});
        EXPECT_EQ(nullptr, out);
    }
    EXPECT_EQ(Hr{E_POINTER}, Hr{object->QueryInterface(IID_ITestOther, nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{object->Add(1, 2, nullptr)});
}

TEST_F(ServerTest, ClassFactoryRefusesAggregationAndNullOutput) {
    com_ptr<IClassFactory> factory;
    ASSERT_EQ(Hr{S_OK}, Hr{CoGetClassObject(CLSID_TestObject, CLSCTX_INPROC_SERVER, nullptr,
                                            IID_IClassFactory, factory.put_void())});
    com_ptr<IUnknown> outer;
    ASSERT_EQ(Hr{S_OK}, Hr{factory->CreateInstance(nullptr, IID_IUnknown, outer.put_void())});
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Hr{CLASS_E_NOAGGREGATION},
              Hr{factory->CreateInstance(outer.get(), IID_IUnknown, &out)});
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(Hr{E_POINTER}, Hr{factory->CreateInstance(nullptr, IID_IUnknown, nullptr)});
    EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{factory->CreateInstance(nullptr, IID_IStream, &out)});
}

// Straight through the DLL's exports, as the COM runtime calls them.
class ExportsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        m_dll = LoadLibraryW(kvcomtest::windowsPath(KVCOMTEST_DLL).c_str());
        ASSERT_NE(nullptr, m_dll) << GetLastError();
        m_getClassObject =
            reinterpret_cast<GetClassObjectFn>(GetProcAddress(m_dll, "DllGetClassObject"));
        m_canUnloadNow = reinterpret_cast<CanUnloadFn>(GetProcAddress(m_dll, "DllCanUnloadNow"));
        ASSERT_NE(nullptr, m_getClassObject);
        ASSERT_NE(nullptr, m_canUnloadNow);
        ASSERT_NE(nullptr, GetProcAddress(m_dll, "DllRegisterServer"));
        ASSERT_NE(nullptr, GetProcAddress(m_dll, "DllUnregisterServer"));
    }
    void TearDown() override {
        if (m_dll)
            FreeLibrary(m_dll);
    }
    using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    using CanUnloadFn = HRESULT(WINAPI*)();
    HMODULE m_dll = nullptr;
    GetClassObjectFn m_getClassObject = nullptr;
    CanUnloadFn m_canUnloadNow = nullptr;
};

TEST_F(ExportsTest, CanUnloadOnlyAfterTheLastObjectAndLockAreGone) {
    ASSERT_EQ(Hr{S_OK}, Hr{m_canUnloadNow()});
    com_ptr<IClassFactory> factory;
    ASSERT_EQ(Hr{S_OK},
              Hr{m_getClassObject(CLSID_TestObject, IID_IClassFactory, factory.put_void())});
    EXPECT_EQ(Hr{S_OK}, Hr{m_canUnloadNow()}) << "a class object alone does not hold the DLL";

    com_ptr<ITestObject> first, second;
    ASSERT_EQ(Hr{S_OK}, Hr{factory->CreateInstance(nullptr, IID_ITestObject, first.put_void())});
    ASSERT_EQ(Hr{S_OK}, Hr{factory->CreateInstance(nullptr, IID_ITestObject, second.put_void())});
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_canUnloadNow()});
    first.reset();
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_canUnloadNow()}) << "one object is still alive";
    second.reset();
    EXPECT_EQ(Hr{S_OK}, Hr{m_canUnloadNow()});

    ASSERT_EQ(Hr{S_OK}, Hr{factory->LockServer(TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_canUnloadNow()});
    ASSERT_EQ(Hr{S_OK}, Hr{factory->LockServer(FALSE)});
    EXPECT_EQ(Hr{S_OK}, Hr{m_canUnloadNow()});
}

TEST_F(ExportsTest, ClassObjectRequestsAreChecked) {
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Hr{CLASS_E_CLASSNOTAVAILABLE},
              Hr{m_getClassObject(IID_IStream, IID_IClassFactory, &out)});
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_getClassObject(CLSID_TestObject, IID_IClassFactory, nullptr)});
    EXPECT_EQ(Hr{E_NOINTERFACE}, Hr{m_getClassObject(CLSID_TestObject, IID_IStream, &out)});
    com_ptr<IUnknown> unknown;
    EXPECT_EQ(Hr{S_OK}, Hr{m_getClassObject(CLSID_TestObject, IID_IUnknown, unknown.put_void())});
}

} // namespace
