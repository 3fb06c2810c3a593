// The CSV writer and the report list's export, read back by a CSV reader.
#include "ReportHost.h"

#include "obdsnaplists/CsvWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace obdcontrol;

using namespace reporttest;

namespace {

// Runs the CSV writer directly and through a report list, then compares the text literally or
// parses it back with ReadCsv. CsvList builds the columns, and its Export sends the list through a
// new writer and hands that writer to Text. Text checks the HRESULT of GetText and turns a null
// string into "<null>", so a failed or unused writer can be told from an empty string. The plain
// flag picks between two shapes: quoted fields with commas, or bare fields with tabs.
std::wstring Text(const CCsvWriter& w, HRESULT expected = S_OK) {
    // Starts non-null so that a GetText which leaves the out parameter alone on failure shows up
    // as "stale" and not as "<null>".
    BSTR b = ::SysAllocString(L"stale");
    EXPECT_EQ(w.GetText(&b), expected);
    // Takes the length from SysStringLen, because a search for the terminator would cut a field at
    // an embedded NUL.
    std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : L"<null>";
    ::SysFreeString(b);
    return s;
}

// Reads quoted comma-separated records the way a spreadsheet does: quotes
// around a field, a doubled quote for one inside, anything else kept.
std::vector<std::vector<std::wstring>> ReadCsv(const std::wstring& text) {
    // One record exists from the start, so records.back() is valid before anything is read; empty
    // text gives one record with one empty field.
    std::vector<std::vector<std::wstring>> records(1);
    std::wstring field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            // Must be tested before the closing quote. In "=""a""" the pairs around a each give
            // one quote and the last single quote ends the field; the extra ++i skips the second
            // half of a pair.
            if (c == L'"' && i + 1 < text.size() && text[i + 1] == L'"') {
                field += L'"';
                ++i;
            } else if (c == L'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == L'"') {
            quoted = true;
        } else if (c == L',') {
            records.back().push_back(field);
            // Reached outside quotes only, so a CR LF inside a quoted cell stays in the field. A
            // lone CR or LF does not end a record.
            field.clear();
        } else if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            records.back().push_back(field);
            field.clear();
            records.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The last field has no separator after it. Text that ended in CR LF would therefore read back
    // as one more record, which the size checks notice.
    records.back().push_back(field);
    return records;
}

struct CsvList : Fixture {
    void Columns(std::initializer_list<const wchar_t*> captions) {
        int i = 0;
        for (const wchar_t* caption : captions) {
            ReportColumn c;
            c.caption = caption;
            c.width = 80;
            list.InsertColumn(i, c);
            list.ActivateColumn(i, i);
            ++i;
        }
    }
    // Uses a new writer for each call, so a test can export the same list repeatedly without the
    // texts running together.
    std::wstring Export(BOOL plain) {
        CCsvWriter w(1000, 1000, plain);
        EXPECT_EQ(WriteReportCtrlCsv(&list, &w), S_OK);
        return Text(w);
    }
};

TEST(ReportCsvExport, ShapesOfAListInAWindow) {
    CsvList f;
    f.Columns({L"A", L"B"});
    EXPECT_EQ(f.Export(FALSE), L"\"A\",\"B\""); // header alone, no line end
    f.list.AddItem(L"x");
    f.list.SetItemText(0, 1, L"y");
    EXPECT_EQ(f.Export(FALSE), L"\"A\",\"B\"\r\n\"x\",\"y\"");
    EXPECT_EQ(f.Export(TRUE), L"A\tB\r\nx\ty");
    // A cell of blanks and a cell that was never set both become empty fields, yet the row keeps
    // its two columns: "","" or a single tab.
    f.list.AddItem(L"  ");
    EXPECT_EQ(f.Export(FALSE), L"\"A\",\"B\"\r\n\"x\",\"y\"\r\n\"\",\"\"");
    EXPECT_EQ(f.Export(TRUE), L"A\tB\r\nx\ty\r\n\t");

    // A writer that got no field still answers S_OK, but with a null string.
    CCsvWriter none(1000, 1000, FALSE);
    EXPECT_EQ(Text(none), L"<null>");
    EXPECT_EQ(WriteReportCtrlCsv(nullptr, &none), E_POINTER);
    EXPECT_EQ(WriteReportCtrlCsv(&f.list, nullptr), E_POINTER);
}

TEST(ReportCsvExport, CaptionsAreCutAt160AndTrimmed) {
    CsvList f;
    // Two blanks and 170 letters make 172 characters. Cutting to 160 first leaves 2 + 158, and
    // trimming then leaves 158 letters; trimming before the cut would leave 160.
    const std::wstring longCaption = L"  " + std::wstring(170, L'c');
    f.Columns({longCaption.c_str(), L"\t Speed  "});
    EXPECT_EQ(f.Export(TRUE), std::wstring(158, L'c') + L"\tSpeed");
}

TEST(ReportCsvExport, FieldLongerThanTheGrowthStepArrivesWhole) {
    // The quoted field needs 702 characters, far more than one growth step of 6 adds, so growth
    // has to follow the size of the field.
    CCsvWriter w(4, 6, FALSE);
    const std::wstring big(700, L'x');
    EXPECT_EQ(w.WriteField(big), S_OK);
    EXPECT_EQ(w.WriteSeparator(), S_OK);
    EXPECT_EQ(w.WriteEmptyField(), S_OK);
    EXPECT_EQ(Text(w), L"\"" + big + L"\",\"\"");
}

TEST(ReportCsvExport, AwkwardCellsReadBackUnchanged) {
    CsvList f;
    f.Columns({L"Name", L"Value \"raw\""});
    const std::vector<std::wstring> cells = {
        L"say \"hi\"", L"a,b", L"one\ttwo", L"line 1\r\nline 2", L"\"\"", L"lf\nonly",
    };
    // Column 0 holds the row number, so a cell that spilled into another record would show up as a
    // mismatch there too.
    for (size_t i = 0; i < cells.size(); ++i) {
        f.list.AddItem(std::to_wstring(i).c_str());
        f.list.SetItemText(static_cast<int>(i), 1, cells[i].c_str());
    }
    const auto records = ReadCsv(f.Export(FALSE));
    ASSERT_EQ(records.size(), cells.size() + 1);
    EXPECT_EQ(records[0], (std::vector<std::wstring>{L"Name", L"Value \"raw\""}));
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(records[i + 1], (std::vector<std::wstring>{std::to_wstring(i), cells[i]})) << i;

    // A NUL inside a field the subviews write goes through as well.
    CCsvWriter w(1000, 1000, FALSE);
    // The explicit length 3 keeps the NUL; built from the bare literal, the string would end after
    // the a.
    const std::wstring withNul(L"a\0b", 3);
    w.WriteField(withNul);
    w.WriteSeparator();
    w.WriteField(L"after");
    const std::wstring text = Text(w);
    // 5 characters for the quoted a, NUL, b, then 1 comma, then 7 for "after" in quotes make 13.
    EXPECT_EQ(text.size(), 13u);
    EXPECT_EQ(ReadCsv(text)[0], (std::vector<std::wstring>{withNul, L"after"}));
}

TEST(ReportCsvExport, TabShapeKeepsEveryFieldInItsCell) {
    CsvList f;
    f.Columns({L"A", L"B"});
    f.list.AddItem(L"x\ty");
    // CR LF counts as one break and becomes one space; a lone LF or CR becomes one space as well.
    // Left in, they would start new rows in the unquoted shape.
    f.list.SetItemText(0, 1, L"l1\r\nl2\nl3\rl4");
    EXPECT_EQ(f.Export(TRUE), L"A\tB\r\nx y\tl1 l2 l3 l4");
}

TEST(ReportCsvExport, FormulaLikeTextIsNotRunNumbersStay) {
    struct Case {
        const wchar_t* in;
        const wchar_t* quoted;
        const wchar_t* plain;
    };
    // A leading =, +, - or @ gets an apostrophe, unless the text is a lone sign or a complete
    // signed number: -12.5 stays, -2+3 does not. The first character decides, so "12 = x" stays.
    // The apostrophe goes inside the quotes.
    const Case cases[] = {
        {L"=1+2", L"\"'=1+2\"", L"'=1+2"},
        {L"+cmd|' /C calc'!A0", L"\"'+cmd|' /C calc'!A0\"", L"'+cmd|' /C calc'!A0"},
        {L"-2+3", L"\"'-2+3\"", L"'-2+3"},
        {L"@SUM(A1)", L"\"'@SUM(A1)\"", L"'@SUM(A1)"},
        {L"=\"a\"", L"\"'=\"\"a\"\"\"", L"'=\"a\""},
        {L"-", L"\"-\"", L"-"}, // a sign alone is text to a spreadsheet
        {L"-12.5", L"\"-12.5\"", L"-12.5"},
        {L"+7", L"\"+7\"", L"+7"},
        {L"-.5", L"\"-.5\"", L"-.5"},
        {L"-1.5E+3", L"\"-1.5E+3\"", L"-1.5E+3"},
        {L"12 = x", L"\"12 = x\"", L"12 = x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCsvWriter::FieldText(c.in, FALSE), c.quoted) << c.in;
        EXPECT_EQ(CCsvWriter::FieldText(c.in, TRUE), c.plain) << c.in;
    }
    // Through a real list: the spreadsheet sees the text, not a formula.
    CsvList f;
    f.Columns({L"Value"});
    f.list.AddItem(L"=HYPERLINK(\"x\")");
    f.list.AddItem(L"-12.5");
    const auto records = ReadCsv(f.Export(FALSE));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][0], L"'=HYPERLINK(\"x\")");
    EXPECT_EQ(records[2][0], L"-12.5");
}

