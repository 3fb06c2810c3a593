// Events of QM8800Controller reach advised sinks with their dispids and
// results; late-bound callers see the same members and error texts.
#include "ControllerFixture.h"
#include "ObdEventIds.h"
#include "ObdResults.h"

namespace {

using namespace qm8800::testing;
using kvcom::Bstr;

constexpr DISPID kOnRequestConnect = COMMEV_OnRequestConnect;
constexpr DISPID kOnRequestDisconnect = COMMEV_OnRequestDisconnect;
constexpr long kOk = J1979_OK;
constexpr long kGeneralFailure = J1979_GENERAL_FAILURE;

// Copies the log out of the SAFEARRAY that GetApplicationLog hands over, and destroys that array
// here. A failed call or a null array gives an empty vector, which the callers' size checks then
// catch.
std::vector<std::wstring> LogLines(IQM8800Comm* comm) {
    std::vector<std::wstring> out;
    SAFEARRAY* lines = nullptr;
    if (comm->GetApplicationLog(&lines) != S_OK || !lines)
        return out;
    // These starting values describe an empty range, so the loop runs zero times if the bounds are
    // not filled in.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(lines, 1, &lower);
    SafeArrayGetUBound(lines, 1, &upper);
    BSTR* items = nullptr;
    SafeArrayAccessData(lines, reinterpret_cast<void**>(&items));
    // The data pointer addresses the first element whatever the lower bound is, so the index runs
    // from 0 to upper - lower.
    for (LONG i = 0; i <= upper - lower; ++i)
        out.emplace_back(items[i], SysStringLen(items[i]));
    // SafeArrayDestroy refuses a locked array, so access has to end first. Destroying also frees
    // the strings, which is why they were copied above.
    SafeArrayUnaccessData(lines);
    SafeArrayDestroy(lines);
    return out;
}

// Skips the 13 columns of prefix, time and first gap, then cuts after the gap behind the offset
// field.
std::wstring TextOf(const std::wstring& line) {
    return line.substr(line.find(L"  ", 13) + 2);
}

// No ConnectToVehicle has run, so the event is delivered inside Disconnect and the recorders are
// read without WaitFor.
TEST_F(ControllerTest, DisconnectWithoutEngineFiresAtOnceOnTheCallersThread) {
    EventRecorder& first = m_sink;
    EventRecorder& second = m_sink2;
    Advise(first);
    Advise(second);
    EXPECT_EQ(m_j1979->Disconnect(), S_OK);
    // Already there when the call returns, on this thread, once per sink.
    for (EventRecorder* sink : {&first, &second}) {
        const auto calls = sink->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].id, kOnRequestDisconnect);
        EXPECT_EQ(calls[0].numbers, (std::vector<long>{kOk}));
        EXPECT_EQ(calls[0].types, (std::vector<VARTYPE>{VT_I4}));
        EXPECT_EQ(calls[0].thread, GetCurrentThreadId());
    }
}

TEST_F(ControllerTest, ConnectOutcomeArrivesOnTheWorkerThread) {
    EventRecorder& sink = m_sink;
    Advise(sink);
    ASSERT_EQ(m_comm->EnableApplicationLogging(1), S_OK);
    SetPath(L"Z:\\no\\such\\passthru.dll");
    // The call succeeds although the DLL path does not exist; the failure is reported later, in
    // the event's result.
    ASSERT_EQ(m_j1979->ConnectToVehicle(), S_OK);
    EventCall connect{};
    ASSERT_TRUE(sink.WaitFor(kOnRequestConnect, &connect));
    EXPECT_EQ(connect.numbers, (std::vector<long>{kGeneralFailure}));
    EXPECT_NE(connect.thread, GetCurrentThreadId());
    // Preset to 1, so an IsConnected that left the value unwritten would fail the check below.
    BOOL connected = 1;
    EXPECT_EQ(m_j1979->IsConnected(&connected), S_OK);
    EXPECT_EQ(connected, 0);

    const auto lines = LogLines(m_comm.get());
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 tests for a prefix only. The rest of the line is the current date and
    // time, which cannot be compared exactly.
    EXPECT_EQ(TextOf(lines[0]).rfind(L"Starting log on ", 0), 0u);
    EXPECT_EQ(TextOf(lines[1]), L"Failed to load J2534 DLL: Z:\\no\\such\\passthru.dll");

    ASSERT_EQ(m_j1979->Disconnect(), S_OK);
    EventCall disconnect{};
    ASSERT_TRUE(sink.WaitFor(kOnRequestDisconnect, &disconnect));
    EXPECT_EQ(disconnect.numbers, (std::vector<long>{kOk}));
    // The failed connect left the worker in place, so this Disconnect is answered on that same
    // thread, unlike the one in the test above.
    EXPECT_EQ(disconnect.thread, connect.thread);

    // With the engine in place, clearing leaves exactly the start line.
    ASSERT_EQ(m_comm->ClearApplicationLog(), S_OK);
    const auto cleared = LogLines(m_comm.get());
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(TextOf(cleared[0]).rfind(L"Starting log on ", 0), 0u);
    ASSERT_EQ(m_comm->EnableApplicationLogging(0), S_OK);
}

