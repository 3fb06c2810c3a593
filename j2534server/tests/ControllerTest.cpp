// QM8800Controller through its real COM face, created by ProgID.
#include "ControllerFixture.h"

#include <functional>

namespace {

using namespace qm8800::testing;
using kvcom::Bstr;

// The literal has its top bit set, so it is unsigned and needs the cast to become a negative
// HRESULT that FAILED() recognises. Bits 16 to 28 hold 4, which is FACILITY_ITF, so codes such as
// 0x506 have a meaning defined by the interface and not by Windows.
constexpr HRESULT kNotConnected = static_cast<HRESULT>(0x80040506);
constexpr HRESULT kAbnormal = static_cast<HRESULT>(0x80040507);
constexpr HRESULT kNoDevice = static_cast<HRESULT>(0x80040510);
// These texts are compared whole with the error text of a call, so a change of a single character,
// even the final full stop, fails the tests.
const wchar_t kNotConnectedText[] =
    L"J1979: A connection with the vehicle has not been established.";
const wchar_t kNullText[] = L"J1979: Null pointer provided in function call.";
const wchar_t kInvalidText[] = L"J1979: Invalid parameter in function call.";

// Does not use the fixture, so it has to enter an apartment itself before any COM call. It reads
// the machine's registration, so the server must be registered before the test runs.
TEST(Registration, ProgIdsAndClassAreRegistered) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    CLSID independent{}, versioned{};
    EXPECT_EQ(CLSIDFromProgID(L"QM8800Comm.QM8800Controller", &independent), S_OK);
    EXPECT_EQ(CLSIDFromProgID(L"QM8800Comm.QM8800Controller.1", &versioned), S_OK);
    // The name without a version and the one ending in .1 must both lead to the same class, so a
    // client may use either.
    EXPECT_TRUE(IsEqualCLSID(independent, CLSID_QM8800Controller));
    EXPECT_TRUE(IsEqualCLSID(versioned, CLSID_QM8800Controller));
    wchar_t* progid = nullptr;
    // The reverse lookup has to return the versioned name. The string comes from the COM task
    // allocator, which is why CoTaskMemFree releases it and not delete or SysFreeString.
    ASSERT_EQ(ProgIDFromCLSID(CLSID_QM8800Controller, &progid), S_OK);
    EXPECT_STREQ(progid, L"QM8800Comm.QM8800Controller.1");
    CoTaskMemFree(progid);
    kvcom::com_ptr<ITypeLib> library;
    // Asks for type library version 1.0 with locale 0, the neutral language. A change of the
    // library's version number would make this lookup miss.
    EXPECT_EQ(LoadRegTypeLib(LIBID_QM8800CommLib, 1, 0, 0, library.put()), S_OK);
    CoUninitialize();
}

TEST_F(ControllerTest, AnswersItsInterfacesAndErrorInfoSupport) {
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_EQ(
        m_comm->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.put())),
        S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQM8800Comm), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IJ1979Comm), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_OK);
    // S_FALSE is a success code, so SUCCEEDED() could not tell this answer from the S_OK ones
    // above; the exact value is compared.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    kvcom::com_ptr<IUnknown> a, b;
    m_comm->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.put()));
    m_j1979->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.put()));
    // COM defines object identity by the IUnknown pointer: asked through either interface, the
    // object must return the same address, or clients could not tell that both belong to one
    // object.
    EXPECT_EQ(a.get(), b.get());
    kvcom::com_ptr<IUnknown> none;
    // IPersist stands for an interface the object does not have.
    EXPECT_EQ(m_comm->QueryInterface(IID_IPersist, reinterpret_cast<void**>(none.put())),
              E_NOINTERFACE);
}

