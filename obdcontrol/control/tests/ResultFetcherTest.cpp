// The result fetcher against a stand-in data server: the array rules, the
// value conversion and the frame hand-over with its one wake-up per batch.
#include "FakeDataServer.h"
#include "ObdResultFetcher.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/FrameQueue.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/ResultFrame.h"
#include "obdcore/ResultSets.h"
#include "obdshared/CWString.h"

#include <gtest/gtest.h>

#include <string>

using namespace obdcontrol;

using namespace obdtest;
using obdcontrol::CObdResultFetcher;
using obdcontrol::IResultFetcherOwner;

namespace {

constexpr UINT kNewFrames = WM_USER + 116;

std::wstring TakeErrorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"";
    kvcom::unique_bstr text;
    info->GetDescription(text.put());
    return text.c_str();
}

class FakeOwner : public IResultFetcherOwner {
public:
    FakeOwner() : queue(100) { queue.SetAccepting(true); }
    IJ1979Data* DataServer() const override { return server; }
    CEcuList& EcuList() override { return ecus; }
    CEcuList& SavedEcuList() override { return saved; }
    CObdDataSet* ActiveDataSet() const override { return active; }
    CFrameQueue& FrameQueue() override { return queue; }
    HWND Window() const override { return HWND_MESSAGE; }
    void PostPrivate(UINT msg, WPARAM, LPARAM) override {
        if (msg == kNewFrames)
            ++wakeUps;
    }
    std::int32_t Protocol() const override { return 5; }

    IJ1979Data* server = nullptr;
    CEcuList ecus, saved;
    CObdDataSet* active = nullptr;
    CFrameQueue queue;
    int wakeUps = 0;
};

// A vector of the element type with the given bounds.
SAFEARRAY* Vector(VARTYPE vt, LONG lower, ULONG count) {
    SAFEARRAYBOUND bound{count, lower};
    return ::SafeArrayCreate(vt, 1, &bound);
}

SAFEARRAY* States(std::vector<VARIANT_BOOL> states, LONG lower = 0) {
    SAFEARRAY* a = Vector(VT_BOOL, lower, static_cast<ULONG>(states.size()));
    for (LONG i = 0; i < static_cast<LONG>(states.size()); ++i) {
        LONG at = lower + i;
        ::SafeArrayPutElement(a, &at, &states[i]);
    }
    return a;
}

SAFEARRAY* Values(const std::vector<VARIANT>& values, LONG lower = 0) {
    SAFEARRAY* a = Vector(VT_VARIANT, lower, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        LONG at = lower + i;
        VARIANT v = values[i];
        ::SafeArrayPutElement(a, &at, &v);
    }
    return a;
}

VARIANT Long(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Bool(VARIANT_BOOL value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value;
    return v;
}

class Fetcher : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitialize(nullptr);
        // The control's texts come from its module's string table.
        const std::string path = KV_OBDCONTROL_DLL;
        std::wstring wide = L"Z:" + std::wstring(path.begin(), path.end());
        for (wchar_t& c : wide)
            if (c == L'/')
                c = L'\\';
        texts = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(texts, nullptr);
        CWString::SetResourceModule(texts);
        fake = new FakeDataServer;
        owner.server = fake;
        for (ULONG id : {0x7E8u, 0x7E9u}) {
            owner.ecus.Add(id, 2, 1, CWString(L"ECU"));
            owner.saved.Add(id, 2, 1, CWString(L"ECU"));
        }
        set.requestedDdps = {12, 13, 14};
        owner.active = &set;
        fetcher.SetOwner(&owner);
    }
    void TearDown() override {
        owner.server = nullptr;
        fake->Release();
        if (texts)
            ::FreeLibrary(texts);
        ::CoUninitialize();
    }
    // The frame at the head of the queue.
    std::unique_ptr<CResultFrame> Next() {
        std::lock_guard<std::recursive_mutex> guard(owner.queue.Lock());
        return owner.queue.Pop();
    }

    HMODULE texts = nullptr;
    FakeDataServer* fake = nullptr;
    FakeOwner owner;
    CObdDataSet set;
    CObdResultFetcher fetcher;
};

const wchar_t kText102[] = L"ObdControl: General failure (E_FAIL)";

