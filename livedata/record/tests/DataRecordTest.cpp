// The data record fed as a host feeds it: refusals with their codes and
// texts, the view selections Complete makes, the value texts, the graph
// ranges, and the indexes from hosts and views that are checked.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace kvlink;
using kvlinktest::RecordingOwner;

namespace {

// Feeds one CDataRecord the way a data source does and checks the codes it returns, the content it
// builds and the calls it makes on its owner. The usual path is Initialize, AddParameterInfo, then
// samples with their values, then Complete, after which views, positions and ranges can be
// queried. The snapshot helper stops before Complete, so a test can still queue selections, move
// the trigger or provoke a refusal first. The owner logs its calls in order, and tests compare its
// first or last entry. The live range test skips the feed and hands over finished content through
// AdoptContent.
constexpr HRESULT kInvalidParameter = static_cast<HRESULT>(0x8004040B);
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x8004040D);

class HostFeed : public ::testing::Test {
protected:
    // The link runs both ways: the record takes its owner by reference, and the owner gets a
    // pointer back once the record exists.
    HostFeed() : record(owner) { owner.record = &record; }
    // A snapshot of the given parameter types with `samples` samples.
    void Snapshot(const std::vector<long>& types, unsigned samples) {
        // An ASSERT in this void helper ends the helper, not the test that called it, so a failed
        // setup is reported here and the test body still runs on.
        ASSERT_EQ(record.Initialize(kDataSnapshot), S_OK);
        for (size_t i = 0; i < types.size(); ++i)
            ASSERT_EQ(record.AddParameterInfo(0, types[i], static_cast<unsigned>(i), 0, 100,
                                              L"P" + std::to_wstring(i), L"On", L"Off"),
                      S_OK);
        for (unsigned k = 0; k < samples; ++k) {
            // 99 is a number no sample here gets, so the comparison with k shows that the call
            // wrote its result, even for sample 0.
            unsigned long n = 99;
            // Sample k lies at k * 100 ms; the frame and time tests below calculate with this
            // spacing.
            ASSERT_EQ(
                record.AddSnapshotSample(static_cast<long>(k) * 100, L"", false, 0, 0, 0, 0, &n),
                S_OK);
            ASSERT_EQ(n, k);
            // One value per parameter goes into the sample, so its value list is as long as the
            // parameter list.
            for (size_t i = 0; i < types.size(); ++i)
                ASSERT_EQ(record.AddSampleValue(k, 1, static_cast<double>(k), L"u"), S_OK);
        }
    }
    // The content type decides the cast, and the cast itself is unchecked. Call this only while
    // the record holds a freeze frame or a snapshot: every other type would be read as a snapshot,
    // and without content the null pointer would be dereferenced.
    CViewSelections& Views() {
        CDataContent* content = nullptr;
        record.GetContent(&content, nullptr);
        if (record.GetDataType() == kDataFreezeFrame)
            return static_cast<CFreezeFrameContent*>(content)->Views;
        return static_cast<CSnapshotContent*>(content)->Views;
    }
    // Needs a snapshot in the record, because neither the result of GetContent nor the type is
    // checked.
    CSnapshotContent& Snap() {
        CDataContent* content = nullptr;
        record.GetContent(&content, nullptr);
        return *static_cast<CSnapshotContent*>(content);
    }
    // Flattens a slot into its code followed by its parameters, so one comparison covers both: {2,
    // 2} is code 2 showing parameter 2.
    static std::vector<long> Slot(const CustomSlot& s) {
        std::vector<long> v{s.Code};
        v.insert(v.end(), s.Params.begin(), s.Params.end());
        return v;
    }

    // The owner is declared before the record, so it is constructed first and destroyed last and
    // outlives the reference the record holds.
    RecordingOwner owner;
    CDataRecord record;
};

using V = std::vector<long>;

