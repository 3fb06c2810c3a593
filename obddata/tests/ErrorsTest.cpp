// Every refused call: its HRESULT, its error text, nothing queued, and the
// server still working afterwards.
#include "ServerTestSupport.h"

#include <functional>

using namespace vehilinktest;

namespace {

// One row of a refusal table: a label for the failure message, the call, and the result and error
// text it must give.
struct Refusal {
    const char* what;
    std::function<HRESULT(IJ1979Data*)> call;
    HRESULT hr;
    const wchar_t* text; // nullptr: no error information of ours
};

void expectRefusals(IJ1979Data* data, const std::vector<Refusal>& table) {
    for (const Refusal& r : table) {
        // Error information belongs to the thread and outlives the call that set it. Clearing it
        // before each row keeps the text of one refusal from passing for that of the next.
        ClearErrorInfo();
        EXPECT_EQ(Hr{r.hr}, Hr{r.call(data)}) << r.what;
        std::wstring text = ErrorText();
        std::wstring want = r.text ? r.text : L"<none>";
        // Both texts are narrowed so that a mismatch is printed readably.
        EXPECT_EQ(std::string(want.begin(), want.end()), std::string(text.begin(), text.end()))
            << r.what;
    }
}

class Unattached : public ControllerFixture {
protected:
    // Set in the constructor because GoogleTest runs that before SetUp.
    Unattached() { attach = false; }
};

} // namespace