// Calls the methods on a fresh, unconnected controller. The output pointers are valid, so a null
// check cannot answer first and hide the connection check.
TEST_F(ControllerTest, EveryVehicleMethodNeedsAConnection) {
    LONG count = 0, result = 0, type = 0;
    BOOL flag = 0;
    SAFEARRAY* array = nullptr;
    SAFEARRAY* array2 = nullptr;
    USHORT u1 = 0, u2 = 0, u3 = 0;
    BYTE b = 0;
    IJ1979Comm* c = m_j1979.get();
    // Each entry pairs a name with a deferred call; the name is printed when that entry fails. The
    // lambdas capture by reference and share the output variables above, so those must stay alive
    // until the loop has finished. Input lists passed as nullptr still lead to kNotConnected.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"RequestECUs", [&] { return c->RequestECUs(); }},
        {"GetECUCount", [&] { return c->GetECUCount(&count); }},
        {"GetECUList", [&] { return c->GetECUList(&array); }},
        {"IsECUValid", [&] { return c->IsECUValid(0x7E8, &flag); }},
        {"RequestCurrentPIDs", [&] { return c->RequestCurrentPIDs(); }},
        {"GetCurrentPIDsByECU", [&] { return c->GetCurrentPIDsByECU(0x7E8, &array); }},
        {"RequestCurrentPIDValues", [&] { return c->RequestCurrentPIDValues(nullptr); }},
        {"GetCurrentPIDValuesByECU",
         [&] { return c->GetCurrentPIDValuesByECU(0x7E8, &array, &array2); }},
        {"RequestFreezeFramePIDs", [&] { return c->RequestFreezeFramePIDs(0); }},
        {"GetFreezeFramePIDsByECU", [&] { return c->GetFreezeFramePIDsByECU(0x7E8, 0, &array); }},
        {"RequestFeezeFramePIDValues", [&] { return c->RequestFeezeFramePIDValues(0, nullptr); }},
        {"GetFreezeFramePIDValuesByECU",
         [&] { return c->GetFreezeFramePIDValuesByECU(0x7E8, 0, &array, &array2); }},
        {"RequestStoredDTCs", [&] { return c->RequestStoredDTCs(); }},
        {"GetStoredDTCsByECU", [&] { return c->GetStoredDTCsByECU(0x7E8, &array); }},
        {"RequestClearEmissionsInfo", [&] { return c->RequestClearEmissionsInfo(); }},
        {"GetEmissionsClearStatus", [&] { return c->GetEmissionsClearStatus(0x7E8, &result); }},
        {"RequestO2SensorTIDs", [&] { return c->RequestO2SensorTIDs(0); }},
        {"GetO2SensorTIDsByECU", [&] { return c->GetO2SensorTIDsByECU(0x7E8, 1, &array); }},
        {"RequestO2SensorTestResults", [&] { return c->RequestO2SensorTestResults(0); }},
        {"GetO2SensorTestResultsByECU",
         [&] { return c->GetO2SensorTestResultsByECU(0x7E8, 1, 1, &u1, &u2, &u3); }},
        {"RequestOBDMonitoringTIDs", [&] { return c->RequestOBDMonitoringTIDs(); }},
        {"GetOBDMonitoringTIDsByECU", [&] { return c->GetOBDMonitoringTIDsByECU(0x7E8, &array); }},
        {"RequestOBDMonitoringTIDResults",
         [&] { return c->RequestOBDMonitoringTIDResults(nullptr); }},
        {"GetOBDMonitoringCIDListByECU",
         [&] { return c->GetOBDMonitoringCIDListByECU(0x7E8, 1, &array); }},
        {"GetOBDMonitoringResult",
         [&] { return c->GetOBDMonitoringResult(0x7E8, 1, 1, &type, &u1, &u2, &u3, &b); }},
        {"RequestPendingDTCs", [&] { return c->RequestPendingDTCs(); }},
        {"GetPendingDTCsByECU", [&] { return c->GetPendingDTCsByECU(0x7E8, &array); }},
        {"RequestOnboardControlTIDs", [&] { return c->RequestOnboardControlTIDs(); }},
        {"GetOnboardControlTIDsByECU",
         [&] { return c->GetOnboardControlTIDsByECU(0x7E8, &array); }},
        {"RequestOnboardControl", [&] { return c->RequestOnboardControl(1); }},
        {"RequestVehicleInfoEnums", [&] { return c->RequestVehicleInfoEnums(); }},
        {"GetVehicleInfoEnumsByECU", [&] { return c->GetVehicleInfoEnumsByECU(0x7E8, &array); }},
        {"RequestVehicleInfoValues", [&] { return c->RequestVehicleInfoValues(nullptr); }},
        {"GetVehicleInfoValueByECU", [&] { return c->GetVehicleInfoValueByECU(0x7E8, 0, &array); }},
    };
    // The text is taken straight after its own call, so that each method is shown to set it and
    // not to inherit it from the previous entry.
    for (const auto& call : calls) {
        EXPECT_EQ(call.second(), kNotConnected) << call.first;
        EXPECT_EQ(TakeErrorText(), kNotConnectedText) << call.first;
    }
    // The control result's outputs are set before the lookup fails.
    result = 5;
    b = 5;
    // Both variables were seeded with 5, so the values -1 and 0 can only come from this failing
    // call. A caller that ignores the HRESULT thus finds no stale result.
    EXPECT_EQ(c->GetOnboardControlResultsByECU(0x7E8, 1, &result, &b), kNotConnected);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(b, 0);
    // Without a connection there is no VIN, and that is no failure.
    BSTR vin = reinterpret_cast<BSTR>(1);
    // The pointer starts as the invalid address 1, so finding null afterwards proves that the call
    // wrote it. The test never reads or frees through it.
    EXPECT_EQ(c->GetVIN(&vin), S_OK);
    EXPECT_EQ(vin, nullptr);
    EXPECT_EQ(c->IsConnected(&flag), S_OK);
    EXPECT_EQ(flag, 0);
}

