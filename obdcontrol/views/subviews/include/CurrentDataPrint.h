// Paged printing of a Current Data subview: its format rows top-down, then
// its Standard List, across as many pages as they need. A page printed again
// (print preview) repeats what it printed the first time.
#pragma once

#include "CurrentDataListSlot.h"

#include "obdformats/DataFormatWnd.h"

#include <map>
#include <vector>

namespace obdcontrol {

// What the print job reads of the subview.
class ICurrentDataPrintSource {
public:
    virtual const std::vector<int>& PrintRows() const = 0;
    virtual int ShownGauges() const = 0;
    // The n-th window of a kind in creation order; null when none.
    virtual CDataFormatWnd* WindowOfKind(int kind, int n) const = 0;
    virtual ICurrentDataList* PrintList() const = 0;

protected:
    ~ICurrentDataPrintSource() = default;
};

class CCurrentDataPrintJob {
public:
    explicit CCurrentDataPrintJob(const ICurrentDataPrintSource& source) : m_source(source) {}

    // A new job: the next page starts with the first row.
    void Begin();
    void End() { m_pages.clear(); }
    HRESULT PrintPage(HDC dc, int page, short shrink, int left, int top, int right, int bottom,
                      short* pageState, int* usedBottom);

    // One row into the page from `top`; pageState -1 when it did not fit.
    HRESULT PrintRow(HDC dc, int page, int row, short shrink, int left, int top, int right,
                     int bottom, short* pageState, int* usedBottom);

private:
    struct PageRecord {
        int printed = 1;     // 0 nothing printed, -1 the first row did not fit
        int firstRow = 0;    // -1: the page started with the list
        int lastRow = -1;    // -1: up to and including the list
        short listState = 0; // the page's own state: -1 more follows, 0 last page
        int forcedRow = -1;  // the first row, when it was fitted by force
    };
    HRESULT RepeatPage(const PageRecord& record, HDC dc, int page, short shrink, int left, int top,
                       int right, int bottom, short* pageState, int* usedBottom);
    // Row `row` with its first window fitted, forced when `force`.
    HRESULT PrintRowChecked(HDC dc, int page, int row, short shrink, bool force, int left, int top,
                            int right, int bottom, short* pageState, int* usedBottom);

    const ICurrentDataPrintSource& m_source;
    bool m_start = false;
    int m_nextRow = -1;
    bool m_continuing = false;
    // The row that did not fit as the first of a page: on the next page it
    // is fitted by force, so that a host that never allows shrinking still
    // gets every row.
    int m_deferredRow = -1;
    std::map<int, PageRecord> m_pages;
};

} // namespace obdcontrol