TEST_F(HostFeed, MaximaOfTheViewsAndTheirRefusals) {
    // The tables probe both edges of the accepted view numbers: 1 and 8 pass for plain views while
    // 0 and 9 are refused, and 2 and 6 pass for custom views while 1 and 7 are refused. A refused
    // query must leave the count at 0.
    struct Case {
        long view;
        HRESULT hr;
        unsigned long most;
    } plain[] = {{0, kInvalidParameter, 0},
                 {1, S_OK, 8},
                 {5, S_OK, 8},
                 {6, S_OK, 4},
                 {7, S_OK, 4},
                 {8, S_OK, 6},
                 {9, kInvalidParameter, 0}},
      custom[] = {{1, kInvalidParameter, 0},
                  {2, S_OK, 6},
                  {5, S_OK, 6},
                  {6, S_OK, 4},
                  {7, kInvalidParameter, 0}};
    for (const Case& c : plain) {
        unsigned long n = 0;
        EXPECT_EQ(record.GetMaxNoOfViewParameters(c.view, &n), c.hr) << c.view;
        EXPECT_EQ(n, c.most) << c.view;
    }
    for (const Case& c : custom) {
        unsigned long n = 0;
        EXPECT_EQ(record.GetMaxNoOfCustomViewParameters(c.view, &n), c.hr) << c.view;
        EXPECT_EQ(n, c.most) << c.view;
    }
    // View 0 is the first query and is refused, so the first logged call has to be the error text
    // of that refusal.
    EXPECT_EQ(owner.calls.front(), "error 226") << "the refusal's text is set first";
}

TEST_F(HostFeed, RefusesItemsOfAnotherDataTypeAndSamplesPastTheEnd) {
    EXPECT_EQ(record.AddParameterInfo(0, 2, 0, 0, 1, L"x", L"", L""), E_FAIL) << "no content";
    // Initialize refuses live data but keeps the type it was given. The Snapshot call that follows
    // initializes the same record again, so a refusal does not block later use.
    EXPECT_EQ(record.Initialize(kDataLive), kInvalidParameter);
    EXPECT_EQ(record.GetDataType(), kDataLive) << "the type is taken before the check";
    Snapshot({PARAM_TYPE_NUMERIC}, 2);
    // With two samples the valid numbers are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(record.AddSampleValue(2, 1, 5, L"u"), E_FAIL) << "sample number = sample count";
    EXPECT_EQ(Snap().Samples[1].Values.size(), 1u) << "the value is dropped";
    unsigned long n = 0;
    // Freeze frame samples and trouble codes do not belong to a snapshot and get the invalid
    // operation code, which differs from the E_FAIL for a missing sample.
    EXPECT_EQ(record.AddFreezeFrameSample(0, &n), kInvalidOperation);
    EXPECT_EQ(record.AddDTCInfo(L"P0100", L"", false, false, L"", L"", L"", L""),
              kInvalidOperation);
    EXPECT_EQ(owner.calls.back(), "error 228");
}

