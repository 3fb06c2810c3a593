// The record's elements: minimum/maximum tracking, the auto range test and
// frame notes.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace kvlink;

namespace {

// Checks the bookkeeping inside single elements, without a record around them. Parameters are fed
// through UpdateMinMax, which widens a current and an overall range and remembers the last value
// that ResetMinMax falls back to. The sample test passes notes to SetNote and reads its result as
// "something changed".
CParameterInfo Numeric(double plotMin, double plotMax) {
    CParameterInfo p;
    p.ParamType = PARAM_TYPE_NUMERIC;
    p.PlotMin = plotMin;
    p.PlotMax = plotMax;
    return p;
}

TEST(ParameterInfo, TracksItsRangeAndResetsOnlyTheCurrentOne) {
    CParameterInfo p = Numeric(0, 100);
    for (double v : {5.0, 3.0, 7.0})
        p.UpdateMinMax(v);
    EXPECT_EQ(p.CurrentMin, 3);
    EXPECT_EQ(p.CurrentMax, 7);
    EXPECT_EQ(p.OverallMin, 3);
    EXPECT_EQ(p.OverallMax, 7);
    EXPECT_EQ(p.LastValue, 7);
    // The current range collapses to the last value, 7, and grows again from there.
    p.ResetMinMax();
    EXPECT_EQ(p.CurrentMin, 7);
    EXPECT_EQ(p.CurrentMax, 7);
    EXPECT_EQ(p.OverallMin, 3) << "the overall range survives a reset";
    EXPECT_EQ(p.OverallMax, 7);

    CParameterInfo fresh = Numeric(-40, 160);
    fresh.ResetMinMax();
    EXPECT_EQ(fresh.CurrentMin, -40) << "no value yet: the plot minimum";
    EXPECT_EQ(fresh.CurrentMax, -40);
}

TEST(ParameterInfo, AutoRangeIsUsableFromATenthOfThePlotRange) {
    // The plot range is 100, so a tenth is 10: 19.9 - 10 = 9.9 falls short and 21 - 10 = 11 is
    // enough.
    struct Case {
        double low, high;
        bool usable;
    } cases[] = {{10, 19.9, false}, {10, 21, true}};
    for (const Case& c : cases) {
        CParameterInfo p = Numeric(0, 100);
        p.UpdateMinMax(c.low);
        p.UpdateMinMax(c.high);
        EXPECT_EQ(p.IsAutoRangeUsable(), c.usable) << c.low << "-" << c.high;
    }
    CParameterInfo boolean = Numeric(0, 100);
    boolean.ParamType = PARAM_TYPE_BOOLEAN;
    boolean.UpdateMinMax(0);
    // A spread of 90 would do for a numeric parameter, so only the type can refuse it.
    boolean.UpdateMinMax(90);
    EXPECT_FALSE(boolean.IsAutoRangeUsable()) << "only numeric parameters";
}

TEST(Sample, SetNoteReportsOnlyRealChanges) {
    CSample sample;
    CSampleNote empty;
    EXPECT_FALSE(sample.SetNote(empty)) << "an empty note on a sample without one";
    CSampleNote note;
    note.NoteText = L"Misfire";
    note.Rect = RECT{1, 2, 3, 4};
    note.KeepVisible = 1;
    EXPECT_TRUE(sample.SetNote(note));
    EXPECT_FALSE(sample.SetNote(note)) << "same text, flag and rectangle";
    // A moved edge alone counts as a change, with text and flag as before.
    note.Rect.right = 30;
    EXPECT_TRUE(sample.SetNote(note));
    EXPECT_TRUE(sample.SetNote(empty)) << "an empty text removes the note";
    EXPECT_EQ(sample.Note, nullptr);
}

} // namespace