// Two ECUs with states (1, 0, 1): one frame of two sets holding two values
// each; the wake-up is posted for the first frame of a batch only.
TEST_F(Fetcher, CurrentValuesSkipZeroStatesAndWakeOncePerBatch) {
    fake->valuesOf = [](ULONG ecu, SAFEARRAY** states, SAFEARRAY** values) {
        const LONG base = ecu == 0x7E8 ? 100 : 200;
        *states = States({VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE});
        *values = Values({Long(base + 1), Long(base + 2), Long(base + 3)});
        return S_OK;
    };
    ASSERT_EQ(S_OK, fetcher.FetchCurrentDDPValues());
    EXPECT_EQ(owner.wakeUps, 1);
    ASSERT_EQ(S_OK, fetcher.FetchCurrentDDPValues());
    EXPECT_EQ(owner.wakeUps, 1) << "the queue already held a frame";
    EXPECT_EQ(owner.queue.Count(), 2);

    std::unique_ptr<CResultFrame> frame = Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->timeStamp, 1000);
    ASSERT_EQ(frame->EntryCount(), 2u);
    for (ULONG id : {0x7E8u, 0x7E9u}) {
        auto* values = dynamic_cast<CCurrentDataSet*>(frame->FindEcuEntry(id));
        ASSERT_NE(values, nullptr);
        const std::uint32_t base = id == 0x7E8 ? 100 : 200;
        EXPECT_EQ(values->Ids(), (std::vector<std::int32_t>{12, 14}));
        EXPECT_EQ(values->Values(), (std::vector<std::uint32_t>{base + 1, base + 3}));
    }
}

// Arrays that break the rules end the fetch with E_FAIL and text 102, and no
// frame reaches the queue, not even the part built before.
struct BadArrays {
    const char* what;
    std::function<void(SAFEARRAY**, SAFEARRAY**)> make;
};

class FetcherBadArrays : public Fetcher, public ::testing::WithParamInterface<BadArrays> {};

TEST_P(FetcherBadArrays, FailTheFetchWithoutAFrame) {
    fake->valuesOf = [](ULONG ecu, SAFEARRAY** states, SAFEARRAY** values) {
        if (ecu == 0x7E8) { // the first ECU is fine
            *states = States({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE});
            *values = Values({Long(1), Long(2), Long(3)});
        } else {
            GetParam().make(states, values);
        }
        return S_OK;
    };
    ::SetErrorInfo(0, nullptr);
    EXPECT_EQ(E_FAIL, fetcher.FetchCurrentDDPValues());
    EXPECT_EQ(TakeErrorText(), kText102);
    EXPECT_EQ(owner.queue.Count(), 0);
    EXPECT_EQ(owner.wakeUps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FetcherBadArrays,
    ::testing::Values(
        BadArrays{"FourValuesForThreeDdps",
                  [](SAFEARRAY** s, SAFEARRAY** v) {
                      *s = States({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE});
                      *v = Values({Long(1), Long(2), Long(3), Long(4)});
                  }},
        BadArrays{"BoundsZeroToTwoAgainstOneToThree",
                  [](SAFEARRAY** s, SAFEARRAY** v) {
                      *s = States({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE}, 0);
                      *v = Values({Long(1), Long(2), Long(3)}, 1);
                  }},
        BadArrays{"TwoDimensions",
                  [](SAFEARRAY** s, SAFEARRAY** v) {
                      SAFEARRAYBOUND bounds[2] = {{3, 0}, {1, 0}};
                      *s = ::SafeArrayCreate(VT_BOOL, 2, bounds);
                      *v = ::SafeArrayCreate(VT_VARIANT, 2, bounds);
                  }}),
    [](const ::testing::TestParamInfo<BadArrays>& info) { return std::string(info.param.what); });

// Null value arrays (both, or only one of the pair) skip the ECU; when every
// ECU is skipped there is no frame and no wake-up.
TEST_F(Fetcher, NullValueArraysGiveNoFrame) {
    fake->valuesOf = [](ULONG ecu, SAFEARRAY** states, SAFEARRAY**) {
        if (ecu == 0x7E9)
            *states = States({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE});
        return S_OK;
    };
    EXPECT_EQ(S_OK, fetcher.FetchCurrentDDPValues());
    EXPECT_EQ(owner.queue.Count(), 0);
    EXPECT_EQ(owner.wakeUps, 0);
}

// A value's 32 bits: integers unchanged, the data server's TRUE (1) as 1,
// VARIANT_TRUE as -1, any other type (a string) as 0.
TEST_F(Fetcher, ValueConversion) {
    fake->valuesOf = [](ULONG, SAFEARRAY** states, SAFEARRAY** values) {
        VARIANT text;
        ::VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = ::SysAllocString(L"12");
        *states = States({VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE});
        *values = Values({Long(-5), Bool(1), Bool(VARIANT_TRUE), text});
        ::VariantClear(&text);
        return S_OK;
    };
    set.requestedDdps = {1, 2, 3, 4};
    ASSERT_EQ(S_OK, fetcher.FetchCurrentDDPValues());
    std::unique_ptr<CResultFrame> frame = Next();
    ASSERT_TRUE(frame);
    auto* values = dynamic_cast<CCurrentDataSet*>(frame->FindEcuEntry(0x7E8));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->Values(), (std::vector<std::uint32_t>{0xFFFFFFFBu, 1u, 0xFFFFFFFFu, 0u}));
}