// Neither enabling the log, nor Disconnect, nor clearing writes a start line as long as no connect
// was requested, so the placeholder comes back instead.
TEST_F(ControllerTest, ClearingBeforeAnyEngineKeepsTheLog) {
    ASSERT_EQ(m_comm->EnableApplicationLogging(1), S_OK);
    EXPECT_EQ(m_j1979->Disconnect(), S_OK);
    ASSERT_EQ(m_comm->ClearApplicationLog(), S_OK);
    const auto lines = LogLines(m_comm.get());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"<Log is empty>"), std::wstring::npos);
    ASSERT_EQ(m_comm->EnableApplicationLogging(0), S_OK);
}

TEST_F(ControllerTest, LateBoundCallsSeeDispidsAndErrorTexts) {
    kvcom::com_ptr<IDispatch> dispatch;
    // Asks for IID_IJ1979Comm because IID_IDispatch leads to the other interface, whose members
    // are used at the end of this test.
    ASSERT_EQ(m_j1979->QueryInterface(IID_IJ1979Comm, reinterpret_cast<void**>(dispatch.put())),
              S_OK);
    // Late-bound callers depend on these exact spellings and numbers, so changing either one
    // breaks them.
    const struct {
        const wchar_t* name;
        DISPID id;
    } names[] = {{L"ConnectToVehicle", 0x1},
                 {L"GetVIN", 0x5c},
                 {L"IsSupports20ElementIPT", 0x5e},
                 {L"RequestFeezeFramePIDValues", 0x3e},
                 {L"GetInterfaceDeviceID", 0x68}};
    for (const auto& n : names) {
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID id = -1;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, n.id) << std::string(n.name, n.name + wcslen(n.name));
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO exception{};
    // Member 0x1 is ConnectToVehicle, called with no DLL path set. Invoke itself returns just
    // DISP_E_EXCEPTION; the method's own error code and text travel in the EXCEPINFO.
    EXPECT_EQ(dispatch->Invoke(0x1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                               &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, static_cast<SCODE>(0x80040510));
    ASSERT_NE(exception.bstrDescription, nullptr);
    EXPECT_STREQ(exception.bstrDescription, L"Invalid configuration, no J2534 device defined");
    // The caller of Invoke owns these strings. SysFreeString accepts null, so unfilled ones need
    // no check.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);

    // The object's IDispatch is IQM8800Comm's: DeviceName by name, put then get.
    kvcom::com_ptr<IDispatch> main;
    ASSERT_EQ(m_comm->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(main.put())), S_OK);
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(L"Scan Box");
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT, hence one
    // argument and one named id below.
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &put_id, 1, 1};
    EXPECT_EQ(main->Invoke(0x6, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &put, nullptr,
                           nullptr, nullptr),
              S_OK);
    // Arguments stay the caller's property, so the string is freed here after the call.
    VariantClear(&value);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(main->Invoke(0x6, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                           nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, L"Scan Box");
    VariantClear(&result);
}

TEST_F(ControllerTest, ReleaseWithARunningWorkerEndsIt) {
    EventRecorder& sink = m_sink;
    Advise(sink);
    SetPath(L"Z:\\no\\such\\passthru.dll");
    ASSERT_EQ(m_j1979->ConnectToVehicle(), S_OK);
    // Waiting for the event proves that the worker has started before the object is released.
    ASSERT_TRUE(sink.WaitFor(kOnRequestConnect, nullptr));
    // Also drops the connection point, so the two resets below give up the fixture's last
    // references. TearDown repeats these steps on empty members, which does nothing.
    Unadvise();
    m_j1979.reset();
    m_comm.reset(); // the worker is told to quit and joined within its bound
    // Lets COM unload the server if it reports itself unused; a worker thread still running in it
    // would then crash the test.
    CoFreeUnusedLibraries();
}

} // namespace
