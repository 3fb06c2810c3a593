// The registered server by ProgID: its registration and type library, the
// interfaces each class answers, and the data objects and collections.
#include "DnvComm.h"
#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SafeArray.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace {

// The collection template over IDatasets, made into an object by the test itself. It has no ProgID
// here, so it is created with Create and not through make.
class DatasetItems
    : public kvcom::ComObject<DatasetItems, kvcom::CInterfaceCollection<IDatasets, IDataset>> {
public:
    static constexpr bool kHoldsModule = false;
};

// What guarded getters return once the dirty flag is set. The literal does not fit a signed 32-bit
// number, hence the cast.
constexpr HRESULT kExpired = static_cast<HRESULT>(0x8004033C);

// Gives each test its own COM start and end on the thread. Interface pointers must stay local to
// the test body: they are released when it returns, before TearDown closes COM.
class Com : public ::testing::Test {
protected:
    // CoInitialize enters a single-threaded apartment, which suits the Apartment model the classes
    // register, so the tests call the objects directly and not through a proxy.
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    // Creates a class by ProgID through the registry, so the server has to be registered before
    // the tests run. Failures are reported but do not end the test, and the pointer then comes
    // back empty; callers check it with ASSERT_TRUE where they go on to use it.
    template <class I> kvcom::com_ptr<I> make(const wchar_t* progId) {
        CLSID clsid{};
        kvcom::com_ptr<I> p;
        EXPECT_HRESULT_SUCCEEDED(CLSIDFromProgID(progId, &clsid)) << progId;
        EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I),
                                                  reinterpret_cast<void**>(p.put())))
            << progId;
        return p;
    }
};

std::wstring value(const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buf[512] = {};
    // The size is in bytes, not characters, as RegGetValueW wants it.
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

// Takes the thread's current error object, and GetErrorInfo clears it in doing so. Call this
// straight after the failing call, and once: a second call finds nothing.
std::wstring errorText() {
    kvcom::com_ptr<IErrorInfo> info;
    // Compared with S_OK because GetErrorInfo answers S_FALSE, a success code, when there is no
    // error object.
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    kvcom::unique_bstr d;
    info->GetDescription(d.put());
    return d.str();
}

// Asks for the interface and lets the pointer release it again, so the object's reference count is
// the same afterwards.
bool answers(IUnknown* p, REFIID iid) {
    kvcom::com_ptr<IUnknown> q;
    return SUCCEEDED(p->QueryInterface(iid, reinterpret_cast<void**>(q.put())));
}

} // namespace

