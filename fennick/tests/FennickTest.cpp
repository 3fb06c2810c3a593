// The Fennick object by ProgID against the tester simulator: datasets, type
// lists, parameters with their samples, the live poll on its timer and the
// tester's own messages, over the link's TCP mode and once over the serial line.
#include "DnvComm.h"
#include "DnvFennick.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/Variant.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testersim::Bytes;

namespace kvtest {
// Serves this thread's messages (the object's timer and the transport's
// deliveries) until done() or the bound passes; done()'s answer.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 15000) {
    // A steady clock, so a change of the system time can neither shorten nor stretch the bound.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    // done() is asked before the clock is, so a condition that already holds returns true without
    // serving a message.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        // Wakes on new input or after 10 ms. The limit matters for conditions that change without
        // a message to this thread, such as the simulator's request count.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}
} // namespace kvtest

// Literals such as 0x80040361 do not fit a signed 32-bit integer, so the conversion to HRESULT is
// made in this one place.
constexpr HRESULT hr32(unsigned v) {
    return static_cast<HRESULT>(v);
}
// A status in a tester's reply comes back as 0x80040360 plus that status in the cases tested here:
// 1 gives 0x80040361 and 7 gives 0x80040367.
constexpr HRESULT kWrongProtocolStatus1 = hr32(0x80040361);
constexpr HRESULT kWrongResponse = hr32(0x80040360);
constexpr HRESULT kInvalidSetStatus6 = hr32(0x80040366);
constexpr HRESULT kNoVehicleData = hr32(0x80040367);
constexpr HRESULT kBadReply = hr32(0x80040368);
constexpr HRESULT kInvalidDatasetId = hr32(0x8004036C);
constexpr HRESULT kUnsupportedDevice = hr32(0x8004036D);
constexpr HRESULT kObjectExpired = hr32(0x8004033C);
constexpr HRESULT kTimedOut = hr32(0x8004033D);
constexpr HRESULT kNoSelectedVehicle = hr32(0x8004033E);
constexpr long kLinkComPort = 25;
constexpr int kSimComPort = 26;

struct ErrorText {
    std::wstring description, source;
};
// Reading takes the error object off the thread, so a test that needs both description and source
// must keep the returned struct instead of calling twice.
ErrorText errorText() {
    ErrorText t{L"<none>", L""};
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return t;
    kvcom::unique_bstr d, s;
    info->GetDescription(d.put());
    info->GetSource(s.put());
    t.description = d.str();
    t.source = s.str();
    return t;
}

// One event as a sink saw it.
struct Event {
    int sink = 0;
    DISPID id = 0;
    LCID lcid = 0;
    std::vector<VARTYPE> types; // in declared order
    // Runs parallel to types: index i in both vectors is the same argument, which is why other
    // types still add a 0.
    std::vector<long> values;   // integers in declared order (0 for others)
    bool hasObject = false;
    std::wstring source; // of an error information argument
};

struct EventLog {
    std::vector<Event> events;
    // Returns copies in order of arrival. Each sink adds its own entry, so one raise seen by two
    // sinks counts as two.
    std::vector<Event> of(DISPID id) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.id == id)
                out.push_back(e);
        return out;
    }
    std::size_t count(DISPID id) const { return of(id).size(); }
};

class Sink : public kvcom::ComObject<Sink, IDispatch> {
public:
    static constexpr bool kHoldsModule = false;
    // Not owned and not checked in Invoke, so it has to be set before the sink is advised and must
    // stay valid until the sink is unadvised.
    EventLog* log = nullptr;
    int tag = 0;

    // The source interface is a dispinterface: the sink's IDispatch answers it.
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        // The connection point may ask the sink for the event interface by its own id. Refusing
        // that id could make Advise fail.
        if (!IsEqualIID(iid, DIID_IFennickEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        // The caller of QueryInterface owns the reference it receives, so it is counted here.
        AddRef();
        return S_OK;
    }

    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // No names are resolved: events arrive at Invoke with their DISPID already known.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID lcid, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Event e;
        e.sink = tag;
        e.id = id;
        e.lcid = lcid;
        // DISPPARAMS holds arguments last first, so counting down restores the declared order;
        // with two arguments index 1 is read before index 0. Comparing before the decrement keeps
        // the unsigned index from wrapping, and a null p gives no rounds.
        for (UINT i = p ? p->cArgs : 0; i-- > 0;) {
            const VARIANT& v = p->rgvarg[i];
            e.types.push_back(v.vt);
            e.values.push_back(v.vt == VT_I4 ? v.lVal : v.vt == VT_I2 ? v.iVal : 0);
            if (v.vt == VT_UNKNOWN && v.punkVal) {
                e.hasObject = true;
                kvcom::com_ptr<IErrorInfo> info;
                kvcom::unique_bstr source;
                // Not every object argument need be error information; if the query fails, source
                // stays empty while hasObject is still true.
                if (SUCCEEDED(v.punkVal->QueryInterface(IID_IErrorInfo,
                                                        reinterpret_cast<void**>(info.put()))) &&
                    SUCCEEDED(info->GetSource(source.put())))
                    e.source = source.str();
            }
        }
        log->events.push_back(e);
        return S_OK;
    }
};

