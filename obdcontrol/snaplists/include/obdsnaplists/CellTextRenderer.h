// CCellTextRenderer: prints the rows of a report list as a table of text
// across as many printer pages as needed, fitting the columns to the page
// width once per print job. Boxes are in printer units of 1440 per inch with
// the y axis pointing up.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

namespace obdcontrol {

class CReportCtrl;

class CCellTextRenderer {
public:
    CCellTextRenderer() = default;
    virtual ~CCellTextRenderer() = default;
    CCellTextRenderer(const CCellTextRenderer&) = delete;
    CCellTextRenderer& operator=(const CCellTextRenderer&) = delete;

    // E_FAIL for a list without columns.
    virtual HRESULT BeginPrint(CReportCtrl* list);
    virtual HRESULT Unused() { return E_FAIL; }
    virtual HRESULT EndPrint();
    virtual HRESULT PrintPage(HDC printer, int page, short shrink, int left, int top, int right,
                              int bottom, short* pageState, int* usedBottom);
    // Marks a column whose cells take the room left and may wrap.
    void InvalidateRow(int column);

    struct Column {
        int measured = 0;
        int printWidth = 0;
        int advance = 0;
        BOOL stretch = FALSE;
        BOOL empty = TRUE;
    };
    const std::vector<Column>& Columns() const { return m_columns; }
    // Fits measured widths to a page width (the first page's step).
    void Fit(int pageWidth);

private:
    struct PageRecord {
        BOOL headerPrinted = FALSE;
        int firstRow = 0;
        int lastRow = 0;
        short state = 0;
    };
    void Measure(HDC printer);
    int RowHeight(HDC printer, int row);
    void PrintHeader(HDC printer, int left, int& y);
    void PrintRow(HDC printer, int row, int left, int y, int height);

    CReportCtrl* m_list = nullptr;
    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<Column> m_columns;
    BOOL m_measuring = FALSE;
    int m_firstPage = 0;
    int m_lastPrinted = -1;
    int m_deferredRow = -1; // the row a page could not start with
    int m_stretchCount = 0;
    int m_lineHeight = 0;
    std::map<int, std::unique_ptr<PageRecord>> m_pages;
};

} // namespace obdcontrol