// Supported items: an empty array (upper bound below lower) fails the fetch,
// a null one leaves the ECU with an empty list.
TEST_F(Fetcher, SupportedDdpArrays) {
    fake->ddpsOf = [](ULONG ecu, SAFEARRAY** items) {
        if (ecu == 0x7E8) {
            *items = Vector(VT_I4, 0, 2);
            for (LONG i = 0; i < 2; ++i) {
                LONG ddp = 40 + i;
                ::SafeArrayPutElement(*items, &i, &ddp);
            }
        }
        return S_OK;
    };
    owner.ecus.Find(0x7E9)->supportedDdps = {99};
    ASSERT_EQ(S_OK, fetcher.FetchCurrentDDPs());
    EXPECT_EQ(owner.ecus.Find(0x7E8)->supportedDdps, (std::vector<std::int32_t>{40, 41}));
    EXPECT_TRUE(owner.ecus.Find(0x7E9)->supportedDdps.empty());

    fake->ddpsOf = [](ULONG, SAFEARRAY** items) {
        *items = Vector(VT_I4, 0, 0);
        return S_OK;
    };
    ::SetErrorInfo(0, nullptr);
    EXPECT_EQ(E_FAIL, fetcher.FetchCurrentDDPs());
    EXPECT_EQ(TakeErrorText(), kText102);
}

// An ECU whose list was not retrieved (it did not answer) is left without
// supported items; the other ECUs' lists are still read. Any other failure
// still fails the fetch.
TEST_F(Fetcher, SupportedDdpsOfAnEcuThatDidNotAnswer) {
    const HRESULT notRetrieved = static_cast<HRESULT>(0x8004050F);
    fake->ddpsOf = [notRetrieved](ULONG ecu, SAFEARRAY** items) {
        if (ecu != 0x7E8)
            return notRetrieved;
        *items = Vector(VT_I4, 0, 1);
        LONG i = 0, ddp = 12;
        ::SafeArrayPutElement(*items, &i, &ddp);
        return S_OK;
    };
    owner.ecus.Find(0x7E9)->supportedDdps = {99};
    ASSERT_EQ(S_OK, fetcher.FetchCurrentDDPs());
    EXPECT_EQ(owner.ecus.Find(0x7E8)->supportedDdps, (std::vector<std::int32_t>{12}));
    EXPECT_TRUE(owner.ecus.Find(0x7E9)->supportedDdps.empty());

    fake->ddpsOf = [](ULONG ecu, SAFEARRAY**) {
        return ecu == 0x7E8 ? S_OK : static_cast<HRESULT>(0x80040506);
    };
    EXPECT_EQ(static_cast<HRESULT>(0x80040506), fetcher.FetchCurrentDDPs());
}

// A freeze-frame fetch for another frame than the one requested is refused
// at once, without asking the data server.
TEST_F(Fetcher, FreezeFrameOfAnotherNumberIsRefused) {
    BOOL requested = FALSE;
    ASSERT_EQ(S_OK, fetcher.RequestFreezeFrameDDPValues(1, {12}, &requested));
    EXPECT_TRUE(requested);
    EXPECT_EQ(E_FAIL, fetcher.FetchFreezeFrameDDPValues(2));
    EXPECT_EQ(E_FAIL, fetcher.FetchFreezeFrameDtc(2));
    EXPECT_EQ(E_FAIL, fetcher.FetchFreezeFrameDDPs(2));
    EXPECT_EQ(fake->Count("GetFreezeFrameDDPValuesByECU"), 0);
    EXPECT_EQ(fake->Count("GetFreezeFrameDDPsByECU"), 0);
}

