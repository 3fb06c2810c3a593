// The registered server by ProgID: registration, the port control's face
// and the parameter and trouble-code objects and collections.
#include "DnvPax1Comm.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace {

// Creates the server's COM objects through the registry and checks what a client can observe of
// them: registry entries, dispids, error texts, defaults, reference counts and windows. The path
// is ProgID to CLSID to in-process instance, so the server has to be registered before the tests
// run. The fixture opens COM before a test body and closes it afterwards; the smart pointers are
// locals of the body, so they are gone by then. The helpers report trouble with non-fatal
// expectations, which is why a test asserts the pointers it gets before it uses them.
class Pax1Objects : public ::testing::Test {
protected:
    // CoInitialize puts the thread in a single-threaded apartment. That fits the classes'
    // "Apartment" model, so objects are made directly on this thread without a proxy; the
    // reference counts, pointer comparisons and per-thread window counts below depend on it.
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr)); }
    void TearDown() override { CoUninitialize(); }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A failed creation gives back a null pointer, with the ProgID in the failure message.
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
    // RegGetValueW counts in bytes, not characters: 1024 here for 512 wide characters. It also
    // guarantees the terminator that the return below relies on.
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return buf;
}

// Gives the braced upper-case form, 38 characters and a terminator. The comparisons with registry
// values are case-sensitive, so the registry has to hold this same form.
std::wstring guidText(REFGUID g) {
    wchar_t text[64] = {};
    StringFromGUID2(g, text, 64);
    return text;
}

// Release returns the count that is left, so the pair reads the count without changing it: with 2
// held, AddRef makes 3 and Release returns 2. The tests compare such readings only with an earlier
// one, never with a fixed number.
ULONG refsOf(IUnknown* p) {
    p->AddRef();
    return p->Release();
}

// A name the object does not know fails the expectation here and leaves DISPID_UNKNOWN (-1), which
// then also fails the caller's comparison.
DISPID dispidOf(IDispatch* d, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_HRESULT_SUCCEEDED(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))
        << name;
    return id;
}

} // namespace

