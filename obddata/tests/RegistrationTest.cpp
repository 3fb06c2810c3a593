// What regsvr32 wrote, the object's COM face and its error-info answers.
#include "ServerTestSupport.h"

using namespace vehilinktest;

namespace {

// Reads one string value under HKEY_CLASSES_ROOT; a null name means the key's default value. A
// missing key, a missing value, another type or a value longer than the buffer all give
// "<missing>", so a comparison fails with readable text and the caller needs no error path.
std::wstring regValue(const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t buffer[1024];
    // The size is counted in bytes, not characters: 1024 wide characters are 2048 bytes here.
    DWORD size = sizeof buffer;
    // RegGetValueW terminates the string it returns, so the buffer can become a std::wstring
    // without looking at the returned size.
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

// Tests for presence by opening the key for reading. A key that exists but can't be opened also
// counts as absent.
bool keyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Base of the class entries below. The same CLSID must also come back from the CLSID subkey of
// both ProgIDs.
const std::wstring kClsidKey = L"CLSID\\{218CBB67-2F23-40D2-AAB2-1A3E74910CFE}";

} // namespace

// Only reads the registry and registers nothing itself, so the DLL must have been registered
// before the test runs.
TEST(VehilinkRegistration, WritesClassProgIdsThreadingAndTypeLibrary) {
    // One expected value: the key below HKEY_CLASSES_ROOT, the value name (null for the default
    // value) and its text.
    struct Entry {
        std::wstring key;
        const wchar_t* name;
        std::wstring value;
    };
    // The rows close a circle: the class key names both ProgIDs, the version-independent one names
    // the current version through CurVer, and both lead back to the class through their CLSID
    // subkey. A change to one ProgID therefore touches several rows.
    const Entry entries[] = {
        {kClsidKey, nullptr, L"VehicleController Class"},
        {kClsidKey + L"\\ProgID", nullptr, L"Vehilink.VehicleController.1"},
        {kClsidKey + L"\\VersionIndependentProgID", nullptr, L"Vehilink.VehicleController"},
        {kClsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {kClsidKey + L"\\TypeLib", nullptr, L"{46D4D725-1A18-4F1D-ADA1-DD946454AC3C}"},
        {kClsidKey + L"\\Version", nullptr, L"1.0"},
        {L"Vehilink.VehicleController", nullptr, L"VehicleController Class"},
        {L"Vehilink.VehicleController\\CLSID", nullptr, L"{218CBB67-2F23-40D2-AAB2-1A3E74910CFE}"},
        {L"Vehilink.VehicleController\\CurVer", nullptr, L"Vehilink.VehicleController.1"},
        {L"Vehilink.VehicleController.1\\CLSID", nullptr,
         L"{218CBB67-2F23-40D2-AAB2-1A3E74910CFE}"},
    };
    // EXPECT rather than ASSERT in the loop, so one run lists every wrong entry and not just the
    // first.
    for (const Entry& e : entries) {
        std::wstring got = regValue(e.key, e.name);
        // Narrowing character by character is enough because the keys and expected values are
        // plain ASCII; it makes the failure message print as ordinary text.
        std::string ukey(e.key.begin(), e.key.end());
        EXPECT_EQ(std::string(e.value.begin(), e.value.end()), std::string(got.begin(), got.end()))
            << ukey;
    }
    // Programmable is checked for its presence alone, with no value expected under it.
    EXPECT_TRUE(keyExists(kClsidKey + L"\\Programmable"));
    // The folder depends on where the DLL was registered, so only the file name is looked for. The
    // search is case-sensitive, and an absent value arrives as "<missing>" and fails it as well.
    std::wstring module = regValue(kClsidKey + L"\\InprocServer32");
    EXPECT_NE(std::wstring::npos, module.find(L"Vehilink.dll"));
    // The type library is registered under its LIBID, version 1.0.
    EXPECT_TRUE(keyExists(L"TypeLib\\{46D4D725-1A18-4F1D-ADA1-DD946454AC3C}\\1.0"));
}

// Checks which interfaces the object hands out, which of them it claims rich error information
// for, and that it offers exactly one connection point, the one for its data events.
TEST(VehilinkObject, AnswersItsInterfacesAndErrorInfoSupport) {
    // Declared before the interface pointers: locals are destroyed in reverse order, so the
    // pointers are released before COM is shut down on this thread.
    ComScope com;
    kvcom::com_ptr<IJ1979Data> data;
    // ASSERT, because the lines below call through the pointer.
    ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
    EXPECT_TRUE(data.query<IDispatch>());
    EXPECT_TRUE(data.query<IConnectionPointContainer>());
    kvcom::com_ptr<ISupportErrorInfo> sei = data.query<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    // The answer depends on the IID asked about and not on whether the object implements it:
    // IDispatch was obtained above, yet it gets S_FALSE below. The exact code is compared because
    // S_FALSE is also a success code and would pass a SUCCEEDED test.
    EXPECT_EQ(Hr{S_OK}, Hr{sei->InterfaceSupportsErrorInfo(IID_IJ1979Data)});
    EXPECT_EQ(Hr{S_OK}, Hr{sei->InterfaceSupportsErrorInfo(IID_IUnknown)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{sei->InterfaceSupportsErrorInfo(IID_IDispatch)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{sei->InterfaceSupportsErrorInfo(IID_IConnectionPointContainer)});
    // IJ1979Comm is the interface the object uses on its server, not one it implements itself.
    EXPECT_FALSE(data.query<IJ1979Comm>());

    kvcom::com_ptr<IConnectionPointContainer> cpc = data.query<IConnectionPointContainer>();
    kvcom::com_ptr<IConnectionPoint> cp;
    // The server's events are consumed by the object and not passed on under their own interface,
    // so asking for them finds no connection point. The failed call leaves cp free for the next
    // one.
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION},
              Hr{cpc->FindConnectionPoint(DIID_IJ1979CommEvents, cp.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IJ1979DataEvents, cp.put())});
    // The connection point has to name the same event interface it was found by.
    IID iid{};
    cp->GetConnectionInterface(&iid);
    EXPECT_TRUE(IsEqualIID(iid, DIID_IJ1979DataEvents));
    kvcom::com_ptr<IEnumConnectionPoints> points;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->EnumConnectionPoints(points.put())});
    // A raw pointer, because Next fills a plain array of interface pointers. The reference it adds
    // belongs to this test.
    IConnectionPoint* first = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{points->Next(1, &first, &fetched)});
    EXPECT_EQ(1u, fetched);
    // The enumerator must hand out the connection point that FindConnectionPoint returned,
    // compared as COM objects and not as raw pointers.
    EXPECT_TRUE(kvcom::same_object(first, cp.get()));
    // Gives back the reference added by Next.
    first->Release();
    // S_FALSE says fewer than the one requested element was left, so nothing was fetched and there
    // is nothing to release.
    EXPECT_EQ(Hr{S_FALSE}, Hr{points->Next(1, &first, &fetched)});
    // No Advise was made in this test, so 77 can't be a valid cookie and has to be refused.
    EXPECT_EQ(Hr{CONNECT_E_NOCONNECTION}, Hr{cp->Unadvise(77)});
}