TEST(ReportCsvExport, BufferThatCannotGrowFailsWithNothingHalfWritten) {
    // A growth step no 32-bit process can allocate.
    CCsvWriter w(100, 0x7FFF0000, FALSE);
    EXPECT_EQ(w.WriteField(L"ok"), S_OK);
    // This write has to grow the buffer and fails. The error then sticks: the one-character
    // separator fails too, and GetText returns the error with a null string, not the "ok" written
    // earlier.
    EXPECT_EQ(w.WriteField(std::wstring(60, L'x')), E_OUTOFMEMORY);
    EXPECT_EQ(w.WriteSeparator(), E_OUTOFMEMORY);
    EXPECT_EQ(Text(w, E_OUTOFMEMORY), L"<null>");

    CsvList f;
    f.Columns({L"A"});
    f.AddRows(20);
    CCsvWriter small(100, 0x7FFF0000, FALSE);
    EXPECT_EQ(WriteReportCtrlCsv(&f.list, &small), E_OUTOFMEMORY);
    EXPECT_EQ(Text(small, E_OUTOFMEMORY), L"<null>");
}

} // namespace

// A list of several ECUs whose ECU columns are hidden gets them in front,
// row by row and after a sort; one ECU's list, or a list whose rows carry no
// ECU, stays as it is shown.
TEST(ReportCsvExport, HiddenEcuColumnsComeFirstOnlyForSeveralEcus) {
    // Labels go by item index, not by shown row. The second label of oneEcu is empty, which leaves
    // one distinct ECU and so no extra columns.
    const std::vector<CsvEcuLabel> twoEcus = {{L"$07E8", L"Engine"}, {L"$07E9", L"Powertrain"}};
    const std::vector<CsvEcuLabel> oneEcu = {{L"$07E8", L"Engine"}, {L"", L""}};
    const struct {
        const char* name;
        const std::vector<CsvEcuLabel>* labels;
        bool sorted; // rows in the opposite order of the items
        const wchar_t* expected;
    } cases[] = {
        {"two ECUs", &twoEcus, false,
         L"\"ECU ID\",\"ECU Type\",\"Item\",\"Value\"\r\n"
         L"\"$07E8\",\"Engine\",\"Speed\",\"31\"\r\n"
         L"\"$07E9\",\"Powertrain\",\"Speed\",\"30\""},
        {"two ECUs sorted", &twoEcus, true,
         L"\"ECU ID\",\"ECU Type\",\"Item\",\"Value\"\r\n"
         L"\"$07E9\",\"Powertrain\",\"Speed\",\"30\"\r\n"
         L"\"$07E8\",\"Engine\",\"Speed\",\"31\""},
        {"one ECU", &oneEcu, false, L"\"Item\",\"Value\"\r\n\"Speed\",\"31\"\r\n\"Speed\",\"30\""},
        {"no labels", nullptr, false,
         L"\"Item\",\"Value\"\r\n\"Speed\",\"31\"\r\n\"Speed\",\"30\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvList f;
        f.Columns({L"Item", L"Value"});
        f.list.AddItem(L"Speed");
        f.list.SetItemText(0, 1, L"31");
        f.list.AddItem(L"Speed");
        f.list.SetItemText(1, 1, L"30");
        // Sorting by Value puts 30 before 31, so item 1 is shown first and its label $07E9 has to
        // move with it.
        if (c.sorted)
            f.list.SortItems(1, TRUE);
        CCsvWriter w(1000, 1000, FALSE);
        EXPECT_EQ(WriteReportCtrlCsvWithEcus(&f.list, &w,
                                             c.labels ? *c.labels : std::vector<CsvEcuLabel>(),
                                             L"ECU ID", L"ECU Type"),
                  S_OK);
        EXPECT_EQ(Text(w), c.expected);
    }
}