// Follows the registration as COM does. For DnvPax1DTC, the ProgID DnvPax1Comm.DnvPax1DTC has to
// name the class and point through CurVer to DnvPax1Comm.DnvPax1DTC.1, which has to name the same
// class; the class key then supplies the server's settings.
TEST_F(Pax1Objects, EveryClassIsRegisteredUnderItsProgIdWithItsCurrentVersion) {
    struct Case {
        const wchar_t* name;
        REFCLSID clsid;
    } cases[] = {{L"DnvPortControl", CLSID_DnvPortControl},
                 {L"DnvPax1Parameter", CLSID_DnvPax1Parameter},
                 {L"DnvPax1ParameterCollection", CLSID_DnvPax1ParameterCollection},
                 {L"DnvPax1DTC", CLSID_DnvPax1DTC},
                 {L"DnvPax1DTCCollection", CLSID_DnvPax1DTCCollection},
                 {L"DnvPax1DTCStatus", CLSID_DnvPax1DTCStatus},
                 {L"DnvPax1DTCStatusCollection", CLSID_DnvPax1DTCStatusCollection}};
    for (const Case& c : cases) {
        const std::wstring progId = std::wstring(L"DnvPax1Comm.") + c.name;
        EXPECT_EQ(value(progId + L"\\CLSID"), guidText(c.clsid)) << progId;
        EXPECT_EQ(value(progId + L"\\CurVer"), progId + L".1");
        EXPECT_EQ(value(progId + L".1\\CLSID"), guidText(c.clsid));
        const std::wstring key = L"CLSID\\" + guidText(c.clsid);
        // ThreadingModel is a named value, unlike the default values read around it. Without it
        // COM would treat the class as bound to the process's main apartment.
        EXPECT_EQ(value(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment") << progId;
        EXPECT_EQ(value(key + L"\\TypeLib"), L"{965DB070-73BA-11D4-8133-00C04F02EB90}");
    }
    // The loop compares the registry with the header's constants, so a CLSID changed in both would
    // pass there. The literal pins the identity that existing clients have stored.
    EXPECT_EQ(guidText(CLSID_DnvPortControl), L"{7D1AC312-777F-11D4-8135-00C04F02EB90}");
}

// Dispids are part of the contract with clients: one built against the type library stores the
// number and no longer asks by name, so renumbering a method would break it.
TEST_F(Pax1Objects, ThePortControlsInterfaceHasItsDispidsAndErrorInfo) {
    kvcom::com_ptr<IDnvPortControl2> port = make<IDnvPortControl2>(L"DnvPax1Comm.DnvPortControl");
    ASSERT_TRUE(port);
    struct Case {
        const wchar_t* name;
        DISPID id;
    } cases[] = {{L"Connect", 1},
                 {L"Disconnect", 2},
                 {L"SendMessage", 3},
                 {L"Clear", 4},
                 {L"ConnectTCPIP", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(dispidOf(port.get(), c.name), c.id) << c.name;
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_HRESULT_SUCCEEDED(port->QueryInterface(IID_ISupportErrorInfo, support.put_void()));
    // S_OK tells a client that error information left after a failed call belongs to this
    // interface; without it, the client has to ignore the failure text.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDnvPortControl2), S_OK);
    // The earlier interface has to stay reachable from the same object, for clients that know only
    // that one.
    kvcom::com_ptr<IDnvPortControl> first;
    EXPECT_HRESULT_SUCCEEDED(port->QueryInterface(IID_IDnvPortControl, first.put_void()));
    kvcom::com_ptr<IConnectionPointContainer> container;
    ASSERT_HRESULT_SUCCEEDED(
        port->QueryInterface(IID_IConnectionPointContainer, container.put_void()));
    kvcom::com_ptr<IConnectionPoint> point;
    EXPECT_HRESULT_SUCCEEDED(
        container->FindConnectionPoint(DIID__IDnvPortControlEvents, point.put()));
    EXPECT_HRESULT_SUCCEEDED(port->Disconnect()) << "without a connection";
    EXPECT_HRESULT_SUCCEEDED(port->Disconnect()) << "twice";
}

// Through Invoke a method's own failure does not come back as the return value. The caller gets
// DISP_E_EXCEPTION, and the real code and text are in the EXCEPINFO.
TEST_F(Pax1Objects, ALateBoundClientGetsTheFailureTextsThroughInvoke) {
    kvcom::com_ptr<IDispatch> port = make<IDispatch>(L"DnvPax1Comm.DnvPortControl");
    ASSERT_TRUE(port);
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR; // in reverse order: bstrHost, then sPortNumber
    // The .invalid domain is reserved and does not resolve, so the call fails at the name lookup
    // whatever network the test runs on.
    args[0].bstrVal = SysAllocString(L"no-such-host.invalid");
    args[1].vt = VT_I2;
    args[1].iVal = 5004;
    DISPPARAMS params{args, nullptr, 2, 0};
    EXCEPINFO info{};
    const HRESULT hr =
        port->Invoke(dispidOf(port.get(), L"ConnectTCPIP"), IID_NULL, LOCALE_USER_DEFAULT,
                     DISPATCH_METHOD, &params, nullptr, &info, nullptr);
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, static_cast<SCODE>(0x80040519));
    EXPECT_STREQ(info.bstrDescription, L"Invalid host");
    // The three EXCEPINFO strings belong to the caller. SysFreeString accepts null, so those left
    // unset need no check.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    VariantClear(&args[0]);
    // The same object has to accept a Disconnect after the failed connect, again by the late-bound
    // way.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_HRESULT_SUCCEEDED(port->Invoke(dispidOf(port.get(), L"Disconnect"), IID_NULL,
                                          LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                                          nullptr, nullptr));
}

TEST_F(Pax1Objects, TheTesterObjectHasItsDispidsAndALateBoundOpenGetsItsText) {
    kvcom::com_ptr<IDispatch> pax = make<IDispatch>(L"DnvPax1Comm.DnvPax1");
    ASSERT_TRUE(pax);
    struct Case {
        const wchar_t* name;
        DISPID id;
    } cases[] = {{L"Open", 1},
                 {L"Close", 2},
                 {L"StartLiveData", 3},
                 {L"StopLiveData", 4},
                 {L"GetDTC", 5},
                 {L"GetParameterCollection", 6},
                 {L"GetSnapShotData", 7},
                 {L"CheckConnection", 8},
                 {L"InitiateAutoMode", 9},
                 {L"OpenTCPIP", 10}};
    for (const Case& c : cases)
        EXPECT_EQ(dispidOf(pax.get(), c.name), c.id) << c.name;
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_HRESULT_SUCCEEDED(pax->QueryInterface(IID_ISupportErrorInfo, support.put_void()));
    // Error support is asked for per interface, so each of the three has to be confirmed, not just
    // the newest.
    for (const IID* iid : {&IID_IDnvPax1, &IID_IDnvPax12, &IID_IDnvPax13})
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(*iid), S_OK);
    // A port the serial control cannot open (there is no COM99).
    VARIANT args[3];
    for (VARIANT& v : args)
        VariantInit(&v);
    // Invoke takes arguments last to first: args[2] is the method's first parameter, the port
    // number 99, and args[0] its last, the baud rate 9600.
    args[0].vt = VT_I4; // in reverse order: lBaudRate, bstrLocation, sPortNumber
    args[0].lVal = 9600;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(L"C:\\");
    args[2].vt = VT_I2;
    args[2].iVal = 99;
    DISPPARAMS params{args, nullptr, 3, 0};
    EXCEPINFO info{};
    const HRESULT hr = pax->Invoke(dispidOf(pax.get(), L"Open"), IID_NULL, LOCALE_USER_DEFAULT,
                                   DISPATCH_METHOD, &params, nullptr, &info, nullptr);
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, static_cast<SCODE>(0x80040513));
    EXPECT_STREQ(info.bstrDescription, L"COM port is invalid or in use by another PC application.");
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    // Only the BSTR argument owns memory; the two integers need no clearing.
    VariantClear(&args[1]);
    // The port control made for the Open stays; the check finds no tester behind it.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A fresh structure, because the strings in the first one are already freed and its pointers
    // are stale. Reusing it could free them a second time.
    EXCEPINFO unopened{};
    EXPECT_EQ(pax->Invoke(dispidOf(pax.get(), L"CheckConnection"), IID_NULL, LOCALE_USER_DEFAULT,
                          DISPATCH_METHOD, &none, nullptr, &unopened, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(unopened.scode, static_cast<SCODE>(0x80040504));
    EXPECT_STREQ(unopened.bstrDescription, L"Unable to communicate with the tester.");
    SysFreeString(unopened.bstrDescription);
    SysFreeString(unopened.bstrSource);
    SysFreeString(unopened.bstrHelpFile);
}

TEST_F(Pax1Objects, ANewParameterReadsEmptyTextsAndZerosAndKeepsWhatIsPut) {
    kvcom::com_ptr<IDnvPax1Parameter> p = make<IDnvPax1Parameter>(L"DnvPax1Comm.DnvPax1Parameter");
    ASSERT_TRUE(p);
    using Getter = HRESULT (STDMETHODCALLTYPE IDnvPax1Parameter::*)(BSTR*);
    // The Getter alias gives the list one member-pointer type, so the five text properties go
    // through the same checks.
    for (Getter g : {&IDnvPax1Parameter::get_BSTRValue, &IDnvPax1Parameter::get_Units,
                     &IDnvPax1Parameter::get_Name, &IDnvPax1Parameter::get_BOOLTrueString,
                     &IDnvPax1Parameter::get_BOOLFalseString}) {
        kvcom::unique_bstr text;
        ASSERT_HRESULT_SUCCEEDED((p.get()->*g)(text.put()));
        // COM treats a null BSTR and an empty one alike, but a client that reads the result as a
        // plain C string would fault on null. Hence the check on the pointer as well as on the
        // length.
        ASSERT_NE(text.get(), nullptr) << "an empty text, not a null one";
        EXPECT_EQ(SysStringLen(text.get()), 0u);
    }
    // The values start non-zero so that a getter that succeeds without writing its result is
    // noticed on the first read.
    VARIANT_BOOL b = -1;
    float f = -1;
    short s = -1;
    EXPECT_HRESULT_SUCCEEDED(p->get_HasUnits(&b));
    EXPECT_EQ(b, 0);
    EXPECT_HRESULT_SUCCEEDED(p->get_BOOLValue(&b));
    EXPECT_EQ(b, 0);
    for (auto g : {&IDnvPax1Parameter::get_ScaleMinimum, &IDnvPax1Parameter::get_ScaleRange,
                   &IDnvPax1Parameter::get_NUMERICValue}) {
        // Set back for each getter; otherwise the zero from the previous one would hide a getter
        // that writes nothing.
        f = -1;
        EXPECT_HRESULT_SUCCEEDED((p.get()->*g)(&f));
        EXPECT_EQ(f, 0.0f);
    }
    EXPECT_HRESULT_SUCCEEDED(p->get_Type(&s));
    EXPECT_EQ(s, 0);
    EXPECT_HRESULT_SUCCEEDED(p->get_DecimalDigits(&s));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(p->get_Name(nullptr), E_POINTER);

    kvcom::unique_bstr name(L"Engine Speed");
    ASSERT_HRESULT_SUCCEEDED(p->put_Name(name.get()));
    name.reset(); // the object keeps its own copy
    kvcom::unique_bstr back;
    ASSERT_HRESULT_SUCCEEDED(p->get_Name(back.put()));
    EXPECT_STREQ(back.get(), L"Engine Speed");
    ASSERT_HRESULT_SUCCEEDED(p->put_BOOLValue(VARIANT_TRUE));
    EXPECT_HRESULT_SUCCEEDED(p->get_BOOLValue(&b));
    // VARIANT_TRUE is -1, yet 1 is read back. A client therefore has to test for non-zero and not
    // compare with VARIANT_TRUE.
    EXPECT_EQ(b, 1) << "stored as 0 or 1";

    // The ids jump from 6 to 8, so a property's place in the table cannot stand in for its id.
    struct Case {
        const wchar_t* name;
        DISPID id;
    } cases[] = {{L"BSTRValue", 1},
                 {L"Units", 2},
                 {L"Name", 3},
                 {L"HasUnits", 4},
                 {L"ScaleMinimum", 5},
                 {L"ScaleRange", 6},
                 {L"Type", 8},
                 {L"BOOLValue", 9},
                 {L"NUMERICValue", 10},
                 {L"BOOLTrueString", 11},
                 {L"BOOLFalseString", 12},
                 {L"DecimalDigits", 13}};
    for (const Case& c : cases)
        EXPECT_EQ(dispidOf(p.get(), c.name), c.id) << c.name;
}

// Valid indexes run from 1 to Count. With one item, 1 succeeds, while 0 and 2 are both refused
// with E_INVALIDARG.
TEST_F(Pax1Objects, CollectionsAreOneBasedCheckTheirItemsAndEnumerateACopy) {
    auto params = make<IDnvPax1ParameterCollection>(L"DnvPax1Comm.DnvPax1ParameterCollection");
    auto param = make<IDnvPax1Parameter>(L"DnvPax1Comm.DnvPax1Parameter");
    ASSERT_TRUE(params && param);
    long trigger = -1;
    EXPECT_HRESULT_SUCCEEDED(params->get_TriggerSample(&trigger));
    EXPECT_EQ(trigger, 0);
    EXPECT_EQ(params->get_TriggerSample(nullptr), E_POINTER);
    EXPECT_EQ(dispidOf(params.get(), L"TriggerSample"), 5);
    // Dispid 0 is DISPID_VALUE, the default member, which lets a script write params(1) instead of
    // params.Item(1).
    EXPECT_EQ(dispidOf(params.get(), L"Item"), 0);
    ASSERT_HRESULT_SUCCEEDED(params->Add(param.get()));
    long count = 0;
    EXPECT_HRESULT_SUCCEEDED(params->get_Count(&count));
    EXPECT_EQ(count, 1);
    kvcom::com_ptr<IDnvPax1Parameter> item;
    EXPECT_EQ(params->get_Item(0, item.put()), E_INVALIDARG);
    EXPECT_EQ(params->get_Item(2, item.put()), E_INVALIDARG);
    // Taken after Add, so the collection's own reference is already counted and the difference
    // below is get_Item's alone.
    const ULONG before = refsOf(param.get());
    ASSERT_HRESULT_SUCCEEDED(params->get_Item(1, item.put()));
    EXPECT_EQ(item.get(), param.get());
    EXPECT_EQ(refsOf(param.get()), before + 1) << "one more reference for the caller";

    kvcom::com_ptr<IUnknown> enumUnknown;
    ASSERT_HRESULT_SUCCEEDED(params->get__NewEnum(enumUnknown.put()));
    kvcom::com_ptr<IEnumVARIANT> items;
    ASSERT_HRESULT_SUCCEEDED(enumUnknown->QueryInterface(IID_IEnumVARIANT, items.put_void()));
    // Emptied before the first Next: an enumerator that read from the live collection would find
    // nothing to return here.
    ASSERT_HRESULT_SUCCEEDED(params->RemoveAll());
    VARIANT v;
    VariantInit(&v);
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(1, &v, &fetched), S_OK) << "the enumerator holds a copy";
    EXPECT_EQ(fetched, 1u);
    // Releases the reference to the object that Next handed over in the variant.
    VariantClear(&v);

    auto dtcs = make<IDnvPax1DTCCollection>(L"DnvPax1Comm.DnvPax1DTCCollection");
    ASSERT_TRUE(dtcs);
    // The cast gets a parameter past the compiler's type check, so the refusal has to come from
    // the collection at run time. The count stays 0 afterwards; the variable still held 1 from
    // above, so the zero is a real reading.
    EXPECT_EQ(dtcs->Add(reinterpret_cast<IDnvPax1DTC*>(param.get())), E_UNEXPECTED)
        << "a parameter is no trouble code";
    EXPECT_HRESULT_SUCCEEDED(dtcs->get_Count(&count));
    EXPECT_EQ(count, 0);
}