// A value request the data server refuses is the caller's failure: its
// HRESULT comes back and nothing counts as requested.
TEST_F(Fetcher, RefusedValueRequestsAreReported) {
    const HRESULT refused = static_cast<HRESULT>(0x8004050B);
    fake->refuse["RequestCurrentDDPValues"] = refused;
    fake->refuse["RequestFreezeFrameDDPValues"] = refused;
    BOOL requested = TRUE;
    EXPECT_EQ(refused, fetcher.RequestCurrentDDPValues({12}, &requested));
    EXPECT_FALSE(requested);
    requested = TRUE;
    EXPECT_EQ(refused, fetcher.RequestFreezeFrameDDPValues(0, {12}, &requested));
    EXPECT_FALSE(requested);
}

// In-use counters: 39 bytes give 16 counters, 40 give 20, 31 fail.
struct Counters {
    ULONG bytes;
    HRESULT hr;
    int counters;
};

class FetcherCounters : public Fetcher, public ::testing::WithParamInterface<Counters> {};

TEST_P(FetcherCounters, CountByLength) {
    const ULONG length = GetParam().bytes;
    fake->infoOf = [length](ULONG ecu, LONG, SAFEARRAY** bytes) {
        if (ecu != 0x7E8)
            return S_OK;
        *bytes = Vector(VT_UI1, 0, length);
        for (LONG i = 0; i < static_cast<LONG>(length); ++i) {
            BYTE b = static_cast<BYTE>(i % 2 ? i : 1); // counter j = 256 + 2j + 1
            ::SafeArrayPutElement(*bytes, &i, &b);
        }
        return S_OK;
    };
    ASSERT_EQ(S_OK, fetcher.RequestVehicleInfoValues({3}));
    EXPECT_EQ(GetParam().hr, fetcher.FetchVehicleInfoValues());
    std::unique_ptr<CResultFrame> frame = Next();
    if (FAILED(GetParam().hr)) {
        EXPECT_FALSE(frame);
        return;
    }
    ASSERT_TRUE(frame);
    auto* set = dynamic_cast<CInUseCountersSet*>(frame->FindEcuEntry(0x7E8));
    ASSERT_NE(set, nullptr);
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(set->counters[j], j < GetParam().counters ? 256 + 2 * j + 1 : 0) << j;
}

INSTANTIATE_TEST_SUITE_P(Lengths, FetcherCounters,
                         ::testing::Values(Counters{39, S_OK, 16}, Counters{40, S_OK, 20},
                                           Counters{31, E_FAIL, 0}),
                         [](const ::testing::TestParamInfo<Counters>& info) {
                             return std::to_string(info.param.bytes) + "Bytes";
                         });

// An ECU whose answer was lost has no codes set in the frame (an empty one
// would read as "no codes"); the fetch goes on. Other refusals still fail it.
TEST_F(Fetcher, CodesOfAnEcuNotRetrievedAreLeftOut) {
    fake->codesLostFor = 0x7E9;
    EXPECT_EQ(S_OK, fetcher.FetchDTCs(3));
    std::unique_ptr<CResultFrame> frame = Next();
    ASSERT_TRUE(frame);
    EXPECT_NE(frame->FindEcuEntry(0x7E8), nullptr) << "an empty set: no codes";
    EXPECT_EQ(frame->FindEcuEntry(0x7E9), nullptr) << "no set: not retrieved";
    const HRESULT refused = static_cast<HRESULT>(0x8004050B);
    fake->refuse["GetStoredDTCsByECU"] = refused;
    EXPECT_EQ(refused, fetcher.FetchDTCs(3));
}

// An empty request list asks nothing; a released data server is reported
// as a state in which nothing can be fetched, and no request is made.
TEST_F(Fetcher, EmptyRequestsAndNoServer) {
    BOOL requested = TRUE;
    EXPECT_EQ(S_OK, fetcher.RequestCurrentDDPValues({}, &requested));
    EXPECT_FALSE(requested);
    EXPECT_EQ(fake->Count("RequestCurrentDDPValues"), 0);

    owner.server = nullptr;
    requested = TRUE;
    EXPECT_EQ(S_OK, fetcher.RequestCurrentDDPValues({12}, &requested));
    EXPECT_FALSE(requested);
    EXPECT_EQ(static_cast<HRESULT>(0x80040507), fetcher.FetchCurrentDDPValues());
    EXPECT_EQ(static_cast<HRESULT>(0x80040507), fetcher.FetchDTCs(3));
    EXPECT_EQ(owner.queue.Count(), 0);
}

} // namespace