// Turns an array of numbers, booleans or strings into doubles so that one comparison serves them
// all. A true boolean becomes -1. A value that is not an array gives an empty vector.
std::vector<double> doubles(const VARIANT& v) {
    std::vector<double> out;
    if (!(v.vt & VT_ARRAY))
        return out;
    // With these starting bounds the loop makes no round if the bounds cannot be read. An empty
    // array also reports an upper bound below its lower one.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        VARIANT e;
        VariantInit(&e);
        VARIANT c;
        VariantInit(&c);
        const VARTYPE t = static_cast<VARTYPE>(v.vt & ~VT_ARRAY);
        if (t == VT_BSTR) {
            // SafeArrayGetElement returns a copy of the string. The VARIANT takes it over, and
            // VariantClear frees it at the end of the round.
            BSTR s = nullptr;
            SafeArrayGetElement(v.parray, &i, &s);
            e.vt = VT_BSTR;
            e.bstrVal = s;
        } else {
            e.vt = t;
            // The data members of a VARIANT share their storage, so writing through lVal also
            // fills iVal, boolVal or fltVal, whichever the type in vt selects.
            SafeArrayGetElement(v.parray, &i, &e.lVal);
            if (t == VT_R8)
                SafeArrayGetElement(v.parray, &i, &e.dblVal);
        }
        VariantChangeType(&c, &e, 0, VT_R8);
        out.push_back(c.dblVal);
        VariantClear(&e);
    }
    return out;
}

// Accepts string arrays only, so a wrong element type shows up in a test as an empty list.
std::vector<std::wstring> texts(const VARIANT& v) {
    std::vector<std::wstring> out;
    if (v.vt != (VT_ARRAY | VT_BSTR))
        return out;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        BSTR s = nullptr;
        SafeArrayGetElement(v.parray, &i, &s);
        // A null BSTR is a valid empty string, but std::wstring cannot be built from a null
        // pointer.
        out.emplace_back(s ? s : L"");
        // The element is a copy that belongs to this function.
        SysFreeString(s);
    }
    return out;
}

// Codes are sent high byte first: 0x03 0xF4 is 3 * 256 + 244 = 1012. A message of fewer than two
// bytes gives 0, which matches no code used here.
std::uint16_t codeOf(const Bytes& m) {
    return m.size() >= 2 ? static_cast<std::uint16_t>((m[0] << 8) | m[1]) : 0;
}

// The reverse of codeOf: 3004 is 0x0BBC and becomes 0x0B 0xBC, with the payload after it.
Bytes message(std::uint16_t code, Bytes rest = {}) {
    Bytes b{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code)};
    for (std::uint8_t x : rest)
        b.push_back(x);
    return b;
}

// One Fennick object with its own simulated tester and sinks.
struct Rig {
    // The scenario and rate are set before the start, when script() is handed to the simulator.
    // Its controls change replies and count requests while the simulator runs.
    testersim::FennickPersonality tester;
    std::unique_ptr<testersim::TesterSim> sim;
    kvcom::com_ptr<IFennick2> fennick;
    // Declared before the sinks, which point to it, so it is destroyed after this rig's own
    // references to them.
    EventLog log;
    std::vector<kvcom::com_ptr<Sink>> sinks;
    std::vector<DWORD> cookies;