// Traces ownership by count. If the collection starts at 1, put_Status makes it 2 and get_Status
// 3; releasing the fetched pointer gives 2, and the end of the trouble code brings it back to 1.
TEST_F(Pax1Objects, ATroubleCodesStatusCollectionFollowsTheComRules) {
    auto dtc = make<IDnvPax1DTC>(L"DnvPax1Comm.DnvPax1DTC");
    auto statuses = make<IDnvPax1DTCStatusCollection>(L"DnvPax1Comm.DnvPax1DTCStatusCollection");
    auto status = make<IDnvPax1DTCStatus>(L"DnvPax1Comm.DnvPax1DTCStatus");
    ASSERT_TRUE(dtc && statuses && status);
    kvcom::com_ptr<IDnvPax1DTCStatusCollection> got;
    // Having no collection is not an error: the call returns S_OK with a null pointer, so a client
    // has to test the pointer and not just the result.
    ASSERT_EQ(dtc->get_Status(got.put()), S_OK);
    EXPECT_EQ(got.get(), nullptr) << "a client-made code has none";

    ASSERT_HRESULT_SUCCEEDED(statuses->Add(status.get()));
    const ULONG before = refsOf(statuses.get());
    ASSERT_HRESULT_SUCCEEDED(dtc->put_Status(statuses.get()));
    EXPECT_EQ(refsOf(statuses.get()), before + 1) << "put keeps a reference of its own";
    ASSERT_HRESULT_SUCCEEDED(dtc->get_Status(got.put()));
    EXPECT_EQ(got.get(), statuses.get());
    EXPECT_EQ(refsOf(statuses.get()), before + 2) << "get hands one out";
    got.reset();
    dtc.reset(); // the code empties and releases its collection
    EXPECT_EQ(refsOf(statuses.get()), before);
    // The client still holds the collection, but the status added above is gone from it. Whoever
    // hands a collection to a trouble code cannot count on its contents after that code is
    // destroyed.
    long count = -1;
    EXPECT_HRESULT_SUCCEEDED(statuses->get_Count(&count));
    EXPECT_EQ(count, 0);

    kvcom::unique_bstr text(L"MIL Request");
    ASSERT_HRESULT_SUCCEEDED(status->put_Status(text.get()));
    kvcom::unique_bstr back;
    ASSERT_HRESULT_SUCCEEDED(status->get_Status(back.put()));
    EXPECT_STREQ(back.get(), L"MIL Request");
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_HRESULT_SUCCEEDED(status->QueryInterface(IID_ISupportErrorInfo, support.put_void()));
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDnvPax1DTCStatus), S_OK);
}

