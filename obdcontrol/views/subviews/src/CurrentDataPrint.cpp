/*
 * Prints the rows of format windows page by page and then the standard list below them. PrintPage
 * handles one page per call and keeps between calls which row, or which part of the list, comes
 * next; Begin has to reset that state before a job. Each finished page leaves a PageRecord, so
 * asking for the same page number again goes to RepeatPage, which draws it without moving the job
 * forward. Heights are top minus bottom, so y falls down the page. A page state of -1 means that
 * more follows, 0 that nothing does.
 */
#include "CurrentDataPrint.h"

#include "CurrentDataLayout.h"

#include "obdcore/FormatItemLists.h"

namespace obdcontrol {

namespace {

// Gauges and digital meters share the meter columns.
int Family(int kind) {
    // Treating both kinds as one lets PrintRow give a gauge and a digital meter side by side equal
    // leading columns.
    return kind == kFormatDigitalMeter ? kFormatGauge : kind;
}

} // namespace

void CCurrentDataPrintJob::Begin() {
    m_start = true;
    m_nextRow = -1;
    m_continuing = false;
    m_deferredRow = -1;
    m_pages.clear();
}

HRESULT CCurrentDataPrintJob::PrintRow(HDC dc, int page, int row, short shrink, int left, int top,
                                       int right, int bottom, short* pageState, int* usedBottom) {
    *pageState = 0;
    *usedBottom = top;
    const std::vector<int>& rows = m_source.PrintRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return E_INVALIDARG;
    const int type = rows[static_cast<size_t>(row)];
    // Which windows the rows above took.
    int next[8] = {};
    // These calls are made for their effect on next, which must hold the per-kind window counts of
    // the rows above before this row's own windows are looked up.
    for (int r = 0; r < row; ++r)
        cdlayout::RowWindows(rows[static_cast<size_t>(r)], next, m_source.ShownGauges());
    const std::vector<cdlayout::RowWindow> wins =
        cdlayout::RowWindows(type, next, m_source.ShownGauges());
    std::vector<CDataFormatWnd*> windows;
    for (const cdlayout::RowWindow& w : wins)
        windows.push_back(m_source.WindowOfKind(w.kind, w.index));
    if (windows.empty() || !windows.front())
        return S_OK;

    const int printable = right - left;
    if (type == cdlayout::kCustomRow) {
        const RECT box{left, top, right, bottom};
        return windows.front()->PrintPage(dc, page, &box, shrink, pageState, usedBottom);
    }
    RECT client{};
    ::GetClientRect(windows.front()->m_hWnd, &client);
    int fitWidth = 0, fitHeight = 0;
    if (!cdlayout::FitRowToHeight(client.right, client.bottom,
                                  cdlayout::FirstColumnWidth(type, printable), top - bottom, shrink,
                                  &fitWidth, &fitHeight)) {
        *pageState = -1;
        // Success with state -1 and no height used tells the caller that the row does not fit here
        // and belongs on another page.
        return S_OK;
    }

    // Counts the windows at the start of the row that belong to the first one's family; each gets
    // a column of fitWidth. A gauge, a digital meter and a bar chart give 2, and the bar chart
    // shares the remaining width.
    size_t leading = 1;
    while (leading < wins.size() && Family(wins[leading].kind) == Family(wins.front().kind))
        ++leading;
    auto shrinkOf = [&](size_t i) -> short {
        const int kind = wins[i].kind;
        if (kind == kFormatMultiLine || (type == 23 && kind == kFormatBarChart))
            return shrink;
        return 1;
    };
    short state = 0;
    int used = top;
    auto print = [&](size_t i, const RECT& box) -> HRESULT {
        short ps = 0;
        int ub = box.top;
        if (!windows[i])
            return S_OK;
        const HRESULT hr = windows[i]->PrintPage(dc, page, &box, shrinkOf(i), &ps, &ub);
        if (FAILED(hr))
            return hr;
        // Only a kMultiRow row passes its window's own state on; for other rows the state stays 0
        // once the row has fitted.
        if (type == cdlayout::kMultiRow)
            state = ps;
        used = ub;
        return S_OK;
    };

    int x = left;
    int leadBottom = top;
    for (size_t i = 0; i < leading; ++i) {
        const HRESULT hr = print(i, RECT{x, top, x + fitWidth, bottom});
        if (FAILED(hr))
            return hr;
        leadBottom = used;
        x += fitWidth;
    }
    const size_t rest = wins.size() - leading;
    HRESULT hr = S_OK;
    if (type == 6 && rest == 4) {
        // Four windows fill a two by two grid beside the leading column, no deeper than that
        // column. With top 0 and leadBottom -400, mid is -200.
        const int xm = x + (right - x) / 2;
        const int mid = top - (top - leadBottom) / 2;
        const RECT boxes[4] = {{x, top, xm, mid},
                               {xm, top, right, mid},
                               {x, mid, xm, leadBottom},
                               {xm, mid, right, leadBottom}};
        for (size_t k = 0; k < 4 && SUCCEEDED(hr); ++k)
            hr = print(leading + k, boxes[k]);
    } else if (type == 10 && rest == 2) {
        const int xm = x + (right - x) / 2;
        hr = print(leading, RECT{x, top, xm, bottom});
        if (SUCCEEDED(hr))
            hr = print(leading + 1, RECT{xm, top, right, bottom});
    } else if ((type == 11 || type == 17) && rest == 2) {
        const int mid = top - (top - leadBottom) / 2;
        hr = print(leading, RECT{x, top, right, mid});
        if (SUCCEEDED(hr))
            hr = print(leading + 1, RECT{x, mid, right, leadBottom});
    } else if (type == 13 && rest == 2) {
        hr = print(leading, RECT{x, top, right, top - (top - bottom) / 2});
        // The second window starts where the first one really ended, not at the middle of the
        // page.
        if (SUCCEEDED(hr))
            hr = print(leading + 1, RECT{x, used, right, bottom});
    } else if (rest == 1) {
        hr = print(leading, RECT{x, top, right, bottom});
    }
    if (FAILED(hr))
        return hr;
    *pageState = state;
    *usedBottom = used;
    return S_OK;
}

HRESULT CCurrentDataPrintJob::PrintRowChecked(HDC dc, int page, int row, short shrink, bool force,
                                              int left, int top, int right, int bottom,
                                              short* pageState, int* usedBottom) {
    const HRESULT hr = PrintRow(dc, page, row, force ? short(1) : shrink, left, top, right, bottom,
                                pageState, usedBottom);
    // Without this failure a row too tall for any page would be put off from page to page and the
    // job would never end.
    if (SUCCEEDED(hr) && force && *pageState == -1 && *usedBottom == top)
        return E_FAIL; // not even a shrunk row fits: give the job up
    return hr;
}

HRESULT CCurrentDataPrintJob::RepeatPage(const PageRecord& record, HDC dc, int page, short shrink,
                                         int left, int top, int right, int bottom, short* pageState,
                                         int* usedBottom) {
    // The recorded page held nothing because its first row was put off, so the repeat is empty too
    // and again reports that more follows.
    if (record.printed == 0) {
        *pageState = -1;
        *usedBottom = top;
        return S_OK;
    }
    const int rowCount = static_cast<int>(m_source.PrintRows().size());
    int y = top;
    bool first = true;
    if (record.firstRow >= 0) {
        // A lastRow of -1 marks a page on which all remaining rows and then the list were printed.
        // Pages that ended at a row hold that row's index, which is 0 or more.
        const int last = record.lastRow == -1 ? rowCount - 1 : record.lastRow;
        for (int i = record.firstRow; i <= last; ++i) {
            short ps = 0;
            // The forced row and the shrink of the first item are applied as on the first run, so
            // that the page breaks fall in the same places.
            int ub = y;
            const HRESULT hr =
                PrintRowChecked(dc, page, i, first ? shrink : short(0),
                                first && record.forcedRow == i, left, y, right, bottom, &ps, &ub);
            if (FAILED(hr))
                return hr;
            y = ub;
            first = false;
        }
    }
    if (record.lastRow == -1) {
        short ls = 0;
        int lub = y;
        const HRESULT hr = m_source.PrintList()->PrintPage(dc, page, first ? shrink : short(0),
                                                           left, y, right, bottom, &ls, &lub);
        if (FAILED(hr))
            return hr;
        y = lub;
    }
    *pageState = record.listState;
    *usedBottom = y;
    return S_OK;
}

HRESULT CCurrentDataPrintJob::PrintPage(HDC dc, int page, short shrink, int left, int top,
                                        int right, int bottom, short* pageState, int* usedBottom) {
    if (!pageState || !usedBottom)
        return E_POINTER;
    ICurrentDataList* list = m_source.PrintList();
    if (!list)
        return E_FAIL;
    const std::vector<int>& rows = m_source.PrintRows();
    const int rowCount = static_cast<int>(rows.size());
    const auto found = m_pages.find(page);
    if (found != m_pages.end())
        return RepeatPage(found->second, dc, page, shrink, left, top, right, bottom, pageState,
                          usedBottom);

    int start = -1;
    // Three cases: the first page starts at row 0, a continued page at m_nextRow, and any other
    // page at the row after m_nextRow. While continuing, an m_nextRow of -1 means that only the
    // rest of the list is left.
    if (m_start) {
        start = rowCount > 0 ? 0 : -1;
        m_start = false;
    } else if (m_continuing) {
        start = m_nextRow;
    } else {
        // Neither starting nor continuing, with no row left: the job is finished, and a further
        // page comes out empty with state 0.
        if (m_nextRow == -1) {
            *pageState = 0;
            *usedBottom = top;
            return S_OK;
        }
        start = m_nextRow + 1 < rowCount ? m_nextRow + 1 : -1;
    }

    PageRecord record;
    record.firstRow = start;
    int y = top;
    bool first = true;
    if (start >= 0) {
        for (int i = start; i < rowCount; ++i) {
            // Force applies only when the row that was put off comes first on the new page, where
            // it has all the height there is.
            const bool force = first && i == m_deferredRow;
            short ps = 0;
            int ub = y;
            const HRESULT hr = PrintRowChecked(dc, page, i, first ? shrink : short(0), force, left,
                                               y, right, bottom, &ps, &ub);
            if (FAILED(hr))
                return hr;
            if (ps == -1) {
                if (first) {
                    // The next page tries this row again, fitted by force if
                    // it still does not fit there.
                    m_continuing = true;
                    m_nextRow = i;
                    m_deferredRow = i;
                    record.printed = ub != y ? -1 : 0;
                    record.lastRow = i;
                } else {
                    // A later row that does not fit is left for the next page. If rows 0 and 1 fit
                    // and row 2 does not, m_nextRow is 1 and the next page starts at row 2.
                    m_nextRow = i - 1;
                    m_continuing = false;
                    record.lastRow = i - 1;
                }
                record.listState = -1;
                m_pages[page] = record;
                *pageState = -1;
                *usedBottom = first ? ub : y;
                return S_OK;
            }
            if (force)
                record.forcedRow = i;
            if (i == m_deferredRow)
                m_deferredRow = -1;
            y = ub;
            first = false;
            m_nextRow = i;
        }
    }
    short ls = 0;
    int lub = y;
    const HRESULT hr =
        list->PrintPage(dc, page, first ? shrink : short(0), left, y, right, bottom, &ls, &lub);
    if (FAILED(hr))
        return hr;
    // All rows are done. If the list has more, m_continuing stays set with m_nextRow at -1, and
    // the next page goes straight to the list.
    m_nextRow = -1;
    m_continuing = ls == -1;
    record.lastRow = -1;
    record.listState = ls == -1 ? short(-1) : short(0);
    m_pages[page] = record;
    *pageState = record.listState;
    *usedBottom = lub;
    return S_OK;
}

} // namespace obdcontrol