    bool load(const char* scenario = "fennick-live.txt") {
        std::string error;
        // The directory macro is a string literal joined to the slash at compile time. On failure
        // the reason is reported here, and the returned false lets the test stop with an ASSERT.
        const bool ok =
            tester.scenario.load(std::string(KV_TESTER_SCENARIO_DIR "/") + scenario, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Makes the object by ProgID and connects the sinks through its connection point. Events can
    // only reach sinks advised here, so this comes before anything that may raise one.
    void create(int sinkCount = 1) {
        ASSERT_EQ(S_OK, fennick.create_instance(L"DnvFennick.Fennick"));
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        ASSERT_EQ(S_OK, fennick.query(cpc));
        kvcom::com_ptr<IConnectionPoint> cp;
        ASSERT_EQ(S_OK, cpc->FindConnectionPoint(DIID_IFennickEvents, cp.put()));
        for (int i = 0; i < sinkCount; ++i) {
            kvcom::com_ptr<Sink> s;
            ASSERT_EQ(S_OK, Sink::Create(s));
            s->log = &log;
            // Tags start at 1 in the order of Advise, which lets a test check the order in which
            // sinks are called.
            s->tag = i + 1;
            DWORD cookie = 0;
            // The cookie is what Unadvise needs later, so it is kept in step with the sink.
            ASSERT_EQ(S_OK, cp->Advise(static_cast<IDispatch*>(s.get()), &cookie));
            sinks.push_back(std::move(s));
            cookies.push_back(cookie);
        }
    }
    void startTcp(int sinkCount = 1) {
        sim = std::make_unique<testersim::TesterSim>(tester.script());
        // The simulator is started first because its port number is needed to set up the object.
        ASSERT_TRUE(sim->start());
        create(sinkCount);
        kvcom::com_ptr<IProtocol2> protocol;
        ASSERT_EQ(S_OK, fennick.query(protocol));
        kvcom::unique_bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, protocol->put_Host(host.get()));
        ASSERT_EQ(S_OK, protocol->put_PortNumber(sim->port()));
    }
    void startSerial() {
        sim = std::make_unique<testersim::TesterSim>(tester.script());
        ASSERT_TRUE(sim->startSerial(kSimComPort));
        create();
        kvcom::com_ptr<IProtocol2> protocol;
        ASSERT_EQ(S_OK, fennick.query(protocol));
        // Leaving the host unset makes this a serial port number.
        ASSERT_EQ(S_OK, protocol->put_PortNumber(kLinkComPort));
    }
    // Also works on a rig that was never started: the pointers are empty and nothing is done. It
    // has to run before CoUninitialize, as it releases COM interfaces.
    void stop() {
        if (fennick) {
            kvcom::com_ptr<IConnectionPointContainer> cpc;
            kvcom::com_ptr<IConnectionPoint> cp;
            if (SUCCEEDED(fennick.query(cpc)) &&
                SUCCEEDED(cpc->FindConnectionPoint(DIID_IFennickEvents, cp.put())))
                for (DWORD c : cookies)
                    cp->Unadvise(c);
        }
        // The object goes before the simulator, so the link is not left facing a tester that has
        // already disappeared.
        fennick.reset();
        sim.reset();
    }
    kvcom::com_ptr<IDatasets> datasets() {
        kvcom::com_ptr<IDatasets> d;
        fennick.query(d);
        return d;
    }
    long datasetCount() {
        // Starts at -1 so that a failed call cannot be mistaken for an empty collection.
        long n = -1;
        datasets()->get_Count(&n);
        return n;
    }
    // Positions count from 1. The returned pointer stays with the test, which lets it check later
    // whether that dataset has expired.
    kvcom::com_ptr<IDataset> item(long i) {
        kvcom::com_ptr<IDataset> d;
        datasets()->get_Item(i, d.put());
        return d;
    }
    // Gives the ids in collection order. Tests rely on that order to see which dataset was removed
    // and where a refreshed one was put.
    std::vector<short> ids() {
        std::vector<short> out;
        for (long i = 1; i <= datasetCount(); ++i) {
            short id = -1;
            item(i)->get_DatasetId(&id);
            out.push_back(id);
        }
        return out;
    }
    // The result is checked here, so a test that wants a failure passes the expected code and gets
    // back whatever pointer was set.
    kvcom::com_ptr<IParametersExtended> parameters(short id, HRESULT expect = S_OK) {
        kvcom::com_ptr<IParametersExtended> p;
        EXPECT_EQ(expect, fennick->GetParameters(id, p.put()));
        return p;
    }
    HRESULT live(std::vector<short> list, long interval) {
        kvcom::unique_safearray a = kvcom::unique_safearray::vector(VT_I2, ULONG(list.size()));
        for (LONG i = 0; i < LONG(list.size()); ++i)
            SafeArrayPutElement(a.get(), &i, &list[static_cast<size_t>(i)]);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_I2;
        // The VARIANT only borrows the array, which the local holder frees on return. Calling
        // VariantClear on it would free the array twice.
        v.parray = a.get();
        return fennick->SetLiveParameterList(v, interval);
    }
    HRESULT stopLive() {
        // An empty VARIANT, rather than an array, is one of the ways to end the poll.
        VARIANT empty;
        VariantInit(&empty);
        return fennick->SetLiveParameterList(empty, 0);
    }
    std::size_t requests(std::uint16_t code) { return tester.controls->count(code); }
};

class FennickTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr)); }
    // Both rigs are stopped even though most tests start only the first.
    void TearDown() override {
        a.stop();
        b.stop();
        CoUninitialize();
    }
    Rig a, b;
};

// Positions count from 1 here too.
kvcom::com_ptr<IParameter2> param(IParametersExtended* c, long i) {
    kvcom::com_ptr<IParameter2> p;
    c->get_Item(i, p.put());
    return p;
}

std::wstring labelOf(IParameter2* p) {
    kvcom::unique_bstr l;
    p->get_Label(l.put());
    return l.str();
}

// A snapshot parameter holds an array with one value per sample, while a live one holds a single
// value. The single value comes back as a vector of one, so both compare alike.
std::vector<double> valuesOf(IParameter2* p) {
    kvcom::unique_variant v;
    p->get_Values(v.put());
    if (v->vt & VT_ARRAY)
        return doubles(*v.get());
    kvcom::unique_variant d;
    VariantChangeType(d.put(), v.get(), 0, VT_R8);
    return {d->dblVal};
}