// There is no connection here either, yet the expected code is E_POINTER: outputs are checked
// before the connection. With valid pointers GetECUCount gives kNotConnected instead, as the
// previous test shows.
TEST_F(ControllerTest, NullOutputsAreRefused) {
    IJ1979Comm* c = m_j1979.get();
    SAFEARRAY* array = nullptr;
    LONG l = 0;
    BOOL f = 0;
    // Where a method has several outputs, one null among them is enough for a refusal:
    // GetCurrentPIDValuesByECU gets a good first array and a null second, GetInterfaceVersion two
    // good strings and a null third.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"IsConnected", [&] { return c->IsConnected(nullptr); }},
        {"GetECUCount", [&] { return c->GetECUCount(nullptr); }},
        {"GetECUList", [&] { return c->GetECUList(nullptr); }},
        {"GetCurrentPIDValuesByECU",
         [&] { return c->GetCurrentPIDValuesByECU(1, &array, nullptr); }},
        {"GetVIN", [&] { return c->GetVIN(nullptr); }},
        {"IsSupports20ElementIPT", [&] { return c->IsSupports20ElementIPT(nullptr); }},
        {"GetInterfaceDeviceName", [&] { return c->GetInterfaceDeviceName(nullptr); }},
        {"get_DeviceName", [&] { return m_comm->get_DeviceName(nullptr); }},
        {"get_J2534DLLPath", [&] { return m_comm->get_J2534DLLPath(nullptr); }},
        {"GetApplicationLog", [&] { return m_comm->GetApplicationLog(nullptr); }},
        {"GetInterfaceVersion",
         [&] {
             BSTR a = nullptr, b = nullptr;
             return m_comm->GetInterfaceVersion(&a, &b, nullptr);
         }},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call.second(), E_POINTER) << call.first;
        EXPECT_EQ(TakeErrorText(), kNullText) << call.first;
    }
    // GetProtocolInfo differs from the methods above: a null output counts as an invalid
    // parameter, with the matching text. Once the last pointer is valid, the same call gets as far
    // as the connection check. Passing one LONG for several outputs does no harm, as its value is
    // not looked at.
    EXPECT_EQ(c->GetProtocolInfo(&l, &l, &f, nullptr), E_INVALIDARG);
    EXPECT_EQ(TakeErrorText(), kInvalidText);
    EXPECT_EQ(c->GetProtocolInfo(&l, &l, &f, &l), kNotConnected);
    EXPECT_EQ(TakeErrorText(), kNotConnectedText);
}