TEST_F(HostFeed, CompleteWithNothingQueuedGivesTheDefaultSelections) {
    // Ten parameters are more than any default list takes, so each list shows its own cut: eight
    // for the custom list, four bars, one gauge, two analog and four digital meters, three lines
    // in one graph and two split graphs.
    Snapshot(std::vector<long>(10, PARAM_TYPE_NUMERIC), 3);
    ASSERT_EQ(record.Complete(), S_OK);
    CViewSelections& v = Views();
    EXPECT_EQ(v.CustomList, (V{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(v.BarGraph, (V{0, 1, 2, 3}));
    EXPECT_EQ(v.Gauge, (V{0}));
    EXPECT_EQ(v.AnalogMeter, (V{0, 1}));
    EXPECT_EQ(v.DigitalMeter, (V{0, 1, 2, 3}));
    EXPECT_EQ(v.MultiLine, (V{0, 1, 2}));
    ASSERT_EQ(v.SplitLine.size(), 2u);
    EXPECT_EQ(v.SplitLine[1].ParamIndex, 1);
    EXPECT_EQ(v.SplitLine[1].Grid, 1);
    EXPECT_EQ(v.SplitLine[1].Cursor1X, kCursorUnset);
    ASSERT_EQ(v.CustomData.size(), 4u);
    // The four default slots pair the codes 1 to 4 with the parameters 0 to 3, so slot k must read
    // {k + 1, k}.
    for (long k = 0; k < 4; ++k)
        EXPECT_EQ(Slot(v.CustomData[static_cast<size_t>(k)]), (V{k + 1, k}));
    EXPECT_EQ(owner.calls.back(), "switch 1 11") << "the initial view stays the tester picture";
}

TEST_F(HostFeed, DefaultSelectionsSkipStringParameters) {
    // The string sits in the middle, at index 1. Lists that cannot show it must go from 0 to 2
    // instead of stopping there, while the custom list keeps all three.
    Snapshot({PARAM_TYPE_NUMERIC, PARAM_TYPE_STRING, PARAM_TYPE_BOOLEAN}, 1);
    ASSERT_EQ(record.Complete(), S_OK);
    CViewSelections& v = Views();
    EXPECT_EQ(v.CustomList, (V{0, 1, 2}));
    EXPECT_EQ(v.BarGraph, (V{0, 2}));
    EXPECT_EQ(v.Gauge, (V{0}));
    EXPECT_EQ(v.AnalogMeter, (V{0, 2}));
    EXPECT_EQ(v.DigitalMeter, (V{0, 2}));
    EXPECT_EQ(v.MultiLine, (V{0, 2}));
    ASSERT_EQ(v.CustomData.size(), 2u);
    EXPECT_EQ(Slot(v.CustomData[0]), (V{1, 0}));
    // Slot codes count the slots made, not the parameters passed over: the boolean at index 2 gets
    // the second code, not the third.
    EXPECT_EQ(Slot(v.CustomData[1]), (V{2, 2}));
}

TEST_F(HostFeed, QueuedSelectionsKeepTheLimitsAndTheTypes) {
    // Parameters 0 to 8 are numeric and 9 is a string. Of the ten queued for the bar graph, 9 goes
    // because of its type and 8 because the view holds eight. Queued entries may fill the view up
    // to that maximum, whereas the defaults stop at four.
    Snapshot(std::vector<long>(9, PARAM_TYPE_NUMERIC), 1);
    ASSERT_EQ(record.AddParameterInfo(0, PARAM_TYPE_STRING, 9, 0, 1, L"S", L"", L""), S_OK);
    for (unsigned i = 0; i < 10; ++i)
        ASSERT_EQ(record.AddViewParameter(kViewBarGraph, i), S_OK);
    // Queuing accepts each of these entries with S_OK; what does not fit is sorted out later, in
    // Complete.
    ASSERT_EQ(record.AddViewParameter(kViewCustomList, 9), S_OK);
    ASSERT_EQ(record.AddCustomViewParameter(kViewSplitLine, 3), S_OK);
    ASSERT_EQ(record.SetInitialView(kViewBarGraph), S_OK);
    ASSERT_EQ(record.Complete(), S_OK);
    CViewSelections& v = Views();
    EXPECT_EQ(v.BarGraph, (V{0, 1, 2, 3, 4, 5, 6, 7})) << "nine numeric ones keep eight";
    EXPECT_EQ(v.CustomList, (V{9})) << "a string stays in the custom list";
    EXPECT_EQ(v.Gauge, (V{0})) << "empty lists get the first non-string parameter";
    // One queued slot is enough to keep the default slots away; otherwise four would be expected
    // here.
    ASSERT_EQ(v.CustomData.size(), 1u);
    EXPECT_EQ(Slot(v.CustomData[0]), (V{kSlotLineGraph, 3}));
    EXPECT_EQ(record.GetCurrentView(), kViewBarGraph);
}

TEST_F(HostFeed, AFreezeFrameDropsAQueuedLineGraphSlot) {
    ASSERT_EQ(record.Initialize(kDataFreezeFrame), S_OK);
    for (unsigned i = 0; i < 2; ++i)
        ASSERT_EQ(record.AddParameterInfo(0, PARAM_TYPE_NUMERIC, i, 0, 1, L"P", L"", L""), S_OK);
    // A freeze frame keeps no line graph slot, so the first entry disappears in Complete and the
    // gauge moves up to position 0. No default slot is added in its place.
    ASSERT_EQ(record.AddCustomViewParameter(kViewSplitLine, 0), S_OK);
    ASSERT_EQ(record.AddCustomViewParameter(kViewGauge, 1), S_OK);
    ASSERT_EQ(record.Complete(), S_OK);
    ASSERT_EQ(Views().CustomData.size(), 1u);
    EXPECT_EQ(Slot(Views().CustomData[0]), (V{kSlotGauge, 1}));
}

TEST_F(HostFeed, CompleteRefusesASnapshotThatTheViewsCouldNotRead) {
    Snapshot({PARAM_TYPE_NUMERIC}, 0);
    EXPECT_EQ(record.Complete(), E_FAIL) << "no samples";
    // PlayState is the marker for an untouched snapshot: it stays 0 through every refused Complete
    // and becomes 1 only with the successful one at the end.
    EXPECT_EQ(Snap().PlayState, 0) << "nothing changed";
    unsigned long n = 0;
    ASSERT_EQ(record.AddSnapshotSample(0, L"", false, 0, 0, 0, 0, &n), S_OK);
    // The importer sets the trigger before it adds the samples.
    record.SetTriggerSampleIndex(1);
    // There is one sample, so 0 is the only valid trigger index; 1 and -1 test the two sides of
    // it.
    EXPECT_EQ(record.Complete(), E_INVALIDARG) << "trigger past the samples";
    record.SetTriggerSampleIndex(-1);
    EXPECT_EQ(record.Complete(), E_INVALIDARG);
    EXPECT_EQ(Snap().PlayState, 0);
    // The log may still be empty here, and back() on an empty vector is undefined, so emptiness is
    // tested first.
    EXPECT_TRUE(owner.calls.empty() || owner.calls.back() != "show");
    record.SetTriggerSampleIndex(0);
    EXPECT_EQ(record.Complete(), S_OK);
    EXPECT_EQ(Snap().PlayState, 1);
}

TEST_F(HostFeed, IndexesFromTheViewsAreChecked) {
    Snapshot({PARAM_TYPE_NUMERIC, PARAM_TYPE_STRING}, 3);
    ASSERT_EQ(record.Complete(), S_OK);
    EXPECT_TRUE(record.IsNumericParameter(0));
    // Two parameters make 0 and 1 valid. The list holds the neighbours on both sides and one value
    // far outside.
    for (long bad : {-1L, 2L, 1000000L})
        EXPECT_FALSE(record.IsNumericParameter(bad)) << bad;
    record.SetCurrentView(kViewBarGraph);
    const V before = Views().BarGraph;
    // The default bar graph list holds just parameter 0, since the string is skipped. Position 5
    // is past that list, and parameter 7 is past the two parameters.
    EXPECT_EQ(record.SetViewParameter(5, 0), E_INVALIDARG) << "position past the list";
    EXPECT_EQ(record.SetViewParameter(0, 7), E_INVALIDARG) << "parameter past the list";
    EXPECT_EQ(record.SetViewParameter(-1, 0), E_INVALIDARG);
    // Compared as a whole list, so a refused call that wrote before checking would be noticed.
    EXPECT_EQ(Views().BarGraph, before);
    EXPECT_EQ(record.SetViewParameter(0, 0), S_OK);
    EXPECT_EQ(record.GoToSample(3), E_INVALIDARG);
    EXPECT_EQ(record.GoToSample(-1), E_INVALIDARG);
    // The snapshot has samples 0 to 2, and both refused moves must leave the position at its
    // start.
    EXPECT_EQ(Snap().CurrentIndex, 0);
    EXPECT_EQ(record.GoToSample(2), S_OK);
    long frame = -5;
    EXPECT_EQ(record.GetCurrentFrame(&frame), S_OK);
    EXPECT_EQ(frame, 2) << "a snapshot's frame is its current sample";
}

TEST_F(HostFeed, AnEmptySnapshotHasNoRanges) {
    // Complete is not called, because it refuses a snapshot without samples; the queries must cope
    // with the empty list by themselves.
    Snapshot({PARAM_TYPE_NUMERIC}, 0);
    long first = 1, last = 1, current = 1;
    EXPECT_EQ(record.GetGraphFrameRange(&first, &last, &current), E_FAIL);
    EXPECT_EQ(record.GetGraphTimeRange(&first, &last, &current), E_FAIL);
    CSample* sample = nullptr;
    EXPECT_EQ(record.GetCurrentSample(&sample), E_FAIL);
}

TEST_F(HostFeed, AnAppendWithoutMemoryReportsIt) {
    Snapshot({PARAM_TYPE_NUMERIC}, 1);
    // The results are kept and compared after the block, because a test assertion may need memory
    // itself while allocations fail.
    HRESULT value, parameter, sample;
    unsigned long n = 0;
    {
        kvlinktest::FailingAllocations failing;
        // The texts are nullopt, so preparing the arguments needs no allocation and the failure
        // has to come from the append.
        value = record.AddSampleValue(0, 1, 5, std::nullopt);
        parameter =
            record.AddParameterInfo(0, 2, 1, 0, 1, std::nullopt, std::nullopt, std::nullopt);
        sample = record.AddSnapshotSample(0, std::nullopt, false, 0, 0, 0, 0, &n);
    }
    EXPECT_EQ(value, E_OUTOFMEMORY);
    EXPECT_EQ(parameter, E_OUTOFMEMORY);
    EXPECT_EQ(sample, E_OUTOFMEMORY);
    // The counts are those from before the block: a failed append must not leave a half-made
    // element behind.
    EXPECT_EQ(Snap().Samples.size(), 1u);
    EXPECT_EQ(Snap().Samples[0].Values.size(), 1u);
    EXPECT_EQ(Snap().Params.size(), 1u);
}

TEST_F(HostFeed, ValueTextsFollowTheFlagsByte) {
    Snapshot({PARAM_TYPE_NUMERIC}, 1);
    // The sample is built by hand and never enters the record; the formatter is static and works
    // on the sample and parameter list it is handed.
    CSample s;
    auto v = std::make_unique<CSampleValue>();
    // With this flags byte the texts have three decimals: 12.34567 becomes 12.346, and the minimum
    // and maximum follow the same format, 1 as 1.000 and 99.5 as 99.500.
    v->Flags = 0x23;
    v->Value = 12.34567;
    v->ValueText = L"km/h";
    s.Values.Append(*v);
    OwnedList<CParameterInfo>* params = nullptr;
    ASSERT_EQ(record.GetParameterInfoList(&params), S_OK);
    (*params)[0].CurrentMin = 1;
    (*params)[0].CurrentMax = 99.5;
    auto t = CDataRecord::FormatParameterTexts(s, *params, 0);
    EXPECT_EQ(t.Value, L"12.346");
    EXPECT_EQ(t.Units, L"km/h");
    EXPECT_EQ(t.Minimum, L"1.000");
    EXPECT_EQ(t.Maximum, L"99.500");
    // With the marker the stored text replaces the number. The maximum is still a number, now
    // without decimals, so 99.5 is rounded to 100.
    s.Values[0].Flags = kValueTextMarker;
    s.Values[0].ValueText = L"Open loop";
    t = CDataRecord::FormatParameterTexts(s, *params, 0);
    EXPECT_EQ(t.Value, L"Open loop");
    EXPECT_EQ(t.Maximum, L"100") << "0 decimals for the text marker";
}

TEST_F(HostFeed, SnapshotFrameRangeAroundTheTrigger) {
    Snapshot({PARAM_TYPE_NUMERIC}, 100);
    record.SetTriggerSampleIndex(20);
    ASSERT_EQ(record.Complete(), S_OK);
    ASSERT_EQ(record.GoToSample(50), S_OK);
    long first = 0, last = 0, current = 0;
    ASSERT_EQ(record.GetGraphFrameRange(&first, &last, &current), S_OK);
    // Frames count from the trigger at sample 20: the first is 0 - 20 = -20, the last 99 - 20 = 79
    // and the current one 50 - 20 = 30.
    EXPECT_EQ(first, -20);
    EXPECT_EQ(last, 79);
    EXPECT_EQ(current, 30);
}

// Samples 100 ms apart, the trigger at sample 20: a time of a sample, one
// between two, and times before the first and past the last, which no
// sample holds and which keep the nearest sample rather than the trigger.
TEST_F(HostFeed, TimesFindTheirFramesAndTimesOutsideTheRecordingTheNearestOne) {
    Snapshot({PARAM_TYPE_NUMERIC}, 100);
    record.SetTriggerSampleIndex(20);
    ASSERT_EQ(record.Complete(), S_OK);
    struct Case {
        long time, frame;
    };
    // Times are relative to the trigger as well, which lies at 20 * 100 = 2000 ms. So 500 is
    // sample 25, frame 5, and -2000 is sample 0, frame -20. 450 lies halfway between frames 4 and
    // 5 and goes to the later one.
    for (const Case c : {Case{0, 0}, Case{500, 5}, Case{450, 5}, Case{-2000, -20}, Case{-2500, -20},
                         Case{7900, 79}, Case{9000, 79}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(record.TimeToFrameOffset(c.time), c.frame);
    }
    EXPECT_EQ(record.FrameOffsetToTime(5), 500);
}

TEST_F(HostFeed, LiveTimeRangeOfATimedTrigger) {
    auto live = std::make_unique<CLiveDataContent>(true, 10, 100);
    for (long t : {1000L, 3000L, 5000L}) {
        auto s = std::make_unique<CSample>();
        s->Time = t;
        live->Ring.Append(std::move(s));
    }
    // Taken after the last append, so no later growth of the ring can move the slot. Handing the
    // content over moves the owning pointer, not the content, so the address stays valid.
    live->Current = &live->Ring.back();
    live->LiveState = 1;
    live->HasTimeOrigin = true;
    live->TimeOrigin = 1000;
    // The content is adopted complete, since the feed would set the origin and the state itself.
    record.AdoptContent(std::move(live), kDataLive);
    long first = 1, last = 0, current = 0;
    ASSERT_EQ(record.GetGraphTimeRange(&first, &last, &current), S_OK);
    // The range starts at the time origin and is fixed by the configured 10 seconds, hence 10000
    // ms, not by the frames received. The current time is 5000 - 1000 = 4000.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 10000);
    EXPECT_EQ(current, 4000);
}

} // namespace