TEST_F(FennickTest, DatasetsTypeListsAndTheCurrentDatasetArriveWhole) {
    ASSERT_TRUE(a.load());
    a.startTcp();
    // No protocol was detected beforehand: the refresh opens the link itself.
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    // The type lists first, then the ids, then header and vehicle per id.
    std::vector<std::uint16_t> codes;
    for (const Bytes& r : a.tester.controls->requests())
        codes.push_back(codeOf(r));
    // The leading 1001 belongs to opening the link. The pair 1014, 1008 then comes three times,
    // once for each of the datasets 7, 9 and 0.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{1001, 1006, 1005, 1009, 1014, 1008, 1014, 1008,
                                                 1014, 1008}));
    EXPECT_EQ(a.ids(), (std::vector<short>{7, 9, 0}));
    kvcom::com_ptr<IDataset> snap = a.item(1);
    kvcom::unique_bstr vin, name, ecu;
    ASSERT_EQ(S_OK, snap->get_VIN(vin.put()));
    EXPECT_EQ(vin.str(), L"1FTEST0000000001");
    snap->get_SystemName(name.put());
    EXPECT_EQ(name.str(), L"Engine");
    snap->get_EcuId(ecu.put());
    EXPECT_EQ(ecu.str(), L"ECU-1");
    long samples = 0;
    snap->get_SampleCount(&samples);
    EXPECT_EQ(samples, 3);
    // The trouble codes are a second interface of the dataset object itself, not a separate object
    // to fetch.
    kvcom::com_ptr<IDTCsExtended> codesOf;
    ASSERT_EQ(S_OK, snap.query(codesOf));
    long dtcs = 0;
    codesOf->get_Count(&dtcs);
    EXPECT_EQ(dtcs, 2);
    // Starts as invalid so that a failed call cannot pass for the expected type.
    DnvDatasetType type = DatasetTypeInvalid;
    a.item(2)->get_DatasetType(&type);
    EXPECT_EQ(type, DatasetFreeze);

    kvcom::unique_variant ids, descriptions, abbreviations;
    // The three arrays run in parallel: id 0 is Engine with the abbreviation ENG, and id 1 is
    // Transmission with TRN.
    ASSERT_EQ(S_OK, a.fennick->GetSystemTypes(ids.put(), descriptions.put(), abbreviations.put()));
    EXPECT_EQ(ids->vt, VT_ARRAY | VT_I2);
    EXPECT_EQ(doubles(*ids.get()), (std::vector<double>{0, 1}));
    EXPECT_EQ(texts(*descriptions.get()), (std::vector<std::wstring>{L"Engine", L"Transmission"}));
    EXPECT_EQ(texts(*abbreviations.get()), (std::vector<std::wstring>{L"ENG", L"TRN"}));
    kvcom::unique_variant setIds, setTexts;
    ASSERT_EQ(S_OK, a.fennick->GetDatasetTypes(setIds.put(), setTexts.put()));
    EXPECT_EQ(doubles(*setIds.get()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(texts(*setTexts.get())[2], L"Snapshot");
    // The lists are kept: no further requests for them.
    EXPECT_EQ(a.requests(1006), 1u);

    long current = 0;
    // Starts as a valid type, so the check below proves that the call itself wrote
    // DatasetTypeInvalid.
    DnvDatasetType currentType = DatasetRealTimeVehData;
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&current, &currentType));
    EXPECT_EQ(current, 7);
    EXPECT_EQ(currentType, DatasetTypeInvalid); // the tester said 7
}