TEST_F(Unattached, RefusesWhatNeedsAJ2534Server) {
    BSTR b = nullptr;
    VARIANT_BOOL vb = 5;
    LONG l = 0;
    SAFEARRAY* sa = nullptr;
    // The rows share their output variables because only the HRESULT and the error text are
    // compared. Null pointers are reported ahead of the missing server: IsConnected(null) gives
    // E_POINTER, not kBadState. The rows with nullptr as text fail without setting any error
    // information, while the others set the text that belongs to their code.
    expectRefusals(
        data.get(),
        {
            {"SetVehicleInterface(null)",
             [](IJ1979Data* d) { return d->SetVehicleInterface(nullptr); }, E_POINTER, kTextNull},
            {"GetInterfaceDeviceName", [&](IJ1979Data* d) { return d->GetInterfaceDeviceName(&b); },
             kBadState, kTextState},
            {"GetInterfaceDeviceMfgName",
             [&](IJ1979Data* d) { return d->GetInterfaceDeviceMfgName(&b); }, kBadState,
             kTextState},
            {"GetInterfaceDeviceID", [&](IJ1979Data* d) { return d->GetInterfaceDeviceID(&b); },
             kBadState, kTextState},
            {"ConnectToVehicle", [](IJ1979Data* d) { return d->ConnectToVehicle(); }, kBadState,
             kTextState},
            {"IsConnected(null)", [](IJ1979Data* d) { return d->IsConnected(nullptr); }, E_POINTER,
             kTextNull},
            {"GetProtocolInfo", [&](IJ1979Data* d) { return d->GetProtocolInfo(&l, &l, &vb, &l); },
             E_FAIL, nullptr},
            {"SetAutoReconnect", [](IJ1979Data* d) { return d->SetAutoReconnect(VARIANT_TRUE); },
             E_FAIL, nullptr},
            {"SetProtocolHint", [](IJ1979Data* d) { return d->SetProtocolHint(5, 2, 0, 500000); },
             E_FAIL, nullptr},
            {"SetVehicleBrand", [](IJ1979Data* d) { return d->SetVehicleBrand(3); }, E_NOTIMPL,
             nullptr},
            {"StartDataSequence(empty)", [](IJ1979Data* d) { return d->StartDataSequence(); },
             kBadState, kTextState},
            {"EndDataSequence", [](IJ1979Data* d) { return d->EndDataSequence(); }, kBadState,
             kTextState},
            {"GetECUCount(null)", [](IJ1979Data* d) { return d->GetECUCount(nullptr); }, E_POINTER,
             kTextNull},
            {"GetECUCount", [&](IJ1979Data* d) { return d->GetECUCount(&l); }, kBadState,
             kTextState},
            {"GetECUList", [&](IJ1979Data* d) { return d->GetECUList(&sa); }, kBadState,
             kTextState},
            {"GetECUInfo(null)",
             [&](IJ1979Data* d) { return d->GetECUInfo(0x7E8, &l, nullptr, &b); }, E_POINTER,
             kTextNull},
            {"GetECUInfo", [&](IJ1979Data* d) { return d->GetECUInfo(0x7E8, &l, &l, &b); },
             kBadState, kTextState},
            {"GetVIN", [&](IJ1979Data* d) { return d->GetVIN(&b); }, kBadState, kTextState},
            {"GetCurrentDDPsByECU",
             [&](IJ1979Data* d) { return d->GetCurrentDDPsByECU(0x7E8, &sa); }, kBadState,
             kTextState},
            {"GetCurrentDDPValuesByECU(null)",
             [&](IJ1979Data* d) { return d->GetCurrentDDPValuesByECU(0x7E8, &sa, nullptr); },
             E_POINTER, kTextNull},
            {"GetCurrentDDPTickCount(null)",
             [](IJ1979Data* d) { return d->GetCurrentDDPTickCount(nullptr); }, E_POINTER,
             kTextNull},
            {"SetDDPScaleFactor(352)",
             [](IJ1979Data* d) { return d->SetDDPScaleFactor(0x7E8, 352, 1.0); }, E_INVALIDARG,
             kTextInvalid},
            {"SetDDPScaleFactor(-1)",
             [](IJ1979Data* d) { return d->SetDDPScaleFactor(0x7E8, -1, 1.0); }, E_INVALIDARG,
             kTextInvalid},
            {"GetBooleanDDPInfo(352)",
             [&](IJ1979Data* d) { return d->GetBooleanDDPInfo(352, &b, &b); }, E_INVALIDARG,
             kTextInvalid},
            {"RequestCurrentDDPValues(null)",
             [](IJ1979Data* d) { return d->RequestCurrentDDPValues(nullptr); }, E_POINTER,
             kTextNull},
            {"RequestVehicleInfoValues(null)",
             [](IJ1979Data* d) { return d->RequestVehicleInfoValues(nullptr); }, E_POINTER,
             kTextNull},
            {"RequestO2SensorTestResults",
             [](IJ1979Data* d) { return d->RequestO2SensorTestResults(1); }, kBadState, kTextState},
            {"SetECUFilter(null)", [](IJ1979Data* d) { return d->SetECUFilter(nullptr); },
             E_POINTER, kTextNull},
        });
}

TEST_F(Unattached, AnswersWhatWorksWithoutAServer) {
    // Starting from 5, which the call must overwrite, tells a written 0 from an output left alone.
    VARIANT_BOOL connected = 5;
    EXPECT_EQ(Hr{S_OK}, Hr{data->IsConnected(&connected)});
    EXPECT_EQ(0, connected);
    VARIANT_BOOL ipt = 5;
    EXPECT_EQ(Hr{S_OK}, Hr{data->IsSupports20ElementIPT(&ipt)});
    EXPECT_EQ(0, ipt);
    // Cancelling or releasing with nothing attached counts as success, so clean-up code may call
    // either without asking first.
    EXPECT_EQ(Hr{S_OK}, Hr{data->CancelRequestInProgress()});
    EXPECT_EQ(Hr{S_OK}, Hr{data->ReleaseVehicleInterface()});
    LONG ticks = -1;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetCurrentDDPTickCount(&ticks)});
    EXPECT_EQ(0, ticks);
    // Requests without checks of their own are queued; the sequence cannot
    // start without a server.
    EXPECT_EQ(Hr{S_OK}, Hr{data->RequestECUs()});
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()});
    // The disconnect without a server reports itself at once, on this thread.
    EXPECT_EQ(Hr{S_OK}, Hr{data->DisconnectFromVehicle()});
    // No waiting is needed: the event is delivered inside DisconnectFromVehicle, so it is already
    // recorded when that returns. The thread id below confirms this.
    auto events = client->Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0x20, events[0].id);
    EXPECT_EQ(0x40500, events[0].args[0]);
    EXPECT_EQ(GetCurrentThreadId(), events[0].thread);
}

