// The contents: the live content's post-trigger share, a snapshot made from
// a live recording, and the OBD monitor and trouble-code exports.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace kvlink;

namespace {

// 60 seconds at 33% are 19.8, which must give 20; cutting off the fraction would give 19. The
// first two cases come out whole and check the frame count, the last one the seconds.
TEST(LiveContent, PostTriggerShareIsRounded) {
    struct Case {
        bool byTime;
        long amount, percent, post;
    } cases[] = {{false, 300, 100, 300}, {false, 300, 75, 225}, {true, 60, 33, 20}};
    for (const Case& c : cases) {
        CLiveDataContent live(c.byTime, c.amount, c.percent);
        EXPECT_EQ(c.byTime ? live.PostTriggerSeconds : live.PostTriggerFrames, c.post)
            << c.amount << " at " << c.percent << "%";
    }
}

std::unique_ptr<CSample> SampleAt(long time, double value) {
    auto s = std::make_unique<CSample>();
    s->Time = time;
    auto v = std::make_unique<CSampleValue>();
    v->Value = value;
    s->Values.Append(*v);
    return s;
}

// Samples 200 ms apart keep their spacing as the interval, while 20 ms is raised to 100 and 8000
// ms lowered to 5000.
TEST(SnapshotContent, FromALiveRecordingTakesItsIntervalClamped) {
    struct Case {
        long step, interval;
    } cases[] = {{200, 200}, {20, 100}, {8000, 5000}};
    for (const Case& c : cases) {
        CLiveDataContent live(false, 300, 100);
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->PlotMax = 100;
        live.Params.Append(std::move(p));
        for (long k = 0; k < 10; ++k)
            live.RecordArray.Append(SampleAt(1000 + k * c.step, static_cast<double>(k)));
        // The samples are put straight into RecordArray, so the test sets the range and the
        // trigger itself. The range covers all ten samples, and starting at 0 makes the expected
        // trigger index equal to the live position.
        live.StartPosition = 0;
        live.EndPosition = 9;
        live.TriggerPosition = 3;
        CSnapshotContent snap;
        ASSERT_EQ(snap.MakeFromLive(live), S_OK);
        EXPECT_EQ(snap.SampleInterval, c.interval) << "samples " << c.step << " ms apart";
        EXPECT_EQ(snap.Samples.size(), 10u);
        EXPECT_EQ(snap.TriggerIndex, 3);
        // The origin is the time of the first sample, 1000 + 0 * step, whatever the step.
        EXPECT_EQ(snap.TimeOrigin, 1000);
        EXPECT_FALSE(snap.Upload);
        // The values run from 0 to 9, so a maximum of 9 shows that the last sample was counted as
        // well. PlotMax is 100 and cannot be mistaken for it.
        EXPECT_EQ(snap.Params[0].OverallMax, 9) << "every sample fed";
    }
}

// Adds a parameter and its value together, so both lists keep the same index for one monitor. The
// returned pointer is not owned by the caller: obd.Params holds the object, and the pointer is
// taken before the move empties p.
CParameterInfo* Monitor(CObdMonitorContent& obd, const wchar_t* label, long format, double plotMin,
                        const wchar_t* value) {
    auto p = std::make_unique<CParameterInfo>();
    p->Label = label;
    p->FormatType = format;
    p->PlotMin = plotMin;
    CParameterInfo* raw = p.get();
    obd.Params.Append(std::move(p));
    auto v = std::make_unique<CSampleValue>();
    v->ValueText = value;
    obd.Sample.Values.Append(*v);
    return raw;
}

// Catalyst is added first but has format 0, so it must come after the monitors with formats 1 and
// 2, which keep their own order. Misfire has a PlotMin of 0.1 where the others have 1; it is
// expected as "Not Supported", with "-" in place of its text "Ready".
TEST(ObdMonitorContent, ExportsContinuousMonitorsFirst) {
    CObdMonitorContent obd;
    Monitor(obd, L"Catalyst", 0, 1, L"Complete");
    Monitor(obd, L"Misfire", 1, 0.1, L"Ready");
    Monitor(obd, L"Fuel System", 2, 1, L"Incomplete");
    std::wstring tabs, quoted;
    ASSERT_EQ(obd.ExportText(tabs, 0, 1, TYPE_PAX1), S_OK);
    EXPECT_EQ(tabs, L"Misfire\tContinuous Monitors\tNot Supported\t-\r\n"
                    L"Fuel System\tContinuous Monitors\tSupported\tIncomplete\r\n"
                    L"Catalyst\tNon-Continuous Monitors\tSupported\tComplete\r\n");
    // The two middle arguments are swapped here, and the same first row must come out with quotes
    // and commas instead of tabs.
    ASSERT_EQ(obd.ExportText(quoted, 1, 0, TYPE_FENNICK), S_OK);
    EXPECT_EQ(quoted.substr(0, quoted.find(L"\r\n")),
              L"\"Misfire\",\"Continuous Monitors\",\"Not Supported\",\"-\"");
}

// A null code or description leaves the field unset, which differs from passing an empty text; the
// export test uses both. Each entry gets two statuses so that joining them can be seen.
std::unique_ptr<CDtcInfo> Dtc(const wchar_t* code, const wchar_t* description, long freeze) {
    auto d = std::make_unique<CDtcInfo>();
    if (code)
        d->Code = code;
    if (description)
        d->Description = description;
    d->FreezeFrame = freeze;
    d->Group = L"Engine";
    d->Mode = L"Mode 3";
    d->Category = L"Powertrain";
    d->Symptom = L"Rough";
    for (const wchar_t* type : {L"Current", L"Stored"}) {
        auto s = std::make_unique<CDtcStatus>();
        s->StatusText = L"Active";
        s->TypeText = type;
        d->Statuses.Append(std::move(s));
    }
    return d;
}

// An entry is dropped only if both texts are missing or empty: the second one, with no code and an
// empty description, goes, while the third stays on its description alone.
TEST(DtcContent, ExportLeavesOutEntriesWithoutCodeAndDescription) {
    CDtcContent dtcs;
    dtcs.Dtcs.Append(Dtc(L"P0300", L"Random misfire", 1));
    dtcs.Dtcs.Append(Dtc(nullptr, L"", 0));
    dtcs.Dtcs.Append(Dtc(L"", L"Only a description", 0));
    std::wstring fennick, pax1;
    ASSERT_EQ(dtcs.ExportText(fennick, 0, 1, TYPE_FENNICK), S_OK);
    // The joined types keep a space after each item, hence "Current Stored " with one at the end.
    // This layout has seven columns, with the mode and without status or symptom. FreezeFrame 0
    // shows as "-".
    EXPECT_EQ(fennick, L"DTC\tDescription\tType\t\tSystem\t\tFreeze Frame\r\n"
                       L"P0300\tRandom misfire\tCurrent Stored \tMode 3\tPowertrain\tEngine\t"
                       L"Freeze Frame Data\r\n"
                       L"\tOnly a description\tCurrent Stored \tMode 3\tPowertrain\tEngine\t-\r\n");
    ASSERT_EQ(dtcs.ExportText(pax1, 0, 0, TYPE_PAX1), S_OK);
    EXPECT_EQ(pax1.substr(0, pax1.find(L"\r\n")),
              L"\"DTC\",\"Description\",\"Status\",\"Symptom\",\"Type\",\"System\",\"\","
              L"\"Freeze Frame\"");
    // The TYPE_PAX1 layout has eight columns: it adds status and symptom and leaves out the mode,
    // so "Mode 3" does not appear in the row.
    EXPECT_NE(pax1.find(L"\"P0300\",\"Random misfire\",\"Active Active \",\"Rough\","
                        L"\"Current Stored \",\"Powertrain\",\"Engine\",\"Freeze Frame Data\""),
              std::wstring::npos)
        << std::string(pax1.begin(), pax1.end());
}

} // namespace