TEST_F(FennickTest, ASnapshotIsReadSampleBySampleWithItsDefinitions) {
    ASSERT_TRUE(a.load());
    a.startTcp();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    auto c = a.parameters(7);
    ASSERT_TRUE(c);
    long n = 0;
    c->get_Count(&n);
    ASSERT_EQ(n, 5);
    // One row per parameter, in the order of the collection. An empty values list skips the
    // numeric comparison, as for Gear, whose samples are text and are compared after the loop.
    struct Expect {
        const wchar_t* label;
        long type, format, validity;
        double min, max;
        std::vector<double> values;
    } table[] = {
        {L"Engine speed", VT_R4, 1, 1, 0, 8000, {800, 812.5, 825}},
        // No valid format: the raw bytes FF F6 read unsigned.
        {L"Coolant", VT_R4, 255, 0, 0, 65535, {65526, 65526, 65526}},
        {L"Brake switch", VT_BOOL, 0, 0, 0, 0, {-1, 0, -1}},
        {L"Gear", VT_BSTR, 0, 0, 0, 0, {}},
        {L"Battery", VT_R8, 2, 1, 0, 16, {13.84, 13.90, 14.02}},
    };
    for (long i = 1; i <= n; ++i) {
        // Parameters count from 1 and the table from 0.
        const Expect& e = table[i - 1];
        SCOPED_TRACE(testing::Message() << "parameter " << i);
        auto p = param(c.get(), i);
        EXPECT_EQ(labelOf(p.get()), e.label);
        long type = 0, format = 0, validity = -1;
        p->get_ParameterType(&type);
        p->get_ParameterFormat(&format);
        p->get_NumericValueValidity(&validity);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(format, e.format);
        EXPECT_EQ(validity, e.validity);
        // Starts at -1, a limit no row expects, so a getter that writes nothing is noticed.
        double lo = -1, hi = -1;
        p->get_MinDisplayValue2(&lo);
        p->get_MaxDisplayValue2(&hi);
        EXPECT_DOUBLE_EQ(lo, e.min);
        EXPECT_DOUBLE_EQ(hi, e.max);
        // Values are compared with a small tolerance because figures such as 13.84 have no exact
        // binary form.
        if (!e.values.empty()) {
            const auto got = valuesOf(p.get());
            ASSERT_EQ(got.size(), e.values.size());
            for (size_t s = 0; s < got.size(); ++s)
                EXPECT_NEAR(got[s], e.values[s], 1e-4);
        }
    }
    kvcom::unique_variant gear, units;
    param(c.get(), 4)->get_Values(gear.put());
    EXPECT_EQ(texts(*gear.get()), (std::vector<std::wstring>{L"P", L"D", L"D"}));
    param(c.get(), 1)->get_Units(units.put());
    EXPECT_EQ(texts(*units.get()), (std::vector<std::wstring>{L"rpm", L"rpm", L"rpm"}));
    kvcom::unique_bstr on, off;
    param(c.get(), 3)->get_BoolTrueUnit(on.put());
    param(c.get(), 3)->get_BoolFalseUnit(off.put());
    EXPECT_EQ(on.str(), L"ON");
    EXPECT_EQ(off.str(), L"OFF");
    kvcom::unique_variant times;
    c->get_SampleTimes(times.put());
    EXPECT_EQ(times->vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(doubles(*times.get()), (std::vector<double>{0, 250, 500}));
    std::vector<std::pair<long, long>> status;
    // Event 8 arrives once per sample read: the first value is the total of 3 and the second rises
    // from 1 to 3.
    for (const Event& e : a.log.of(8))
        status.emplace_back(e.values[0], e.values[1]);
    EXPECT_EQ(status, (std::vector<std::pair<long, long>>{{3, 1}, {3, 2}, {3, 3}}));

    // The plain form copies the same parameters.
    kvcom::com_ptr<IParameters> plain;
    // Both interfaces have a GetParameters, with different result types. The cast selects the
    // older one, which the method of IFennick2 would otherwise hide.
    ASSERT_EQ(S_OK, static_cast<IFennick*>(a.fennick.get())->GetParameters(9, plain.put()));
    ASSERT_TRUE(plain);
    long one = 0;
    plain->get_Count(&one);
    EXPECT_EQ(one, 1);
    kvcom::com_ptr<IParameter> pressure;
    plain->get_Item(1, pressure.put());
    kvcom::unique_bstr label;
    pressure->get_Label(label.put());
    EXPECT_EQ(label.str(), L"Line pressure");

    // An id no dataset carries: no text.
    SetErrorInfo(0, nullptr);
    a.parameters(42, kInvalidDatasetId);
    EXPECT_EQ(errorText().description, L"<none>");
}

TEST_F(FennickTest, TheLivePollStoresValuesAndRaisesLiveData) {
    ASSERT_TRUE(a.load());
    a.startTcp();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    // Live polling needs the parameters of dataset 0 to have been fetched first. The same kind of
    // call succeeds once parameters(0) has run.
    EXPECT_EQ(a.live({1, 2}, 20), kNoSelectedVehicle);
    EXPECT_EQ(errorText().description, L"No selected vehicle.");
    auto c = a.parameters(0);
    ASSERT_TRUE(c);
    // Before the first poll a live parameter already exists and reads 0.
    EXPECT_EQ(valuesOf(param(c.get(), 1).get()), (std::vector<double>{0}));
    ASSERT_EQ(S_OK, a.live({1, 2, 5}, 20));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) >= 3; }));
    // One request for all ids: 1012, dataset 0, sample 0, three ids.
    Bytes poll;
    // No break: the last poll found is kept, and with an unchanged list any of them would do.
    for (const Bytes& r : a.tester.controls->requests())
        if (codeOf(r) == 1012)
            poll = r;
    EXPECT_EQ(testersim::hex(poll),
              testersim::hex({0x03, 0xF4, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 2, 0, 5}));
    // Values move with each poll; the invalid format reads the bytes signed.
    const auto speed = valuesOf(param(c.get(), 1).get());
    // The parameter object fetched before the poll began shows the new values, so a client need
    // not fetch it again.
    EXPECT_GT(speed[0], 750.0);
    // The bytes FF F6 are -10 as a signed 16-bit number; the snapshot of the same parameter reads
    // them unsigned as 65526.
    EXPECT_EQ(valuesOf(param(c.get(), 2).get()), (std::vector<double>{-10}));
    long validity = -1;
    param(c.get(), 2)->get_NumericValueValidity(&validity);
    EXPECT_EQ(validity, 0);
    const auto times = a.log.of(5);
    // The first argument of a live data event grows from one event to the next.
    EXPECT_LT(times[0].values[0], times[1].values[0]);

    // A new list replaces the old one; the old one is asked for no more.
    ASSERT_EQ(S_OK, a.stopLive());
    // Taken after the old poll has stopped, so every 1012 request from this index on belongs to
    // the new list.
    const std::size_t before = a.tester.controls->requests().size();
    ASSERT_EQ(S_OK, a.live({5}, 20));
    const std::size_t events = a.log.count(5);
    // Two more events, not just one, make sure the new list is polled repeatedly.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) >= events + 2; }));
    const auto all = a.tester.controls->requests();
    for (std::size_t i = before; i < all.size(); ++i)
        if (codeOf(all[i]) == 1012) {
            // A poll has ten bytes before the ids and two for each id: 16 bytes for the three ids
            // above and 12 for one.
            EXPECT_EQ(all[i].size(), 12u);
        }
    // An empty array stops it too.
    kvcom::unique_safearray none = kvcom::unique_safearray::vector(VT_I2, 0);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I2;
    v.parray = none.get();
    // The interval is still 20, so this differs from an ordinary start only in its empty list.
    EXPECT_EQ(S_OK, a.fennick->SetLiveParameterList(v, 20));
    EXPECT_EQ(a.log.count(4), 0u);
}