TEST_F(Com, SevenClassesAreRegisteredWithVersionedProgIdsAndNoBroker) {
    struct Row {
        const wchar_t* clsid;
        const wchar_t* name;
        const wchar_t* description;
    } rows[] = {
        {L"{D08B3E00-F777-11D2-89D2-00C04F4C2CDD}", L"Fennick", L"Fennick Class"},
        {L"{78A343B1-F777-11D2-89D2-00C04F4C2CDD}", L"TesterMaint", L"TesterMaint Class"},
        {L"{DBBBE760-F77F-11D2-89D2-00C04F4C2CDD}", L"Dataset", L"Dataset Class"},
        {L"{A56CDD01-4548-11D3-A147-00C04F498836}", L"DTC", L"DTC Class"},
        {L"{FCED8910-F77F-11D2-89D2-00C04F4C2CDD}", L"Parameter", L"Parameter Class"},
        {L"{18195690-F780-11D2-89D2-00C04F4C2CDD}", L"Parameters", L"Parameters Class"},
        {L"{70B40559-30B1-4C6B-9CD2-488CC93692A1}", L"ParametersExtended",
         L"ParametersExtended Class"},
    };
    // Checks the links in both directions: the class key names its versioned and plain ProgID, and
    // both ProgIDs lead back to the class. For Fennick these are DnvFennick.Fennick.1 and
    // DnvFennick.Fennick.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::wstring progId = std::wstring(L"DnvFennick.") + r.name;
        const std::wstring key = std::wstring(L"CLSID\\") + r.clsid;
        EXPECT_EQ(value(key), r.description);
        EXPECT_EQ(value(key + L"\\ProgID"), progId + L".1");
        EXPECT_EQ(value(key + L"\\VersionIndependentProgID"), progId);
        EXPECT_EQ(value(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(value(key + L"\\TypeLib"), L"{F18B3A22-F613-11D1-AD36-00A0C98F5304}");
        EXPECT_EQ(value(progId + L"\\CLSID"), r.clsid);
        EXPECT_EQ(value(progId + L"\\CurVer"), progId + L".1");
        EXPECT_EQ(value(progId + L".1\\CLSID"), r.clsid);
    }
    // The broker's class must have no key of its own, while the type library below still has to
    // describe it.
    EXPECT_EQ(value(L"CLSID\\{29DD4092-F96A-11D1-84F0-00A0C98F5304}"), L"<none>");

    kvcom::com_ptr<ITypeLib> lib;
    // Version 1.0 with the neutral locale, found through the registry and not through a file path.
    ASSERT_HRESULT_SUCCEEDED(LoadRegTypeLib(LIBID_DNVFENNICKLib, 1, 0, 0, lib.put()));
    kvcom::com_ptr<ITypeInfo> broker;
    EXPECT_HRESULT_SUCCEEDED(lib->GetTypeInfoOfGuid(CLSID_DnvBroker, broker.put()));
}

TEST_F(Com, ProtocolObjectsAnswerProtocol2ButNotProtocolWithItsDispids) {
    for (const wchar_t* progId : {L"DnvFennick.Fennick", L"DnvFennick.TesterMaint"}) {
        SCOPED_TRACE(progId);
        auto p = make<IProtocol2>(progId);
        ASSERT_TRUE(p);
        EXPECT_FALSE(answers(p.get(), IID_IProtocol));
        EXPECT_TRUE(answers(p.get(), IID_IDnvModeEvents));
        struct Name {
            const wchar_t* name;
            // Late-bound clients may keep these numbers, so they belong to the contract:
            // renumbering a member would break such a client without any compile error.
            DISPID id;
        } names[] = {{L"ProtocolObject", 0x60020000},
                     {L"PortNumber", 0x60020002},
                     {L"AutoDetectProtocol", 0x60020004},
                     {L"ReleaseProtocolObject", 0x60020005},
                     {L"Protocol", 1},
                     {L"SupportedProtocols", 2},
                     {L"BrokerWnd", 3},
                     {L"Host", 4}};
        for (const Name& n : names) {
            // GetIDsOfNames takes an array of non-const strings. The cast satisfies its signature,
            // and the address of this one variable serves as an array of one.
            LPOLESTR name = const_cast<LPOLESTR>(n.name);
            DISPID id = 0;
            EXPECT_HRESULT_SUCCEEDED(p->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)) << n.name;
            EXPECT_EQ(id, n.id) << n.name;
        }
        // The starting values here and for the protocol differ from the expected answers, so a
        // getter that succeeds without writing is noticed.
        long port = 0;
        EXPECT_HRESULT_SUCCEEDED(p->get_PortNumber(&port));
        EXPECT_EQ(port, -1);
        Protocol protocol = DNVProtocol;
        EXPECT_HRESULT_SUCCEEDED(p->get_Protocol(&protocol));
        EXPECT_EQ(protocol, ProtocolUndefined);
        kvcom::com_ptr<IUnknown> object;
        // A fresh object has no protocol object to give and must say so with this code, not with
        // success and an empty pointer.
        EXPECT_EQ(p->get_ProtocolObject(object.put()), static_cast<HRESULT>(0x80040337));
    }
}

TEST_F(Com, SupportErrorInfoAnswersPerClass) {
    struct Case {
        const wchar_t* progId;
        const IID* yes;
        // An interface that the class does answer, since other tests create the class through it,
        // but for which it does not announce error information.
        const IID* no;
    } cases[] = {
        {L"DnvFennick.Fennick", &IID_IFennick, &IID_IProtocol2},
        {L"DnvFennick.TesterMaint", &IID_ITesterMaint, &IID_IProtocol2},
        {L"DnvFennick.Dataset", &IID_IDataset, &IID_IDTCsExtended},
        {L"DnvFennick.DTC", &IID_IDTC, &IID_IDTC2},
        {L"DnvFennick.Parameter", &IID_IParameter, &IID_IParameter2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        auto p = make<ISupportErrorInfo>(c.progId);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->InterfaceSupportsErrorInfo(*c.yes), S_OK);
        // S_FALSE is a success code, so a SUCCEEDED check could not tell the two answers apart.
        EXPECT_EQ(p->InterfaceSupportsErrorInfo(*c.no), S_FALSE);
    }
    auto tm = make<ISupportErrorInfo>(L"DnvFennick.TesterMaint");
    // TesterMaint announces error information for a second interface besides its own.
    EXPECT_EQ(tm->InterfaceSupportsErrorInfo(IID_IVersionCollection), S_OK);
    for (const wchar_t* plain : {L"DnvFennick.Parameters", L"DnvFennick.ParametersExtended"}) {
        auto p = make<IDispatch>(plain);
        EXPECT_FALSE(answers(p.get(), IID_ISupportErrorInfo)) << plain;
    }
}