TEST_F(ControllerTest, UnimplementedMembersSetNoText) {
    // Drops any error object left on this thread, so that an old text cannot be mistaken for one
    // set by the calls below.
    SetErrorInfo(0, nullptr);
    BSTR method = nullptr;
    EXPECT_EQ(m_j1979->GetDeviceConnectionMethod(&method), E_NOTIMPL);
    EXPECT_EQ(m_j1979->SetECUFilter(nullptr), E_NOTIMPL);
    // Setting the version fails with E_FAIL, unlike the two E_NOTIMPL members, but it must leave
    // no error text either.
    EXPECT_EQ(m_comm->put_DeviceVersion(nullptr), E_FAIL);
    EXPECT_EQ(TakeErrorText(), L"<none>");
}

TEST_F(ControllerTest, DevicePropertiesAreSharedByBothInterfaces) {
    // Each row ties a setter and getter of one interface to the getter of the other that must see
    // the same value. STDMETHODCALLTYPE is part of the member pointer types because on 32-bit x86
    // the calling convention belongs to a function's type.
    const struct {
        HRESULT (STDMETHODCALLTYPE IQM8800Comm::*put)(BSTR);
        HRESULT (STDMETHODCALLTYPE IQM8800Comm::*get)(BSTR*);
        HRESULT (STDMETHODCALLTYPE IJ1979Comm::*interface_get)(BSTR*);
        const wchar_t* value;
    } cases[] = {
        {&IQM8800Comm::put_DeviceName, &IQM8800Comm::get_DeviceName,
         &IJ1979Comm::GetInterfaceDeviceName, L"Kelvarin Vehicle Simulator"},
        {&IQM8800Comm::put_DeviceMfgName, &IQM8800Comm::get_DeviceMfgName,
         &IJ1979Comm::GetInterfaceDeviceMfgName, L"Kelvarin"},
        {&IQM8800Comm::put_DeviceID, &IQM8800Comm::get_DeviceID, &IJ1979Comm::GetInterfaceDeviceID,
         L"SIM-0001"},
    };
    for (const auto& c : cases) {
        Bstr before;
        // The operator ->* needs the raw pointer from get(), and it binds more loosely than a
        // call, hence the parentheses around the whole member access.
        EXPECT_EQ(((m_comm.get())->*c.get)(before.put()), S_OK);
        EXPECT_EQ(before.get(), nullptr); // null at start
        Bstr value(c.value);
        EXPECT_EQ(((m_comm.get())->*c.put)(value.get()), S_OK);
        Bstr got, via_j1979;
        EXPECT_EQ(((m_comm.get())->*c.get)(got.put()), S_OK);
        EXPECT_EQ(((m_j1979.get())->*c.interface_get)(via_j1979.put()), S_OK);
        EXPECT_EQ(got.str(), c.value);
        EXPECT_EQ(via_j1979.str(), c.value);
        EXPECT_NE(got.get(), value.get()); // copies, never the caller's string
    }
    // Starts at a value other than the expected default, so the getter must really write
    // J2534_DLL_VERSION_1. The setter is then tried with version 0 for the same reason.
    J2534_DLL_VERSION_ENUM version = J2534_DLL_VERSION_0;
    EXPECT_EQ(m_comm->get_J2534DLLVersion(&version), S_OK);
    EXPECT_EQ(version, J2534_DLL_VERSION_1);
    EXPECT_EQ(m_comm->put_J2534DLLVersion(J2534_DLL_VERSION_0), S_OK);
    EXPECT_EQ(m_comm->get_J2534DLLVersion(&version), S_OK);
    EXPECT_EQ(version, J2534_DLL_VERSION_0);
    // This property has no working setter, so just the text of its initial value is checked.
    Bstr device_version;
    EXPECT_EQ(m_comm->get_DeviceVersion(device_version.put()), S_OK);
    EXPECT_EQ(device_version.str(), L"");
}

// A path that was never set and one set to an empty string must both count as having no device;
// neither may reach an attempt to load something.
TEST_F(ControllerTest, ConnectWithoutADevicePath) {
    EXPECT_EQ(m_j1979->ConnectToVehicle(), kNoDevice);
    EXPECT_EQ(TakeErrorText(), L"Invalid configuration, no J2534 device defined");
    SetPath(L"");
    EXPECT_EQ(m_j1979->ConnectToVehicle(), kNoDevice);
}