TEST_F(FennickTest, LiveRepliesWithoutVehicleDataKeepPollingAndOtherStatusesStopIt) {
    ASSERT_TRUE(a.load());
    a.startTcp();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    ASSERT_TRUE(a.parameters(0));
    // Status 7 means that the vehicle sent no data. A refresh fails with it, but the poll treats
    // it as a pause and raises neither live data nor an error.
    a.tester.controls->setStatus(1012, 7);
    ASSERT_EQ(S_OK, a.live({1}, 20));
    // Waits on requests rather than events, because in this state no event is expected. A third
    // request proves that the timer survived the first two replies.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.requests(1012) >= 3; }));
    EXPECT_EQ(a.log.count(5), 0u);
    EXPECT_EQ(a.log.count(4), 0u);
    // The timer kept running: once the tester has data, live data comes.
    a.tester.controls->clearStatus(1012);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) >= 1; }));

    // The poll is still running here, so the new status reaches it at a following tick.
    a.tester.controls->setStatus(1012, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(4) >= 1; }));
    const Event e = a.log.of(4)[0];
    EXPECT_EQ(e.types, (std::vector<VARTYPE>{VT_I4, VT_UNKNOWN}));
    // The event carries the same code a direct call would return, with the error object as second
    // argument.
    EXPECT_EQ(e.values[0], kWrongProtocolStatus1);
    EXPECT_TRUE(e.hasObject);
    // Stopped: a list set again polls anew (the status is cleared first).
    a.tester.controls->clearStatus(1012);
    const std::size_t events = a.log.count(5);
    ASSERT_EQ(S_OK, a.live({1}, 20));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) > events; }));
    // Still one error in total: it was raised once, and the restarted poll added none.
    EXPECT_EQ(a.log.count(4), 1u);
}

TEST_F(FennickTest, TwoObjectsPollSideBySideAndARefreshWhilePollingSkipsTicks) {
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    a.startTcp();
    b.startTcp();
    // Each rig has its own simulator and object, but both are served by this one thread's message
    // loop.
    for (Rig* r : {&a, &b}) {
        ASSERT_EQ(S_OK, r->fennick->RefreshDatasets());
        ASSERT_TRUE(r->parameters(0));
    }
    // b's refresh while a polls, then both poll.
    ASSERT_EQ(S_OK, a.live({1, 5}, 20));
    ASSERT_EQ(S_OK, b.fennick->RefreshDatasets());
    ASSERT_EQ(S_OK, b.live({1, 5}, 20));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) >= 3 && b.log.count(5) >= 3; }));

    // A refresh of a while it polls: the slow header wait lets ticks fall inside.
    a.tester.controls->setDelay(1014, std::chrono::milliseconds(150));
    // Drops the requests of the first refresh, so the search below finds only the second.
    a.tester.controls->clearRequests();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    std::vector<std::uint16_t> codes;
    for (const Bytes& r : a.tester.controls->requests())
        codes.push_back(codeOf(r));
    // Polls only between calls, never inside the refresh.
    const auto first = std::find(codes.begin(), codes.end(), 1006);
    // Searching backwards and taking base() gives the position just after the last 1008, so the
    // range covers the whole refresh including that request.
    const auto last = std::find(codes.rbegin(), codes.rend(), 1008).base();
    // Both ends must exist and be in order before the range is counted.
    ASSERT_TRUE(first != codes.end() && first < last);
    EXPECT_EQ(std::count(first, last, 1012), 0);
    // Three headers confirm that the range really spans all three datasets, so the absence of
    // polls inside it means something.
    EXPECT_EQ(std::count(first, last, 1014), 3);
    EXPECT_EQ(a.log.count(4), 0u);
    const std::size_t events = a.log.count(5);
    // A further event shows that the poll carried on after the ticks it skipped.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) > events; }));
    EXPECT_EQ(a.ids(), (std::vector<short>{7, 9, 0}));
}