TEST_F(ControllerFixture, BadRequestsQueueNothingAndTheServerKeepsWorking) {
    // Each bound is a count followed by a lower index, so this describes a 2 by 2 array. Its
    // element type is right, which leaves the number of dimensions as the only reason to refuse
    // it.
    SAFEARRAYBOUND twoDims[2] = {{2, 0}, {2, 0}};
    struct BadList {
        const char* what;
        kvcom::unique_safearray items;
    };
    std::vector<BadList> lists;
    lists.push_back({"empty", kvcom::unique_safearray::vector(VT_I4, 0)});
    lists.push_back(
        {"two dimensions", kvcom::unique_safearray::adopt(SafeArrayCreate(VT_I4, 2, twoDims))});
    // 28 is a valid DDP number, so this list is refused for its element type alone.
    lists.push_back({"byte elements", ByteArray({28})});
    lists.push_back({"text elements", kvcom::unique_safearray::vector(VT_BSTR, 1)});
    lists.push_back({"double elements", kvcom::unique_safearray::vector(VT_R8, 1)});
    // The valid 12 comes first to show that a list is taken whole or not at all: nothing before
    // the bad number stays queued.
    lists.push_back({"DDP 352 after 12", LongArray({12, 352})});
    lists.push_back({"DDP -1", LongArray({-1})});
    for (const BadList& b : lists) {
        ClearErrorInfo();
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{data->RequestCurrentDDPValues(b.items.get())}) << b.what;
        EXPECT_EQ(kTextInvalid, ErrorText()) << b.what;
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{data->RequestFreezeFrameDDPValues(0, b.items.get())})
            << b.what;
        // An empty queue cannot be started, so kBadState proves that neither refused request was
        // added. The server is attached and connected here, which rules out the other reasons.
        EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << b.what << ": nothing queued";
    }
    struct BadOther {
        const char* what;
        std::function<HRESULT()> call;
    };
    // Again a valid entry before a bad one: type 0 is the VIN, type 4 is outside the accepted
    // range.
    kvcom::unique_safearray info4 = LongArray({0, 4});
    kvcom::unique_safearray infoBytes = ByteArray({0});
    // Test ids must be bytes, the reverse of the DDP and information lists, which must be longs.
    kvcom::unique_safearray tidsLong = LongArray({1});
    kvcom::unique_safearray emptyBytes = kvcom::unique_safearray::vector(VT_UI1, 0);
    kvcom::unique_safearray unknownEcu = LongArray({0x7E0});
    const BadOther others[] = {
        {"info type 4", [&] { return data->RequestVehicleInfoValues(info4.get()); }},
        {"info types as bytes", [&] { return data->RequestVehicleInfoValues(infoBytes.get()); }},
        {"test ids as longs", [&] { return data->RequestOBDMonitoringTIDResults(tidsLong.get()); }},
        {"no test ids", [&] { return data->RequestOBDMonitoringTIDResults(emptyBytes.get()); }},
        {"filter with an unknown ECU", [&] { return data->SetECUFilter(unknownEcu.get()); }},
    };
    for (const BadOther& o : others) {
        ClearErrorInfo();
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{o.call()}) << o.what;
        EXPECT_EQ(kTextInvalid, ErrorText()) << o.what;
        EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()}) << o.what << ": nothing queued";
    }

    // Not connected: value requests are refused as a state error.
    fake->connected = FALSE;
    kvcom::unique_safearray good = LongArray({28});
    EXPECT_EQ(Hr{kBadState}, Hr{data->RequestCurrentDDPValues(good.get())});
    EXPECT_EQ(kTextState, ErrorText());
    EXPECT_EQ(Hr{kBadState}, Hr{data->RequestO2SensorTestResults(1)});
    // 28 is not an ECU the server knows, yet the result is the state error and not E_INVALIDARG:
    // the connection is checked before the contents.
    EXPECT_EQ(Hr{kBadState}, Hr{data->SetECUFilter(good.get())});
    EXPECT_EQ(Hr{kBadState}, Hr{data->StartDataSequence()});

    // And then a good request runs.
    fake->connected = TRUE;
    EXPECT_EQ(Hr{S_OK}, Hr{data->RequestCurrentDDPValues(good.get())});
    EXPECT_EQ(Hr{S_OK}, Hr{data->StartDataSequence()});
    // The record holds a single call, in which DDP 28 has become PID 5, so none of the refused
    // requests above reached the server.
    EXPECT_EQ(std::vector<std::string>{"RequestCurrentPIDValues(5)"}, fake->Calls());
}