namespace {

// The windows of this thread that DnvPax1Comm.dll made: message-only ones,
// and ones on the desktop (which need a display to be made at all).
struct TesterWindows {
    int messageOnly = 0;
    int onDesktop = 0;
};

// Carries the module to look for into the enumeration callback, and the count back out, through
// its single LPARAM.
struct Walk {
    HMODULE dll;
    int count;
};

// A window's GWLP_HINSTANCE is the module named when it was created, which ties it to the DLL.
// Returning TRUE keeps the enumeration going; FALSE would end it at the first window.
BOOL CALLBACK countDesktopWindows(HWND w, LPARAM p) {
    auto* walk = reinterpret_cast<Walk*>(p);
    if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == walk->dll)
        ++walk->count;
    return TRUE;
}

// Needs two walks, since EnumThreadWindows does not list message-only windows. Those are found
// under HWND_MESSAGE, passing the last window found to get the next until null comes back. That
// walk also meets windows of other threads and processes, hence the thread check.
TesterWindows windowsOf(HMODULE dll) {
    TesterWindows found;
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
        if (reinterpret_cast<HMODULE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)) == dll &&
            GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
            ++found.messageOnly;
    Walk walk{dll, 0};
    EnumThreadWindows(GetCurrentThreadId(), &countDesktopWindows, reinterpret_cast<LPARAM>(&walk));
    found.onDesktop = walk.count;
    return found;
}

} // namespace