TEST_F(FennickTest, TheTestersOwnMessagesBecomeEventsForEverySinkInOrder) {
    ASSERT_TRUE(a.load());
    // Two sinks, so one raise makes two log entries; the waits below for a count of 2 mean a
    // single raise that reached both.
    a.startTcp(2);
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    long id = 0;
    DnvDatasetType type;
    struct Case {
        std::uint16_t code;
        DISPID event;
    } cases[] = {{3000, 2}, {3001, 2}, {3005, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        a.log.events.clear();
        // The tester sends its message right after the reply to request 1024, which
        // GetCurrentDataSetID causes. The call therefore returns first, and the event comes while
        // messages are being served.
        a.tester.controls->sendAfter(1024, {message(c.code)});
        ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(c.event) >= 2; }));
        const auto got = a.log.of(c.event);
        EXPECT_EQ(got[0].sink, 1);
        EXPECT_EQ(got[1].sink, 2);
        EXPECT_EQ(got[0].values[0], c.code);
        // 1024 is LOCALE_USER_DEFAULT, 0x400; that it equals the request code used here is chance.
        EXPECT_EQ(got[0].lcid, 1024u);
    }

    // 2000: the host identification goes out with no reply awaited.
    a.tester.controls->sendAfter(1024, {message(2000)});
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.requests(2000) >= 1; }));
    Bytes ident;
    for (const Bytes& r : a.tester.controls->requests())
        if (codeOf(r) == 2000)
            ident = r;
    ASSERT_EQ(ident.size(), 52u);
    // The last of the nine leading bytes is 0x10, the length of the 16 characters that follow.
    const std::string version(ident.begin() + 9, ident.begin() + 25);
    EXPECT_EQ(testersim::hex(Bytes(ident.begin(), ident.begin() + 9)),
              testersim::hex({0x07, 0xD0, 0, 0, 0x06, 0x05, 0x05, 0x00, 0x10}));
    EXPECT_EQ(version, "Host Version 6.0");

    // 3004 with two datasets gone: only the first is removed and reported.
    kvcom::com_ptr<IDataset> snapshot = a.item(1);
    a.log.events.clear();
    // The list is a two-byte count followed by two-byte ids, so this one holds dataset 0 alone,
    // and both 7 and 9 are missing from it.
    a.tester.controls->setPayload(1009, {0, 1, 0, 0});
    a.tester.controls->sendAfter(1024, {message(3004)});
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(1) >= 2; }));
    EXPECT_EQ(a.log.of(1)[0].values, (std::vector<long>{2, 7}));
    EXPECT_EQ(a.log.of(1)[0].types, (std::vector<VARTYPE>{VT_I4, VT_I2}));
    EXPECT_EQ(a.ids(), (std::vector<short>{9, 0}));
    kvcom::unique_bstr vin;
    // A client may still hold a dataset that was removed. The object stays alive but answers with
    // the expired error.
    EXPECT_EQ(snapshot->get_VIN(vin.put()), kObjectExpired);

    // A 3004 and a 2000 that come while a request waits are answered after it.
    a.log.events.clear();
    a.tester.controls->clearRequests();
    // Dataset 9 is now the only one listed, so 0 is the next to go.
    a.tester.controls->setPayload(1009, {0, 1, 0, 9});
    // These arrive ahead of the reply the call is waiting for. Answering them at once would start
    // another request inside the first.
    a.tester.controls->sendBefore(1024, {message(3004), message(2000)});
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
    // Checked before messages are served: the call returned normally and the list has not been
    // compared yet.
    EXPECT_EQ(a.log.count(1), 0u);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(1) >= 2 && a.requests(2000) >= 1; }));
    EXPECT_EQ(a.log.of(1)[0].values, (std::vector<long>{2, 0}));
    EXPECT_EQ(a.log.count(4), 0u);
    EXPECT_EQ(a.ids(), (std::vector<short>{9}));

    // A 3004 whose list is shorter than its count: reported, nothing lost.
    a.log.events.clear();
    // The count says three ids but only one follows. Acting on it could remove datasets the tester
    // still has.
    a.tester.controls->setPayload(1009, {0, 3, 0, 0});
    a.tester.controls->sendAfter(1024, {message(3004)});
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(4) >= 2; }));
    EXPECT_EQ(a.log.of(4)[0].values[0], kBadReply);
    EXPECT_EQ(a.ids(), (std::vector<short>{9}));

    // An empty list: everything goes.
    a.log.events.clear();
    a.tester.controls->setPayload(1009, {0, 0});
    // 3002 is sent along so that the checks at the end can show it raises neither event 3 nor
    // event 6.
    a.tester.controls->sendAfter(1024, {message(3004), message(3002)});
    ASSERT_EQ(S_OK, a.fennick->GetCurrentDataSetID(&id, &type));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(1) >= 2; }));
    // With everything gone the event comes once with -1 in place of an id, not once per dataset.
    EXPECT_EQ(a.log.of(1)[0].values, (std::vector<long>{3, -1}));
    EXPECT_EQ(a.datasetCount(), 0);

    // The next refresh works again.
    a.tester.controls->clearPayload(1009);
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    EXPECT_EQ(a.datasetCount(), 3);
    EXPECT_EQ(a.log.count(3), 0u); // OnECUSystemChange never
    EXPECT_EQ(a.log.count(6), 0u); // OnDisconnect never
}

