// The sample-table export: cells by parameter type, both separators, the
// time and frame columns, the ring's wrap, and the shared cell rule.
#include "RecordTestSupport.h"

#include "kvlink/SampleTableExport.h"

#include <gtest/gtest.h>

using namespace kvlink;

namespace {

// Builds small parameter and sample lists and compares the exact text that ExportSampleTable
// appends for them. A SampleTableChoice picks the form: by default one sample with a line per
// parameter, with Layout 1 a table with a row per sample from First to Last. Parameters have to be
// added before samples, because each sample gets its values from the parameters present at that
// moment. The last two tests call the export directly, to see that a failure leaves the text
// alone.
struct Fixture {
    OwnedList<CParameterInfo> params;
    OwnedList<CSample> samples;

    void Param(long type, const wchar_t* label) {
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = type;
        p->Label = label;
        p->TrueText = L"ON";
        p->FalseText = L"OFF";
        params.Append(std::move(p));
    }
    // One value per parameter: numbers for numeric ones (flags 0), 1 for on/off.
    void Sample(long time, double value, const wchar_t* units = L"rpm") {
        auto s = std::make_unique<CSample>();
        s->Time = time;
        for (const auto& p : params) {
            CSampleValue v;
            v.Value = value;
            v.Flags = p->ParamType == PARAM_TYPE_BOOLEAN ? 1 : 0;
            v.ValueText = p->ParamType == PARAM_TYPE_STRING ? L"txt" : units;
            // Replaces the 0 set above: with the marker the text is shown as the value, so a
            // string cell reads txt.
            if (p->ParamType == PARAM_TYPE_STRING)
                v.Flags = kValueTextMarker;
            s->Values.Append(v);
        }
        samples.Append(std::move(s));
    }
    std::wstring Export(const SampleTableChoice& c) {
        // The prefix is seven characters long and is cut off again. It shows that the export
        // appends; if it replaced the text, the cut would take the start of the table.
        std::wstring out = L"before|";
        EXPECT_EQ(ExportSampleTable(out, params, samples, c), S_OK);
        return out.substr(7);
    }
};

TEST(SampleTableExport, OneParameterInEitherSeparator) {
    Fixture f;
    f.Param(PARAM_TYPE_NUMERIC, L"RPM");
    // Flags 0 means no decimals, so 850.4 is written as 850.
    f.Sample(0, 850.4);
    SampleTableChoice c;
    EXPECT_EQ(f.Export(c), L"\"RPM\",\"850\",\"rpm\"\r\n");
    c.Separator = 1;
    EXPECT_EQ(f.Export(c), L"RPM\t850\trpm\r\n");
}

TEST(SampleTableExport, ParameterListWithTimeAndFrameLines) {
    Fixture f;
    f.Param(PARAM_TYPE_BOOLEAN, L"AC");
    f.Param(PARAM_TYPE_STRING, L"Gear");
    // Type 7 is none of the known ones. Its line keeps the label and one empty cell, so the
    // parameter does not vanish from the list.
    f.Param(7, L"Odd");
    // The sample time is counted from the first sample: 6250 - 1000 = 5250 ms, written as 05.250.
    f.Sample(1000, 1);
    f.Sample(6250, 1);
    SampleTableChoice c;
    c.SampleIndex = 1;
    c.Time = c.Frame = true;
    c.Separator = 1;
    EXPECT_EQ(f.Export(c), L"Sample Time\tMM:SS.mmm\t05.250 sec\r\n"
                           L"Frame Number\t1\r\n"
                           L"AC\tON\t\r\n"
                           L"Gear\ttxt\t\r\n"
                           L"Odd\t\r\n");
    c.Time = false; // the time line needs the frame flag, not the other way round
    // The frame line is exactly 16 characters with its line end, so finding it at the start proves
    // that no time line comes before it.
    EXPECT_EQ(f.Export(c).substr(0, 16), L"Frame Number\t1\r\n");
}

TEST(SampleTableExport, SnapshotTableNumbersFromTheTrigger) {
    Fixture f;
    f.Param(PARAM_TYPE_NUMERIC, L"RPM");
    f.Param(PARAM_TYPE_BOOLEAN, L"AC");
    for (long k = 0; k < 15; ++k)
        f.Sample(k * 100, 800 + k);
    SampleTableChoice c;
    c.Layout = 1;
    c.First = 0;
    c.Last = 14;
    c.Time = c.Frame = true;
    // Sample 10, at 1000 ms, becomes frame 0. Sample 0 is then frame -10 at -1000 ms, and sample
    // 14 is frame 4 at 400 ms.
    c.Reference = 10;
    const std::wstring text = f.Export(c);
    // The inner search finds the first line end and the outer one the second, so this cuts out the
    // two header lines, names and units.
    EXPECT_EQ(text.substr(0, text.find(L"\r\n", text.find(L"\r\n") + 2) + 2),
              L"\"Sample Time\",\"Frame Number\",\"RPM\",\"AC\"\r\n"
              L"\"MM:SS.mmm\",\" \",\"rpm\",\"OFF - ON\"\r\n");
    EXPECT_NE(text.find(L"\r\n\"-01.000 sec\",\"-10\",\"800\",\"ON\"\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\r\n\"00.000 sec\",\"0\",\"810\",\"ON\"\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\r\n\"00.400 sec\",\"4\",\"814\",\"ON\"\r\n"), std::wstring::npos);
    // Two header lines and fifteen samples.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 17);
}

TEST(SampleTableExport, RingRunsToTheEndAndOnFromZero) {
    Fixture f;
    f.Param(PARAM_TYPE_NUMERIC, L"RPM");
    for (long k = 0; k < 5; ++k)
        f.Sample(k, k);
    SampleTableChoice c;
    c.Layout = 1;
    // First behind Last is not an error but a wrapped ring: the rows are 3 and 4, then 0 and 1.
    c.First = 3;
    c.Last = 1;
    c.Separator = 1;
    EXPECT_EQ(f.Export(c), L"RPM\r\nrpm\r\n3\r\n4\r\n0\r\n1\r\n");
}

TEST(SampleTableExport, CellsFollowTheSharedFieldRule) {
    // Quotes inside a cell are doubled, and a tab becomes a space where the tab is the separator,
    // since it would split the cell. A text that a spreadsheet would take for a formula gets an
    // apostrophe in front; -12.5 is a plain number and stays as it is.
    struct Case {
        const wchar_t* label;
        long separator;
        const wchar_t* line;
    } cases[] = {{L"Say \"hi\"", 0, L"\"Say \"\"hi\"\"\",\"1\",\"rpm\"\r\n"},
                 {L"=HYPERLINK(1)", 0, L"\"'=HYPERLINK(1)\",\"1\",\"rpm\"\r\n"},
                 {L"a\tb", 1, L"a b\t1\trpm\r\n"},
                 {L"-12.5", 0, L"\"-12.5\",\"1\",\"rpm\"\r\n"},
                 // A lone sign (a unitless gas's "-") is text to a spreadsheet.
                 {L"-", 0, L"\"-\",\"1\",\"rpm\"\r\n"},
                 {L"-A1", 0, L"\"'-A1\",\"1\",\"rpm\"\r\n"}};
    for (const Case& k : cases) {
        Fixture f;
        f.Param(PARAM_TYPE_NUMERIC, k.label);
        f.Sample(0, 1);
        SampleTableChoice c;
        c.Separator = k.separator;
        EXPECT_EQ(f.Export(c), k.line) << k.label;
    }
}

TEST(SampleTableExport, AnIndexOutsideTheSamplesAppendsNothing) {
    Fixture f;
    f.Param(PARAM_TYPE_NUMERIC, L"RPM");
    f.Sample(0, 1);
    // Both choices reach past the single sample: one asks for index 1, the other for a table up to
    // row 5.
    SampleTableChoice one, table;
    one.SampleIndex = 1;
    table.Layout = 1;
    table.Last = 5;
    for (const SampleTableChoice& c : {one, table}) {
        std::wstring out = L"kept";
        EXPECT_EQ(ExportSampleTable(out, f.params, f.samples, c), E_INVALIDARG);
        EXPECT_EQ(out, L"kept");
    }
}

TEST(SampleTableExport, WithoutMemoryTheTextStaysAsItWas) {
    Fixture f;
    f.Param(PARAM_TYPE_NUMERIC, L"RPM");
    // A hundred rows cannot fit into the space a short string holds in itself, so the export has
    // to allocate and meets the failure.
    for (long k = 0; k < 100; ++k)
        f.Sample(k, k);
    SampleTableChoice c;
    c.Layout = 1;
    c.Last = 99;
    std::wstring out = L"kept";
    HRESULT hr;
    {
        kvlinktest::FailingAllocations failing;
        hr = ExportSampleTable(out, f.params, f.samples, c);
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(out, L"kept");
}

} // namespace