TEST_F(Com, BrokerWindowMustBeALiveWindowOfThisProcess) {
    auto p = make<IProtocol2>(L"DnvFennick.Fennick");
    EXPECT_EQ(p->put_BrokerWnd(0x7FFF0000), E_INVALIDARG);
    // The desktop window is alive but belongs to another process, so being a window is not enough.
    EXPECT_EQ(p->put_BrokerWnd(static_cast<long>(reinterpret_cast<LONG_PTR>(GetDesktopWindow()))),
              E_INVALIDARG);
    // The built-in STATIC class saves registering a window class. The window is never shown.
    HWND own = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(own);
    // Window handles carry 32 significant bits, so passing one as a long loses nothing even in a
    // 64-bit process.
    const long handle = static_cast<long>(reinterpret_cast<LONG_PTR>(own));
    EXPECT_HRESULT_SUCCEEDED(p->put_BrokerWnd(handle));
    long got = 0;
    EXPECT_HRESULT_SUCCEEDED(p->get_BrokerWnd(&got));
    EXPECT_EQ(got, handle);
    // Zero is no window, yet it is accepted. It is put before the window is destroyed, so that the
    // object is not left with a dead handle.
    EXPECT_HRESULT_SUCCEEDED(p->put_BrokerWnd(0));
    DestroyWindow(own);
}