TEST_F(FennickTest, FailedRepliesLoseNoDataset) {
    ASSERT_TRUE(a.load());
    a.startTcp();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    // A held dataset refreshed: stale, the new one last.
    kvcom::com_ptr<IDataset> held = a.item(1);
    ASSERT_EQ(S_OK, a.fennick->RefreshDataset(7));
    kvcom::unique_bstr vin;
    EXPECT_EQ(held->get_VIN(vin.put()), kObjectExpired);
    EXPECT_EQ(errorText().description, L"The object has been expired and now contains stale data.");
    // The refreshed dataset is a new object at the end of the collection, so positions shift; from
    // here on dataset 7 is at position 3.
    EXPECT_EQ(a.ids(), (std::vector<short>{9, 0, 7}));

    struct Case {
        const char* name;
        std::uint16_t code;
        int status;    // -1: payload below
        Bytes payload; // replaces the scenario's
        HRESULT expected;
        const wchar_t* text;
    } cases[] = {
        {"vehicle refused", 1008, 2, {}, hr32(0x80040362), nullptr},
        {"header cut short", 1014, -1, {0, 7, 0, 0, 0}, kBadReply, nullptr},
        {"no vehicle data",
         1014,
         7,
         {},
         kNoVehicleData,
         L"Application message : No data from vehicle."},
        {"status 6",
         1014,
         6,
         {},
         kInvalidSetStatus6,
         L"Application message : Protocol error between host and tester. Make sure software "
         L"releases are compatible."},
    };
    // The refused vehicle fails in the second request, after the header has already arrived. The
    // old dataset must survive that too, so it can be replaced only once both replies are good.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        held = a.item(3);
        if (c.status >= 0)
            a.tester.controls->setStatus(c.code, static_cast<std::uint16_t>(c.status));
        else
            a.tester.controls->setPayload(c.code, c.payload);
        EXPECT_EQ(a.fennick->RefreshDataset(7), c.expected);
        if (c.text) {
            EXPECT_EQ(errorText().description, c.text);
        }
        // Both overrides are removed whichever was set, so the next case starts from the
        // scenario's replies.
        a.tester.controls->clearStatus(c.code);
        a.tester.controls->clearPayload(c.code);
        // The dataset the client had is still there and current.
        EXPECT_EQ(a.ids(), (std::vector<short>{9, 0, 7}));
        // Being listed is not enough: the object the client already held must still answer.
        EXPECT_EQ(S_OK, held->get_VIN(vin.put()));
    }

    // A list count beyond its payload: refused, nothing lost, the next works.
    a.tester.controls->setPayload(1009, {0, 9, 0, 7});
    EXPECT_EQ(a.fennick->RefreshDatasets(), kBadReply);
    EXPECT_EQ(a.datasetCount(), 3);
    a.tester.controls->clearPayload(1009);
    EXPECT_EQ(S_OK, a.fennick->RefreshDatasets());

    // A parameter list for another dataset is a failure, never an empty success.
    a.tester.controls->setPayload(1010, {0, 9, 0, 0, 0});
    kvcom::com_ptr<IParametersExtended> none;
    EXPECT_EQ(a.fennick->GetParameters(7, none.put()), kWrongResponse);
    EXPECT_FALSE(none);
    EXPECT_EQ(errorText().description, L"GetParameterList error: DatasetId mismatch");
    a.tester.controls->clearPayload(1010);

    // A silent tester: the call ends with the time-out, told by the Fennick object.
    a.tester.controls->setSilent(1024, true);
    long id = 0;
    DnvDatasetType type;
    EXPECT_EQ(a.fennick->GetCurrentDataSetID(&id, &type), kTimedOut);
    // Kept in one struct, since reading the error removes it and both its texts are checked.
    const ErrorText t = errorText();
    EXPECT_EQ(t.description, L"The operation timed out.");
    EXPECT_NE(t.source.find(L"Fennick"), std::wstring::npos);
    // The id started at 0, so the failed call itself set it to -1.
    EXPECT_EQ(id, -1);
    a.tester.controls->setSilent(1024, false);

    // A silent tester in the live poll: the transport's time-out, told by this object.
    ASSERT_TRUE(a.parameters(0));
    a.tester.controls->setSilent(1012, true);
    ASSERT_EQ(S_OK, a.live({1}, 50));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(4) >= 1; }));
    const Event e = a.log.of(4)[0];
    // A time-out in the poll carries another code than the 0x8004033D of a direct call.
    EXPECT_EQ(e.values[0], hr32(0x80040325));
    EXPECT_NE(e.source.find(L"Fennick"), std::wstring::npos);
    EXPECT_EQ(a.log.count(5), 0u);
}

TEST_F(FennickTest, OverTheSerialLineDatasetsAndSnapshotsArrive) {
    ASSERT_TRUE(a.load());
    a.tester.rate = 57600; // found by the link's second open
    a.startSerial();
    ASSERT_EQ(S_OK, a.fennick->RefreshDatasets());
    EXPECT_EQ(a.ids(), (std::vector<short>{7, 9, 0}));
    auto c = a.parameters(7);
    ASSERT_TRUE(c);
    // Index 2 is the third and last sample of Engine speed.
    EXPECT_NEAR(valuesOf(param(c.get(), 1).get())[2], 825.0, 1e-4);
    ASSERT_TRUE(a.parameters(0));
    ASSERT_EQ(S_OK, a.live({1}, 50));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return a.log.count(5) >= 2; }));
}

TEST_F(FennickTest, OnTheSerialLineAGasAnalyzerIsNotSupported) {
    // The simulator is built directly because startSerial would use the personality's script. The
    // remaining steps are the same: start the simulator, create the object, set the port.
    a.sim = std::make_unique<testersim::TesterSim>([] {
        testersim::Script s;
        s.monitor = testersim::Script::Monitor::GasAnalyzer;
        return s;
    }());
    ASSERT_TRUE(a.sim->startSerial(kSimComPort));
    a.create();
    kvcom::com_ptr<IProtocol2> protocol;
    ASSERT_EQ(S_OK, a.fennick.query(protocol));
    ASSERT_EQ(S_OK, protocol->put_PortNumber(kLinkComPort));
    // The detection succeeds with the monitor mode code, so the failures below concern the kind of
    // device and not a missing connection.
    ASSERT_EQ(protocol->AutoDetectProtocol(2), hr32(0x00041001));
    EXPECT_EQ(a.fennick->RefreshDatasets(), kUnsupportedDevice);
    EXPECT_EQ(errorText().description, L"The tester is not supported.");
    // The single refresh reports the plain E_FAIL, not the code the full refresh gives for the
    // same tester.
    EXPECT_EQ(a.fennick->RefreshDataset(7), E_FAIL);
}

} // namespace
