// Shared pieces of the data server's COM tests.
#pragma once

#include "ClientSink.h"
#include "FakeJ1979Comm.h"
#include "Vehilink.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace vehilinktest {

// Wraps an HRESULT so that a failed comparison prints it in hex through PrintTo. As a bare long,
// 0x80040507 would be shown as -2147220217.
struct Hr {
    HRESULT value;
    bool operator==(const Hr& o) const { return value == o.value; }
};
// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Hr.
inline void PrintTo(const Hr& hr, std::ostream* os) {
    // "0x" and eight digits with the terminator need 11 characters.
    char t[16];
    snprintf(t, sizeof t, "0x%08lX", static_cast<unsigned long>(hr.value));
    *os << t;
}

// Error descriptions the tests compare word for word, including the prefix; a change of text in
// the component has to be repeated here.
inline const wchar_t* kTextNull = L"Vehilink: Null pointer provided in function call.";
inline const wchar_t* kTextState =
    L"Vehilink: The application is in an abnormal or incorrect state.";
inline const wchar_t* kTextInvalid = L"Vehilink: Invalid parameter in function call.";
// The failure HRESULT for a call made in the wrong state. Its lower part, 0x40507, also appears
// without the failure bit as a result code in events.
constexpr HRESULT kBadState = static_cast<HRESULT>(0x80040507L);

// The thread's error description ("<none>" without error information).
inline std::wstring ErrorText() {
    IErrorInfo* info = nullptr;
    // With no error information GetErrorInfo returns S_FALSE, a success code, so the result is
    // compared with S_OK.
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return L"<none>";
    BSTR d = nullptr;
    info->GetDescription(&d);
    std::wstring s = d ? d : L"";
    // The caller owns the string from GetDescription; freeing null is allowed.
    SysFreeString(d);
    info->Release();
    return s;
}
// Drops an error left over on this thread, so that a later ErrorText can't pick up the text of an
// earlier call.
inline void ClearErrorInfo() {
    SetErrorInfo(0, nullptr);
}

// Builds a one-dimensional array from a list. The type can be varied, but the items are written
// through a LONG pointer, so vt must have four-byte elements.
inline kvcom::unique_safearray LongArray(std::vector<LONG> items, VARTYPE vt = VT_I4) {
    kvcom::unique_safearray a =
        kvcom::unique_safearray::vector(vt, static_cast<ULONG>(items.size()));
    // An empty list gives an array with no elements, and there is nothing to fill in.
    if (items.empty())
        return a;
    LONG* d = nullptr;
    // Locks the array and gives direct access to its elements. The lock must be released before
    // the array is handed on, as a locked array can't be destroyed.
    SafeArrayAccessData(a.get(), reinterpret_cast<void**>(&d));
    for (size_t i = 0; i < items.size(); ++i)
        d[i] = items[i];
    SafeArrayUnaccessData(a.get());
    return a;
}

// The same for VT_UI1. It has no early return for an empty list; the loop then simply writes
// nothing.
inline kvcom::unique_safearray ByteArray(std::vector<BYTE> items) {
    kvcom::unique_safearray a =
        kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(items.size()));
    BYTE* d = nullptr;
    SafeArrayAccessData(a.get(), reinterpret_cast<void**>(&d));
    for (size_t i = 0; i < items.size(); ++i)
        d[i] = items[i];
    SafeArrayUnaccessData(a.get());
    return a;
}

// Holds COM open on the current thread for as long as it lives. It must be created before, and
// destroyed after, every interface pointer used in the same scope. The single-threaded apartment
// fits the Apartment threading model the class is registered with.
class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// A VehicleController bound to a fake J2534 server, with a recording client.
class ControllerFixture : public ::testing::Test {
protected:
    // Connects the client to the object before attaching the fake server, so that no event can be
    // missed. A failed ASSERT skips the test body but GoogleTest still runs TearDown, which must
    // cope with a half-built fixture.
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{data.create_instance(L"Vehilink.VehicleController")});
        ASSERT_EQ(Hr{S_OK}, Hr{FakeJ1979Comm::Create(fake)});
        ASSERT_EQ(Hr{S_OK}, Hr{ClientSink::Create(client)});
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(Hr{S_OK}, Hr{data.query(cpc)});
        ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(client.get(), &cookie)});
        // A fixture that clears attach before SetUp runs gets an object without a server.
        if (attach)
            ASSERT_EQ(Hr{S_OK}, Hr{data->SetVehicleInterface(fake.get())});
    }
    // Undoes SetUp from the outside in: the client is disconnected first, so it records nothing
    // more, then the object lets go of the server. The checks cover members a failed SetUp left
    // empty.
    void TearDown() override {
        if (point)
            point->Unadvise(cookie);
        // Releases the connection point while the object it belongs to is still held.
        point.reset();
        if (data)
            data->ReleaseVehicleInterface();
    }

    // Must stay the first member: members are destroyed in reverse order, so all interface
    // pointers below are released before COM is closed.
    ComScope com;
    // Read once, in SetUp; changing it in a test body has no effect.
    bool attach = true;
    kvcom::com_ptr<IJ1979Data> data;
    // Stands in for the vehicle server: records the calls it gets and fires events on request.
    kvcom::com_ptr<FakeJ1979Comm> fake;
    // Records the events the object sends to its client.
    kvcom::com_ptr<ClientSink> client;
    kvcom::com_ptr<IConnectionPoint> point;
    // Returned by Advise and needed to end the same connection in TearDown.
    DWORD cookie = 0;
};

} // namespace vehilinktest