// A row is refused if any one part does not fit the protocol. Protocol 0 ignores the rest, so even
// ID type 99 with baud rate -5 passes. Protocol 5 accepts ID type 2 at 500000 and 3 at 250000, but
// not 3 at 125000, nor type 1 at the otherwise good 500000. Protocols 6 and -1 lie just outside
// the accepted range 0 to 5.
TEST_F(ControllerTest, ProtocolHints) {
    const struct {
        INT protocol, id_type;
        BOOL fast;
        INT baud;
        HRESULT expected;
    } cases[] = {
        {0, 99, 0, -5, S_OK},
        {1, 0, 0, 10400, S_OK},
        {2, 1, 0, 41600, S_OK},
        {3, 2, 0, 10400, E_INVALIDARG},
        {4, 1, -1, 10400, S_OK},
        {4, 1, -1, -1, E_INVALIDARG},
        {5, 2, 0, 500000, S_OK},
        {5, 3, 0, 250000, S_OK},
        {5, 3, 0, 125000, E_INVALIDARG},
        {5, 1, 0, 500000, E_INVALIDARG},
        {6, 0, 0, 10400, E_INVALIDARG},
        {-1, 0, 0, 0, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_j1979->SetProtocolHint(c.protocol, c.id_type, c.fast, c.baud), c.expected)
            << c.protocol << "/" << c.id_type << "/" << c.baud;
        // The text is looked at for refused rows alone; a row that returns S_OK makes no promise
        // about it.
        if (FAILED(c.expected))
            EXPECT_EQ(TakeErrorText(), kInvalidText);
    }
    // The setting is accepted without a connection.
    EXPECT_EQ(m_j1979->SetAutoReconnect(1), S_OK);
    EXPECT_EQ(m_j1979->Cancel(), S_OK); // nothing runs: nothing posted
}

TEST_F(ControllerTest, InterfaceVersionAndDllLoading) {
    BSTR f = nullptr, d = nullptr, a = nullptr;
    // All three outputs are valid, so the call passes the null check and fails because no J2534
    // DLL has been loaded.
    EXPECT_EQ(m_comm->GetInterfaceVersion(&f, &d, &a), kAbnormal);
    EXPECT_EQ(TakeErrorText(), L"J1979: The application is in an abnormal or incorrect state.");
    Bstr missing(L"Z:\\no\\such\\passthru.dll");
    // The path must not exist on the test machine; the failure then comes from LoadLibrary itself
    // and is reported with its own text.
    EXPECT_EQ(m_comm->LoadJ2534DLL(J2534_DLL_VERSION_1, missing.get()), E_FAIL);
    EXPECT_EQ(TakeErrorText(), L"LoadLibrary() failed");
    // The property is not changed by a load.
    Bstr path;
    EXPECT_EQ(m_comm->get_J2534DLLPath(path.put()), S_OK);
    EXPECT_EQ(path.get(), nullptr);
}

// A cleared log still yields an array with one line, a placeholder, so a client need not handle a
// null or empty array.
TEST_F(ControllerTest, ApplicationLogThroughTheInterface) {
    EXPECT_EQ(m_comm->ClearApplicationLog(), S_OK);
    SAFEARRAY* lines = nullptr;
    ASSERT_EQ(m_comm->GetApplicationLog(&lines), S_OK);
    ASSERT_NE(lines, nullptr);
    // Starts at -1, the upper bound of an empty zero-based array. The bound is the last index and
    // not a count, so 0 means one line.
    LONG upper = -1;
    SafeArrayGetUBound(lines, 1, &upper);
    EXPECT_EQ(upper, 0);
    BSTR* items = nullptr;
    // Accessing the data locks the array. It has to be unlocked before SafeArrayDestroy, which
    // refuses a locked array.
    ASSERT_EQ(SafeArrayAccessData(lines, reinterpret_cast<void**>(&items)), S_OK);
    // Copies the line while the array is still locked, because the item belongs to the array and
    // goes away with it.
    std::wstring only(items[0], SysStringLen(items[0]));
    SafeArrayUnaccessData(lines);
    SafeArrayDestroy(lines);
    EXPECT_EQ(only.substr(0, 1), L"|");
    EXPECT_NE(only.find(L"<Log is empty>"), std::wstring::npos);
}

} // namespace