// A client with no display (a service, a script run without a desktop) must
// still get the tester object: each object's window is message-only, made
// with the object and gone with it.
TEST_F(Pax1Objects, EachTesterObjectsWindowIsMessageOnlySoNoDisplayIsNeeded) {
    auto first = make<IDnvPax13>(L"DnvPax1Comm.DnvPax1");
    ASSERT_TRUE(first);
    // Asked for only after the first object exists, because creating it is what loads the DLL. The
    // handle is only compared, so it needs no reference of its own.
    const HMODULE dll = GetModuleHandleW(L"DnvPax1Comm.dll");
    ASSERT_NE(dll, nullptr);
    TesterWindows windows = windowsOf(dll);
    EXPECT_EQ(windows.messageOnly, 1);
    EXPECT_EQ(windows.onDesktop, 0);
    auto second = make<IDnvPax13>(L"DnvPax1Comm.DnvPax1");
    ASSERT_TRUE(second);
    EXPECT_EQ(windowsOf(dll).messageOnly, 2) << "one window per object";
    first.reset();
    second.reset();
    // No messages are pumped between the resets and this count, so the windows have to be
    // destroyed during the final release itself and not by a message handled later.
    windows = windowsOf(dll);
    EXPECT_EQ(windows.messageOnly, 0) << "the windows go with their objects";
    EXPECT_EQ(windows.onDesktop, 0);
}