// Uses the object as a script would, through IDispatch alone: names are looked up as ids, and a
// failure has to arrive with its code and text in EXCEPINFO.
TEST(VehilinkObject, LateBoundCallsReachTheDualAndCarryErrorText) {
    ComScope com;
    kvcom::com_ptr<IDispatch> d;
    ASSERT_EQ(Hr{S_OK}, Hr{d.create_instance(L"Vehilink.VehicleController")});
    // A method name and the dispatch id it must resolve to.
    struct Name {
        const wchar_t* name;
        DISPID id;
    };
    // Clients may have these ids compiled in, so they are part of the interface contract: a method
    // may be added, but a listed id must not move.
    const Name names[] = {{L"ConnectToVehicle", 0x2},         {L"GetECUInfo", 0x9},
                          {L"SetDDPScaleFactor", 0x4B},       {L"GetBooleanDDPInfo", 0x3B},
                          {L"CancelRequestInProgress", 0x3E}, {L"IsSupports20ElementIPT", 0x31}};
    for (const Name& n : names) {
        // GetIDsOfNames takes an array of non-const strings, hence the cast; the array has just
        // one entry here.
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID id = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)});
        EXPECT_EQ(n.id, id);
    }
    // Without a J2534 server the connect fails with the component's text.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Zeroed so that the checks and frees below also work when Invoke fills in nothing.
    EXCEPINFO ex{};
    // Id 0x2 is ConnectToVehicle, as in the table above. Invoke itself returns only
    // DISP_E_EXCEPTION; the method's own HRESULT travels in ex.scode.
    EXPECT_EQ(Hr{DISP_E_EXCEPTION},
              Hr{d->Invoke(0x2, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &ex, nullptr)});
    EXPECT_EQ(Hr{kBadState}, Hr{ex.scode});
    // A null description is compared as an empty string, so a missing text fails the test and is
    // not dereferenced.
    EXPECT_STREQ(kTextState, ex.bstrDescription ? ex.bstrDescription : L"");
    // The caller owns the three strings of an EXCEPINFO. SysFreeString accepts null, so no checks
    // are needed.
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrHelpFile);
}