TEST_F(Com, CollectionsCountFromOneAndCheckTheItemInterface) {
    // Despite the variable's name this is a list of trouble codes: the Dataset class itself
    // answers the collection interface for them.
    auto datasets = make<IDTCsExtended>(L"DnvFennick.Dataset");
    ASSERT_TRUE(datasets);
    kvcom::com_ptr<IDTC2> first = make<IDTC2>(L"DnvFennick.DTC");
    kvcom::com_ptr<IDTC2> second = make<IDTC2>(L"DnvFennick.DTC");
    kvcom::unique_bstr a(L"P0100"), b(L"P0200");
    first->put_Code(a.get());
    second->put_Code(b.get());
    ASSERT_HRESULT_SUCCEEDED(datasets->Add(first.get()));
    ASSERT_HRESULT_SUCCEEDED(datasets->Add(second.get()));
    long count = 0;
    ASSERT_HRESULT_SUCCEEDED(datasets->get_Count(&count));
    EXPECT_EQ(count, 2);
    kvcom::com_ptr<IDTC2> item;
    // With two items the valid positions are 1 and 2, so 0 and 3 are the nearest ones outside.
    EXPECT_EQ(datasets->get_Item(0, item.put()), E_INVALIDARG);
    EXPECT_EQ(datasets->get_Item(3, item.put()), E_INVALIDARG);
    EXPECT_EQ(datasets->Remove(0), E_INVALIDARG);
    EXPECT_EQ(datasets->get_Item(1, nullptr), E_POINTER);
    ASSERT_HRESULT_SUCCEEDED(datasets->get_Item(count, item.put()));
    kvcom::unique_bstr code;
    item->get_Code(code.put());
    EXPECT_EQ(code.str(), L"P0200");

    // The enumerator walks a copy: removing afterwards does not change it.
    kvcom::com_ptr<IUnknown> unknown;
    // The enumerator comes back as a plain IUnknown and has to be asked for IEnumVARIANT.
    ASSERT_HRESULT_SUCCEEDED(datasets->get__NewEnum(unknown.put()));
    kvcom::com_ptr<IEnumVARIANT> e;
    ASSERT_HRESULT_SUCCEEDED(
        unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(e.put())));
    ASSERT_HRESULT_SUCCEEDED(datasets->Remove(1));
    ASSERT_HRESULT_SUCCEEDED(datasets->get_Count(&count));
    EXPECT_EQ(count, 1);
    // All three are initialised before Next because all three are cleared afterwards, and the
    // third is never filled.
    VARIANT v[3];
    ULONG fetched = 0;
    for (auto& x : v)
        VariantInit(&x);
    // Three are asked for and two delivered, which Next reports as S_FALSE. The count of two, with
    // one item left in the collection, shows the copy.
    EXPECT_EQ(e->Next(3, v, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    // Releases the references the enumerator handed out with the items.
    for (auto& x : v)
        VariantClear(&x);
    // Removing the first item moved the second down, so P0200 is now at position 1.
    ASSERT_HRESULT_SUCCEEDED(datasets->get_Item(1, item.put()));
    item->get_Code(code.put());
    EXPECT_EQ(code.str(), L"P0200");
    EXPECT_HRESULT_SUCCEEDED(datasets->RemoveAll());
    datasets->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(Com, AddOfAnObjectWithoutTheItemInterfaceIsRefused) {
    // A DTC into the datasets collection of the live-data object (the template
    // over IDatasets, as that object will hold it).
    kvcom::com_ptr<DatasetItems> datasets;
    ASSERT_HRESULT_SUCCEEDED(DatasetItems::Create(datasets));
    auto lone = make<IDTC2>(L"DnvFennick.DTC");
    // The cast only gets the wrong object past the compiler. Such a pointer can serve for nothing
    // but the IUnknown methods, so Add has to ask for the item interface before making any other
    // call through it.
    EXPECT_EQ(static_cast<IDatasets*>(datasets.get())->Add(reinterpret_cast<IDataset*>(lone.get())),
              E_UNEXPECTED);
    // Starts at -1 so that the expected 0 must come from the collection.
    long items = -1;
    datasets->get_Count(&items);
    EXPECT_EQ(items, 0);
    // The same collection takes a real dataset, so the refusal above was about the object and not
    // the collection.
    auto realSet = make<IDataset>(L"DnvFennick.Dataset");
    EXPECT_HRESULT_SUCCEEDED(datasets->Add(realSet.get()));
    datasets->get_Count(&items);
    EXPECT_EQ(items, 1);

    auto params = make<IParametersExtended>(L"DnvFennick.ParametersExtended");
    auto dtc = make<IDTC2>(L"DnvFennick.DTC");
    ASSERT_TRUE(params && dtc);
    EXPECT_EQ(params->Add(reinterpret_cast<IParameter2*>(dtc.get())), E_UNEXPECTED);
    long count = -1;
    params->get_Count(&count);
    EXPECT_EQ(count, 0);
    auto trouble = make<IDTCsExtended>(L"DnvFennick.Dataset");
    auto dataset = make<IDataset>(L"DnvFennick.Dataset");
    // The other way round: a Dataset offers the collection of trouble codes but is not itself one,
    // so it is refused as an item.
    EXPECT_EQ(trouble->Add(reinterpret_cast<IDTC2*>(dataset.get())), E_UNEXPECTED);
    trouble->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(Com, StaleDatasetFailsGuardedGettersOnly) {
    auto d = make<IDataset>(L"DnvFennick.Dataset");
    ASSERT_TRUE(d);
    short id = 0;
    ASSERT_HRESULT_SUCCEEDED(d->get_DatasetId(&id));
    EXPECT_EQ(id, -1);
    // Starts from a valid type, so the getter has to write DatasetTypeInvalid.
    DnvDatasetType type = DatasetSnapshot;
    d->get_DatasetType(&type);
    EXPECT_EQ(type, DatasetTypeInvalid);
    kvcom::unique_bstr vin(L"1FTEST"), make_(L"Make"), none;
    ASSERT_HRESULT_SUCCEEDED(d->put_VIN(vin.get()));
    ASSERT_HRESULT_SUCCEEDED(d->put_VehicleMake(make_.get()));
    // The texts are put before the flag, so the getters below have something to give. With the
    // flag at 1, VIN and dataset id are refused, while make, system name and collection mode still
    // answer.
    ASSERT_HRESULT_SUCCEEDED(d->put_DirtyFlag(1));
    kvcom::unique_bstr out;
    EXPECT_EQ(d->get_VIN(out.put()), kExpired);
    // Read before any further call on the object, because it takes the error left by get_VIN.
    EXPECT_EQ(errorText(), L"The object has been expired and now contains stale data.");
    EXPECT_EQ(d->get_DatasetId(&id), kExpired);
    EXPECT_HRESULT_SUCCEEDED(d->get_VehicleMake(out.put()));
    EXPECT_EQ(out.str(), L"Make");
    EXPECT_HRESULT_SUCCEEDED(d->get_SystemName(out.put()));
    EXPECT_HRESULT_SUCCEEDED(d->get_DTCCollectionMode(out.put()));
    long dirty = 0;
    // The flag stays readable on an expired object, so a client can find out why other getters
    // fail.
    EXPECT_HRESULT_SUCCEEDED(d->get_DirtyFlag(&dirty));
    EXPECT_EQ(dirty, 1);
    // Expiry blocks getters, not this setter.
    EXPECT_HRESULT_SUCCEEDED(d->put_VIN(none.get()));
}

TEST_F(Com, DatasetParameterListIsACopyOfShortIds) {
    auto d = make<IDataset>(L"DnvFennick.Dataset");
    kvcom::unique_variant list;
    list->vt = VT_ARRAY | VT_I2;
    list->parray = SafeArrayCreateVector(VT_I2, 0, 2);
    // The lower bound is 0, so index 1 is the second of the two elements.
    LONG i = 1;
    short v = 42;
    SafeArrayPutElement(list->parray, &i, &v);
    ASSERT_HRESULT_SUCCEEDED(d->put_ParameterList(*list.get()));
    kvcom::unique_variant back;
    ASSERT_HRESULT_SUCCEEDED(d->get_ParameterList(back.put()));
    ASSERT_EQ(back.vt(), VT_ARRAY | VT_I2);
    // Different arrays, so the caller may change or free its own without touching the dataset's.
    // It also keeps the two variants from destroying the same array.
    EXPECT_NE(back->parray, list->parray);
    short read = 0;
    SafeArrayGetElement(back->parray, &i, &read);
    EXPECT_EQ(read, 42);
    // An array of another type would be read back as shorts: refused.
    kvcom::unique_variant wrong;
    wrong->vt = VT_ARRAY | VT_R8;
    wrong->parray = SafeArrayCreateVector(VT_R8, 0, 1);
    EXPECT_EQ(d->put_ParameterList(*wrong.get()), E_INVALIDARG);
}

TEST_F(Com, ParameterValuesUnitsAndDisplayRange) {
    auto p = make<IParameter2>(L"DnvFennick.Parameter");
    ASSERT_TRUE(p);
    EXPECT_TRUE(answers(p.get(), IID_IParameter));
    short id = 0;
    p->get_DatasetId(&id);
    EXPECT_EQ(id, -1);
    ASSERT_HRESULT_SUCCEEDED(p->put_DatasetId(5));
    // Setting the dataset id leaves the parameter id at its starting value.
    p->get_ParameterId(&id);
    EXPECT_EQ(id, -1);

    // A single boolean set true reads back as VT_BOOL 1.
    ASSERT_HRESULT_SUCCEEDED(p->put_ParameterType(VT_BOOL));
    kvcom::unique_variant t = kvcom::unique_variant::from_bool(VARIANT_TRUE);
    ASSERT_HRESULT_SUCCEEDED(p->SetValue(*t.get(), 0));
    kvcom::unique_variant values;
    ASSERT_HRESULT_SUCCEEDED(p->get_Values(values.put()));
    EXPECT_EQ(values.vt(), VT_BOOL);
    // The stored value is 1 and not VARIANT_TRUE, which is -1. Clients have to test for non-zero;
    // comparing with VARIANT_TRUE would fail.
    EXPECT_EQ(values->boolVal, 1);

    // The nearest single of a double range.
    ASSERT_HRESULT_SUCCEEDED(p->put_MinDisplayValue2(0.1));
    float f = 0;
    ASSERT_HRESULT_SUCCEEDED(p->get_MinDisplayValue(&f));
    // 0.1 has no exact binary form. Rounding the double to single gives the same bits as the
    // literal 0.1f, so an exact comparison works.
    EXPECT_EQ(f, 0.1f);

    // Units: an array, then a text drops the array.
    kvcom::unique_variant units;
    units->vt = VT_ARRAY | VT_BSTR;
    units->parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_HRESULT_SUCCEEDED(p->put_Units(*units.get()));
    kvcom::unique_variant back;
    ASSERT_HRESULT_SUCCEEDED(p->get_Units(back.put()));
    EXPECT_EQ(back.vt(), VT_ARRAY | VT_BSTR);
    kvcom::unique_variant text = kvcom::unique_variant::from_text(L"kPa");
    ASSERT_HRESULT_SUCCEEDED(p->put_Units(*text.get()));
    ASSERT_HRESULT_SUCCEEDED(p->get_Units(back.put()));
    // Asserted before bstrVal is read, because that member of the union is only meaningful for
    // this type.
    ASSERT_EQ(back.vt(), VT_BSTR);
    EXPECT_STREQ(back->bstrVal, L"kPa");

    ASSERT_HRESULT_SUCCEEDED(p->put_DirtyFlag(1));
    kvcom::unique_bstr label;
    EXPECT_EQ(p->get_Label(label.put()), kExpired);
    long ptype = 0;
    EXPECT_EQ(p->get_ParameterType(&ptype), kExpired);
    // As with the dataset, only some getters are guarded: label and type are refused, the display
    // range is not.
    EXPECT_HRESULT_SUCCEEDED(p->get_MinDisplayValue(&f));
}

TEST_F(Com, NumericValuesAreConvertedAndStoresReportTheirFailures) {
    auto p = make<IParameter2>(L"DnvFennick.Parameter");
    // A single value from any numeric VARIANT is its double, not its raw bytes.
    ASSERT_HRESULT_SUCCEEDED(p->put_ParameterType(VT_R8));
    kvcom::unique_variant i4 = kvcom::unique_variant::from_i4(12);
    kvcom::unique_bstr unit(L"V");
    // The integer 12 has to become 12.0. Copying the variant's bytes into a double would give a
    // tiny number instead.
    ASSERT_HRESULT_SUCCEEDED(p->SetNumericValue(*i4.get(), 0, unit.get()));
    kvcom::unique_variant v;
    ASSERT_HRESULT_SUCCEEDED(p->get_Values(v.put()));
    ASSERT_EQ(v.vt(), VT_R8);
    EXPECT_DOUBLE_EQ(v->dblVal, 12.0);
    kvcom::unique_variant word = kvcom::unique_variant::from_text(L"not a number");
    // Any failure code will do; what matters is that a text without a number is not stored as a
    // value.
    EXPECT_TRUE(FAILED(p->SetNumericValue(*word.get(), 0, unit.get())));

    // Per-sample values: an array of doubles keeps answering as doubles even
    // after a single value of another type is put.
    kvcom::unique_variant samples;
    // The elements are singles, so the 12 stored below is converted to 12.0f.
    samples->vt = VT_ARRAY | VT_R4;
    samples->parray = SafeArrayCreateVector(VT_R4, 0, 2);
    ASSERT_HRESULT_SUCCEEDED(p->put_Values(*samples.get()));
    kvcom::unique_variant sampleUnits;
    sampleUnits->vt = VT_ARRAY | VT_BSTR;
    // As long as the sample array, so index 1 exists for the value and for its unit.
    sampleUnits->parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_HRESULT_SUCCEEDED(p->put_Units(*sampleUnits.get()));
    ASSERT_HRESULT_SUCCEEDED(p->SetNumericValue(*i4.get(), 1, unit.get()));
    // The array has indexes 0 and 1. The error for index 5 must reach the caller.
    EXPECT_EQ(p->SetNumericValue(*i4.get(), 5, unit.get()), DISP_E_BADINDEX);
    kvcom::unique_variant text = kvcom::unique_variant::from_text(L"x");
    // The put succeeds, but the array goes on answering: get_Values below still returns singles
    // and not this text.
    ASSERT_HRESULT_SUCCEEDED(p->put_Values(*text.get()));
    ASSERT_HRESULT_SUCCEEDED(p->get_Values(v.put()));
    ASSERT_EQ(v.vt(), VT_ARRAY | VT_R4);
    LONG at = 1;
    float got = 0;
    SafeArrayGetElement(v->parray, &at, &got);
    // The value stored at index 1 survived the put of the text. 12 is exact in single precision,
    // so plain equality is enough.
    EXPECT_EQ(got, 12.0f);
    // A failed element store is reported, not hidden.
    kvcom::unique_variant yes = kvcom::unique_variant::from_bool(VARIANT_TRUE);
    // SetValue must report a bad index just as SetNumericValue does.
    EXPECT_EQ(p->SetValue(*yes.get(), 9), DISP_E_BADINDEX);
}
