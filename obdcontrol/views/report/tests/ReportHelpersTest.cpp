// The CSV writer, the report list's CSV export and the printer's column fit.
#include "ReportHost.h"

#include "obdsnaplists/CellTextRenderer.h"
#include "obdsnaplists/CsvWriter.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace reporttest;

namespace {

std::wstring Text(const CCsvWriter& w) {
    BSTR b = nullptr;
    EXPECT_EQ(w.GetText(&b), S_OK);
    std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : L"<null>";
    ::SysFreeString(b);
    return s;
}

TEST(ReportCsv, WriterShapesAndGrowth) {
    CCsvWriter empty(1000, 1000, FALSE);
    EXPECT_EQ(Text(empty), L"<null>");

    CCsvWriter quoted(4, 4, FALSE);
    std::wstring longField(500, L'x');
    quoted.WriteField(longField.c_str());
    quoted.WriteSeparator();
    quoted.WriteEmptyField();
    quoted.WriteSeparator();
    quoted.WriteField(L"say \"hi\"");
    EXPECT_EQ(Text(quoted), L"\"" + longField + L"\",\"\",\"say \"\"hi\"\"\"");

    CCsvWriter plain(1000, 1000, TRUE);
    plain.WriteField(L"a");
    plain.WriteSeparator();
    plain.WriteEmptyField();
    plain.WriteSeparator();
    plain.WriteField(L"b");
    EXPECT_EQ(Text(plain), L"a\t\tb");
}

TEST(ReportCsv, ListExportsCaptionsThenRowsInDisplayOrder) {
    Fixture f;
    f.AddColumns(2);
    ReportColumn c;
    c.caption = L"  A ";
    f.list.SetColumn(0, c);
    c.caption = L"B";
    f.list.SetColumn(1, c);
    CCsvWriter header(1000, 1000, FALSE);
    ASSERT_EQ(WriteReportCtrlCsv(&f.list, &header), S_OK);
    EXPECT_EQ(Text(header), L"\"A\",\"B\""); // no line end without rows

    f.list.AddItem(L"y");
    f.list.SetItemText(0, 1, L" 2 ");
    f.list.AddItem(L"x");
    f.list.SetItemText(1, 1, L"1");
    f.list.SortItems(0, true);
    CCsvWriter w(1000, 1000, FALSE);
    ASSERT_EQ(WriteReportCtrlCsv(&f.list, &w), S_OK);
    EXPECT_EQ(Text(w), L"\"A\",\"B\"\r\n\"x\",\"1\"\r\n\"y\",\"2\"");
    EXPECT_EQ(WriteReportCtrlCsv(nullptr, &w), E_POINTER);
}

TEST(ReportPrint, ColumnsFitThePageWidth) {
    struct Case {
        int m0, m1;
        bool stretch1;
        int page;
        int p0, p1, a0, a1;
    };
    const Case cases[] = {
        {2000, 3000, false, 10000, 4400, 5400, 4500, 5500},
        {2000, 3000, false, 4000, 1550, 2350, 1600, 2400},
        {900, 5000, true, 5000, 900, 4000, 1000, 4100},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.AddColumns(2);
        CCellTextRenderer printer;
        ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
        if (c.stretch1)
            printer.InvalidateRow(1);
        printer.InvalidateRow(7); // ignored
        auto& cols = const_cast<std::vector<CCellTextRenderer::Column>&>(printer.Columns());
        cols[0].measured = c.m0;
        cols[1].measured = c.m1;
        printer.Fit(c.page);
        EXPECT_EQ(printer.Columns()[0].printWidth, c.p0) << c.page;
        EXPECT_EQ(printer.Columns()[1].printWidth, c.p1) << c.page;
        EXPECT_EQ(printer.Columns()[0].advance, c.a0) << c.page;
        EXPECT_EQ(printer.Columns()[1].advance, c.a1) << c.page;
    }
}

TEST(ReportPrint, PagesOfRowsOnAPrinterLikeContext) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(40);
    CCellTextRenderer printer;
    ASSERT_EQ(printer.BeginPrint(&f.list), S_OK);
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetMapMode(dc, MM_TWIPS);
    short state = 0;
    int used = 0;
    ASSERT_EQ(printer.PrintPage(dc, 1, 0, 0, 0, 12000, -6000, &state, &used), S_OK);
    EXPECT_EQ(state, -1); // 40 rows do not fit 6000 units
    EXPECT_LT(used, 0);
    EXPECT_GE(used, -6000);
    int pages = 1;
    while (state == -1 && pages < 20) {
        ++pages;
        ASSERT_EQ(printer.PrintPage(dc, pages, 0, 0, 0, 12000, -6000, &state, &used), S_OK);
    }
    EXPECT_EQ(state, 0);
    EXPECT_GT(pages, 1);
    EXPECT_LT(pages, 20);
    // A page printed again gives the same state.
    short again = 5;
    ASSERT_EQ(printer.PrintPage(dc, 1, 0, 0, 0, 12000, -6000, &again, &used), S_OK);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(printer.EndPrint(), S_OK);
    ::DeleteDC(dc);
}

} // namespace
