#include "GridData.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace kvflex {

namespace {

// The text as a number; text that is no number counts as 0.
double NumberOf(const std::wstring& text) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    const double d = std::wcstod(start, &end);
    return end == start ? 0.0 : d;
}

bool IsNumber(const std::wstring& text) {
    const wchar_t* start = text.c_str();
    wchar_t* end = nullptr;
    std::wcstod(start, &end);
    if (end == start)
        return false;
    while (*end && std::iswspace(*end))
        ++end;
    return *end == 0;
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// <0, 0, >0 for one key cell in ascending sense of the order's kind.
int CompareKey(const std::wstring& a, const std::wstring& b, SortOrder order) {
    switch (order) {
    case SortOrder::NumericAscending:
    case SortOrder::NumericDescending: {
        const double x = NumberOf(a), y = NumberOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case SortOrder::GenericAscending:
    case SortOrder::GenericDescending:
        if (IsNumber(a) && IsNumber(b)) {
            const double x = NumberOf(a), y = NumberOf(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return CompareNoCase(a, b);
    case SortOrder::CaseInsensitiveAscending:
    case SortOrder::CaseInsensitiveDescending:
        return CompareNoCase(a, b);
    default:
        return a.compare(b);
    }
}

bool Descending(SortOrder order) {
    return order == SortOrder::GenericDescending || order == SortOrder::NumericDescending ||
           order == SortOrder::CaseInsensitiveDescending || order == SortOrder::StringDescending;
}

} // namespace

GridData::GridData() {
    SetCols(2);
    SetRows(2);
}

void GridData::SetRows(long count) {
    const std::size_t before = m_rows.size();
    m_rows.resize(static_cast<std::size_t>(count));
    for (std::size_t r = before; r < m_rows.size(); ++r)
        m_rows[r].cells.resize(m_widths.size());
}

void GridData::SetCols(long count) {
    m_widths.resize(static_cast<std::size_t>(count), -1);
    for (Row& r : m_rows)
        r.cells.resize(static_cast<std::size_t>(count));
}

void GridData::InsertRow(long index, const std::wstring& tabbedText) {
    Row row;
    row.cells.resize(m_widths.size());
    std::size_t col = 0, start = 0;
    while (col < row.cells.size()) {
        const std::size_t tab = tabbedText.find(L'\t', start);
        row.cells[col++].text =
            tabbedText.substr(start, tab == std::wstring::npos ? tab : tab - start);
        if (tab == std::wstring::npos)
            break;
        start = tab + 1;
    }
    m_rows.insert(m_rows.begin() + index, std::move(row));
}

void GridData::RemoveRow(long index) {
    m_rows.erase(m_rows.begin() + index);
}

void GridData::SortRows(long first, long last, long keyFirst, long keyLast, SortOrder order) {
    if (order == SortOrder::None || first >= last)
        return;
    const bool down = Descending(order);
    std::stable_sort(m_rows.begin() + first, m_rows.begin() + last + 1,
                     [&](const Row& a, const Row& b) {
                         for (long c = keyFirst; c <= keyLast; ++c) {
                             const int k = CompareKey(a.cells[c].text, b.cells[c].text, order);
                             if (k != 0)
                                 return down ? k > 0 : k < 0;
                         }
                         return false;
                     });
}

} // namespace kvflex
