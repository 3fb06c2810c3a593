#include "ListSorter.h"

#include "kvui/CListCtrl.h"

#include <tchar.h>

namespace {
int PlainCompare(LPCTSTR a, LPCTSTR b) {
    return _tcscmp(a, b);
}
} // namespace

void CListSorter::SetComparator(int column, Comparator compare) {
    m_comparators[column] = compare;
}

void CListSorter::AddKey(int column, int direction) {
    auto it = m_comparators.find(column);
    Comparator compare = it != m_comparators.end() && it->second ? it->second : &PlainCompare;
    m_keys.push_back({column, direction < 0 ? -1 : 1, compare});
}

long CListSorter::EstimateComparisons(long rows) {
    long log2 = 0;
    for (long n = rows; n > 1; n >>= 1)
        ++log2;
    // floor(log2 n), as an integer count of halvings.
    return (rows + rows * log2) / 2;
}

int CALLBACK CListSorter::CompareOne(LPARAM a, LPARAM b, LPARAM self) {
    const auto* sorter = reinterpret_cast<const CListSorter*>(self);
    const auto* ra = reinterpret_cast<const Record*>(a);
    const auto* rb = reinterpret_cast<const Record*>(b);
    const Key& key = sorter->m_keys.front();
    return key.compare(ra->texts[0], rb->texts[0]) * key.direction;
}

int CALLBACK CListSorter::CompareMany(LPARAM a, LPARAM b, LPARAM self) {
    auto* sorter = reinterpret_cast<CListSorter*>(self);
    sorter->Step();
    const auto* ra = reinterpret_cast<const Record*>(a);
    const auto* rb = reinterpret_cast<const Record*>(b);
    for (size_t i = 0; i < sorter->m_keys.size(); ++i) {
        const Key& key = sorter->m_keys[i];
        if (int r = key.compare(ra->texts[i], rb->texts[i]))
            return r * key.direction;
    }
    return 0;
}

void CListSorter::Step() {
    if (m_estimate == 0)
        return;
    int percent = static_cast<int>(static_cast<long long>(m_made) * 100 / m_estimate);
    ++m_made;
    // The bar only changes with the whole percentage; more calls only cost time.
    if (percent != m_lastPercent && percent < 100) {
        m_lastPercent = percent;
        if (m_progress)
            m_progress(percent);
    }
}

BOOL CListSorter::Run() {
    if (!m_list || !m_list->m_hWnd || m_keys.empty())
        return FALSE;
    const int rows = m_list->GetItemCount();
    // Each row carries its record for the duration of the sort, then its own data again.
    std::vector<Record> records(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        Record& rec = records[static_cast<size_t>(row)];
        rec.data = m_list->GetItemData(row);
        rec.texts.reserve(m_keys.size());
        for (const Key& key : m_keys)
            rec.texts.push_back(m_list->GetItemText(row, key.column));
        m_list->SetItemData(row, reinterpret_cast<DWORD_PTR>(&rec));
    }
    const bool many = m_keys.size() > 1;
    m_made = 0;
    m_lastPercent = -1;
    m_estimate = many && rows > kProgressRows ? EstimateComparisons(rows) : 0;
    BOOL ok =
        m_list->SortItems(many ? &CompareMany : &CompareOne, reinterpret_cast<DWORD_PTR>(this));
    for (int row = 0; row < rows; ++row) {
        const auto* rec = reinterpret_cast<const Record*>(m_list->GetItemData(row));
        if (rec)
            m_list->SetItemData(row, rec->data);
    }
    if (m_estimate && m_progress)
        m_progress(100);
    m_estimate = 0;
    return ok;
}
