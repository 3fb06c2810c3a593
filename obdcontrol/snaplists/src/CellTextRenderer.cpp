/*
 * Prints a report list page by page: a header line, then as many rows as fit the box. BeginPrint
 * takes the list and resets the job, InvalidateRow may then mark columns that stretch and wrap,
 * and the first PrintPage measures the texts and fixes the column widths for the whole job.
 * PrintPage records the row range of a page under its number, so a page asked for again repeats
 * its rows and a new page goes on after the nearest earlier one. Heights are subtracted from y, so
 * y falls down the page and bottom lies below top.
 */
#include "obdsnaplists/CellTextRenderer.h"

#include "ReportCtrl.h"

#include <algorithm>
#include <iterator>

namespace obdcontrol {

namespace {

// The caller owns the font and must delete it once it is no longer selected. A negative height
// asks for the character height, without internal leading.
HFONT MakePrintFont(bool underline) {
    return ::CreateFontW(-240, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET,
                         OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, L"Arial");
}

CWString Trimmed(CWString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

int Extent(HDC dc, const CWString& text) {
    SIZE sz{};
    if (!text.empty())
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    return sz.cx;
}

// Only the low two bits count, so a format of 5 aligns right like 1; 0 and 3 both align left.
UINT AlignOf(DWORD format) {
    switch (format & 3) {
    case 1:
        return DT_RIGHT;
    case 2:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

} // namespace

// Measuring needs a device context, so it is only requested here and done by the first PrintPage.
// After a failure m_columns is empty, which makes PrintPage fail too.
HRESULT CCellTextRenderer::BeginPrint(CReportCtrl* list) {
    m_pages.clear();
    m_columns.clear();
    m_list = list;
    m_columnCount = list ? list->GetActiveColumnCount() : 0;
    if (m_columnCount <= 0)
        return E_FAIL;
    m_rowCount = list->GetRowCount();
    m_measuring = TRUE;
    m_lastPrinted = -1;
    m_deferredRow = -1;
    m_stretchCount = 0;
    m_columns.assign(static_cast<size_t>(m_columnCount), Column{});
    return S_OK;
}

HRESULT CCellTextRenderer::EndPrint() {
    m_pages.clear();
    m_columns.clear();
    return S_OK;
}

// Lets a column stretch and wrap. The index is the display position, not the list's column number.
// Call it after BeginPrint, which resets the columns, and before the first PrintPage, which
// settles the widths. Marking a column twice counts once.
void CCellTextRenderer::InvalidateRow(int column) {
    if (column >= 0 && column < m_columnCount && !m_columns[static_cast<size_t>(column)].stretch) {
        m_columns[static_cast<size_t>(column)].stretch = TRUE;
        ++m_stretchCount;
    }
}

void CCellTextRenderer::Measure(HDC dc) {
    for (int i = 0; i < m_columnCount; ++i) {
        ReportColumn def;
        m_list->GetColumn(m_list->GetColumnAtPosition(i), def);
        // Cut and trimmed the same way as in PrintHeader, so the width suits the caption that is
        // printed.
        m_columns[static_cast<size_t>(i)].measured =
            Extent(dc, Trimmed(CWString(def.caption.substr(0, kHeaderCaptionMax))));
    }
    for (int r = 0; r < m_rowCount; ++r) {
        const int item = m_list->GetItemOfRow(r);
        for (int j = 0; j < m_columnCount; ++j) {
            CWString text = Trimmed(m_list->GetItemText(item, m_list->GetColumnAtPosition(j)));
            if (text.empty())
                continue;
            Column& c = m_columns[static_cast<size_t>(j)];
            c.empty = FALSE;
            const int cx = Extent(dc, text);
            // A cell wider than 2000 widens only a stretch column. In another column a 2500 wide
            // cell leaves the width as it was, so one long text cannot crowd out the rest.
            if (cx > c.measured && (cx <= 2000 || c.stretch))
                c.measured = cx;
        }
    }
    for (Column& c : m_columns)
        if (c.empty) {
            // A column without any cell text has nothing to wrap, so it gives up its stretch share
            // and keeps a width of at least 1000.
            if (c.stretch)
                --m_stretchCount;
            c.stretch = FALSE;
            c.measured = std::max(c.measured, 1000);
        }
}

// Turns measured widths into print widths and advances, the step to the next column. Three cases:
// everything fits, only the stretch columns must give way, or all columns shrink in proportion.
void CCellTextRenderer::Fit(int pageWidth) {
    const int a = pageWidth;
    int fixed = 0, total = 0, s = 0;
    for (const Column& c : m_columns) {
        total += c.measured + 100;
        if (c.stretch)
            ++s;
        else
            fixed += c.measured + 100;
    }
    if (total <= a) {
        // What is left after the advances is spread over every column, so
        // the last column still ends at the right edge.
        int sum = 0;
        for (Column& c : m_columns) {
            // On a page of 10000, a fixed column of 2000 and a stretch column of 3000 total 5200
            // with their gaps. The stretch column takes the spare 4800 and becomes 7800 wide; the
            // advances, 2100 and 7900, fill the page.
            c.printWidth = c.stretch && s > 0 ? c.measured + (a - total) / s : c.measured;
            c.advance = c.printWidth + 100;
            sum += c.advance;
        }
        const int extra = m_columnCount > 0 ? (a - sum) / m_columnCount : 0;
        if (extra > 0)
            for (Column& c : m_columns) {
                c.printWidth += extra;
                c.advance += extra;
            }
    } else if (s > 0 && (a - fixed) / s >= 1000) {
        for (Column& c : m_columns) {
            // With one fixed column of 2000 on a page of 10000, a single stretch column measured
            // at 12000 gets 10000 - 2100 = 7900 and wraps its text.
            c.printWidth = c.stretch ? (a - fixed) / s : c.measured;
            c.advance = c.printWidth + 100;
        }
    } else {
        float m = 0;
        for (const Column& c : m_columns)
            m += static_cast<float>(c.measured);
        const float fa = static_cast<float>(a);
        for (Column& c : m_columns) {
            // Measured widths of 6000 and 9000 on a page of 10000 give advances of 4000 and 6000,
            // and print widths of 3950 and 5950. The test on m avoids dividing by zero when
            // nothing has a width.
            c.advance = m > 0 ? static_cast<int>(static_cast<float>(c.measured) / m * fa) : 0;
            c.printWidth = c.advance - 50;
        }
    }
}

// Estimates the height from text widths instead of laying the text out. Only stretch columns can
// raise it above one line, and the tallest cell decides, up to five lines.
int CCellTextRenderer::RowHeight(HDC dc, int row) {
    int lines = 1;
    const int item = m_list->GetItemOfRow(row);
    for (int j = 0; j < m_columnCount; ++j) {
        const Column& c = m_columns[static_cast<size_t>(j)];
        if (!c.stretch || c.printWidth <= 0)
            continue;
        CWString text = Trimmed(m_list->GetItemText(item, m_list->GetColumnAtPosition(j)));
        if (text.empty())
            continue;
        const int cx = Extent(dc, text);
        const int w = c.printWidth;
        const int sLines = cx / w;
        int need = 1;
        double ratio = -1;
        if (sLines >= 1) {
            // A text 2500 wide in a column of 1000 fills two lines and needs a third. The search
            // for a space then starts two thirds into the text, near the last line break.
            need = sLines + 1;
            ratio = static_cast<double>(sLines) / (sLines + 1);
        } else if (static_cast<double>(cx) / w > 0.95) {
            // A text that nearly fills its single line may still wrap. With sLines at 0, a space
            // in its second half is enough to reserve a second line.
            ratio = 0.5;
        }
        if (ratio >= 0) {
            const size_t from = static_cast<size_t>(ratio * static_cast<double>(text.size()));
            for (size_t p = from; p < text.size(); ++p) {
                if (text[p] != L' ')
                    continue;
                if (text.find_first_not_of(L' ', p) == CWString::npos)
                    break;
                // The text up to this space is already wider than the full lines, so a word
                // straddles the break and moves down whole, which can cost another line. Only the
                // first space found is tested.
                if (Extent(dc, CWString(text.substr(0, p))) > sLines * w)
                    ++need;
                break;
            }
        }
        lines = std::max(lines, std::min(need, 5));
    }
    return lines * m_lineHeight;
}

// Moves y down by one line, so the caller's first row starts below the header.
void CCellTextRenderer::PrintHeader(HDC dc, int left, int& y) {
    HFONT font = MakePrintFont(true);
    HGDIOBJ old = ::SelectObject(dc, font);
    int x = left;
    for (int i = 0; i < m_columnCount; ++i) {
        const int column = m_list->GetColumnAtPosition(i);
        ReportColumn def;
        m_list->GetColumn(column, def);
        CWString caption = Trimmed(CWString(def.caption.substr(0, kHeaderCaptionMax)));
        const Column& c = m_columns[static_cast<size_t>(i)];
        if (!caption.empty()) {
            RECT rc{x, y, x + c.printWidth, y - m_lineHeight};
            ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc,
                        DT_SINGLELINE | DT_NOPREFIX | AlignOf(def.format));
        }
        x += c.advance;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    y -= m_lineHeight;
}

void CCellTextRenderer::PrintRow(HDC dc, int row, int left, int y, int height) {
    const int item = m_list->GetItemOfRow(row);
    int x = left;
    for (int j = 0; j < m_columnCount; ++j) {
        const int column = m_list->GetColumnAtPosition(j);
        const Column& c = m_columns[static_cast<size_t>(j)];
        CWString text = Trimmed(m_list->GetItemText(item, column));
        if (!text.empty()) {
            RECT rc{x, y, x + c.printWidth, y - height};
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
                        DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS |
                            AlignOf(m_list->GetColumnId(column)));
        }
        x += c.advance;
    }
}

HRESULT CCellTextRenderer::PrintPage(HDC dc, int page, short shrink, int left, int top, int right,
                                     int bottom, short* pageState, int* usedBottom) {
    // The box must be at least 1000 wide.
    if (!m_list || m_columns.empty() || m_columnCount <= 0 || right - left <= 999 || !dc)
        return E_FAIL;
    short stateOut = 0;
    int usedOut = top;
    HFONT font = MakePrintFont(false);
    // Selected before measuring, because Measure and RowHeight take extents in the font the device
    // context holds.
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    if (m_measuring) {
        m_measuring = FALSE;
        m_firstPage = page;
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc, &tm);
        // Line height and column widths come from the first page printed; later pages reuse them
        // even if their box differs.
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
        Measure(dc);
        Fit(right - left);
    }
    auto finish = [&]() {
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
        if (pageState)
            *pageState = stateOut;
        if (usedBottom)
            *usedBottom = usedOut;
        return S_OK;
    };
    if (m_rowCount == 0) {
        // Room for two lines is needed, the header and the empty-list text. A bottom exactly at y
        // counts as too little.
        const int y = top - 2 * m_lineHeight;
        // A list deferred once is printed on the next page whatever its room,
        // so a box that never holds two lines cannot hold the job forever.
        if (bottom >= y && m_deferredRow != 0) {
            if (shrink) {
                stateOut = 0;
            } else {
                auto rec = std::make_unique<PageRecord>();
                rec->state = -1;
                m_pages[page] = std::move(rec);
                m_deferredRow = 0;
                stateOut = -1;
            }
            usedOut = top;
            return finish();
        }
        int yy = top;
        PrintHeader(dc, left, yy);
        CWString empty = m_list->GetEmptyText();
        empty.TrimLeft();
        RECT rc{left, yy, right, std::max(bottom, yy - m_lineHeight)};
        ::DrawTextW(dc, empty.c_str(), static_cast<int>(empty.size()), &rc,
                    DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
        stateOut = 0;
        usedOut = rc.bottom;
        return finish();
    }
    int first = 0, last = m_rowCount - 1;
    auto found = m_pages.find(page);
    const bool stored = found != m_pages.end();
    if (stored) {
        // Nothing was printed on this page the first time, so it stays blank again and still
        // reports that more follows.
        if (!found->second->headerPrinted) {
            stateOut = -1;
            usedOut = top;
            return finish();
        }
        first = found->second->firstRow;
        last = found->second->lastRow;
    } else if (page != m_firstPage) {
        // A new page goes on after the nearest page before it, so printing
        // an earlier page again does not move where the job stands.
        auto after = m_pages.lower_bound(page);
        // With rows 0 to 9 stored for page 1 and 10 to 19 for page 2, page 3 starts at row 20.
        first =
            after == m_pages.begin() ? m_lastPrinted + 1 : std::prev(after)->second->lastRow + 1;
        if (first > m_rowCount - 1) {
            stateOut = 0;
            usedOut = top;
            return finish();
        }
    }
    int lastPrinted = first - 1;
    int y = top;
    BOOL header = FALSE;
    for (int row = first; row <= last && row < m_rowCount; ++row) {
        const int h = RowHeight(dc, row);
        // A stored page repeats its recorded rows whatever the box is now, cutting them to the
        // room instead of deferring them.
        bool clip = stored;
        // The first row must fit together with the header. With a line height of 280, y at 1000
        // and a one-line row, a bottom of 440 is too high and 439 is enough.
        if (!stored && bottom >= y - (header ? h : m_lineHeight + h)) {
            // The first row of a page that does not fit waits for the next
            // page; there (or when the caller lets it shrink) it is printed
            // cut to the box, so the job always moves on.
            const bool force = !header && (shrink || m_deferredRow == row);
            if (!force) {
                if (!header)
                    m_deferredRow = row;
                auto rec = std::make_unique<PageRecord>();
                rec->headerPrinted = header;
                rec->firstRow = first;
                // If no row was printed this is first - 1, so the next page starts at the same row
                // again.
                rec->lastRow = lastPrinted;
                rec->state = -1;
                m_pages[page] = std::move(rec);
                m_lastPrinted = lastPrinted;
                stateOut = -1;
                usedOut = y;
                return finish();
            }
            clip = true;
        }
        if (!header) {
            PrintHeader(dc, left, y);
            header = TRUE;
            // The header may have passed the bottom edge; moving y back keeps the remaining height
            // from going negative.
            if (clip)
                y = std::max(y, bottom);
        }
        const int height = clip ? std::min(h, std::max(0, y - bottom)) : h;
        PrintRow(dc, row, left, y, height);
        lastPrinted = row;
        y -= height;
    }
    if (!stored) {
        auto rec = std::make_unique<PageRecord>();
        rec->headerPrinted = header;
        rec->firstRow = first;
        rec->lastRow = lastPrinted;
        rec->state = 0;
        m_pages[page] = std::move(rec);
        m_lastPrinted = lastPrinted;
        stateOut = 0;
    } else {
        // Repeats the result of the first printing, so a page that had more rows after it says so
        // again.
        stateOut = found->second->state;
    }
    usedOut = y;
    return finish();
}

} // namespace obdcontrol