TEST_F(ControllerFixture, ForwardsDeviceAndProtocolCallsWithoutWritingPastBooleans) {
    kvcom::unique_bstr name;
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetInterfaceDeviceName(name.put())});
    EXPECT_STREQ(L"Sim Device", name.c_str());
    // The J2534 server writes 32-bit BOOLs; the client's 16-bit booleans must
    // not be overrun.
    struct Guarded {
        VARIANT_BOOL value;
        SHORT guard;
    };
    Guarded g{5, 0x5A5A};
    EXPECT_EQ(Hr{S_OK}, Hr{data->IsConnected(&g.value)});
    EXPECT_EQ(1, g.value);
    EXPECT_EQ(0x5A5A, g.guard);
    Guarded ipt{5, 0x5A5A};
    EXPECT_EQ(Hr{S_OK}, Hr{data->IsSupports20ElementIPT(&ipt.value)});
    EXPECT_EQ(1, ipt.value);
    EXPECT_EQ(0x5A5A, ipt.guard);
    fake->fastInit = 1;
    LONG protocol = 0, idType = 0, baud = 0;
    Guarded fast{5, 0x5A5A};
    // The fast-initialisation flag is the one boolean among longs here, so it needs the same
    // narrowing from the server's 32-bit value.
    EXPECT_EQ(Hr{S_OK}, Hr{data->GetProtocolInfo(&protocol, &idType, &fast.value, &baud)});
    EXPECT_EQ(5, protocol);
    EXPECT_EQ(2, idType);
    EXPECT_EQ(500000, baud);
    EXPECT_EQ(1, fast.value);
    EXPECT_EQ(0x5A5A, fast.guard);
    EXPECT_EQ(Hr{S_OK}, Hr{data->SetAutoReconnect(VARIANT_TRUE)});
    EXPECT_EQ(Hr{S_OK}, Hr{data->SetProtocolHint(5, 3, VARIANT_TRUE, 250000)});
    // Booleans going to the server keep the client's value, so VARIANT_TRUE arrives as -1. Those
    // coming back were 1 above.
    EXPECT_EQ((std::vector<std::string>{"SetAutoReconnect(-1)", "SetProtocolHint(5,3,-1,250000)"}),
              fake->Calls());
}

TEST_F(ControllerFixture, MonitoringResultPassesOnlyKnownTestTypes) {
    // 0, 1 and 2 are passed on. 5 and -1 lie on either side of that range and leave the caller's
    // 77 in place.
    for (LONG reported : {0L, 1L, 2L, 5L, -1L}) {
        fake->monitorTestType = reported;
        LONG type = 77;
        USHORT v = 0, mn = 0, mx = 0;
        BYTE scaling = 0;
        // An unknown test type does not fail the call: it still returns S_OK and fills in the
        // other outputs, so a client can notice it only by the unchanged type.
        EXPECT_EQ(Hr{S_OK}, Hr{data->GetOBDMonitoringResultByECU(0x7E8, 1, 2, &type, &v, &mn, &mx,
                                                                 &scaling)});
        EXPECT_EQ(reported >= 0 && reported <= 2 ? reported : 77, type) << reported;
        EXPECT_EQ(10, v);
        EXPECT_EQ(7, scaling);
    }
}
