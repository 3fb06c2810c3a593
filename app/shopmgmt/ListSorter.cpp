#include "ListSorter.h"

#include "kvui/CListCtrl.h"

#include <tchar.h>
#include <iterator>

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
    const Record* ra = sorter->RecordOf(a);
    const Record* rb = sorter->RecordOf(b);
    if (!ra || !rb)
        return 0;
    const Key& key = sorter->m_keys.front();
    return key.compare(ra->texts[0], rb->texts[0]) * key.direction;
}

int CALLBACK CListSorter::CompareMany(LPARAM a, LPARAM b, LPARAM self) {
    auto* sorter = reinterpret_cast<CListSorter*>(self);
    sorter->Step();
    const Record* ra = sorter->RecordOf(a);
    const Record* rb = sorter->RecordOf(b);
    if (!ra || !rb)
        return 0;
    for (size_t i = 0; i < sorter->m_keys.size(); ++i) {
        const Key& key = sorter->m_keys[i];
        if (int r = key.compare(ra->texts[i], rb->texts[i]))
            return r * key.direction;
    }
    return 0;
}

const CListSorter::Record* CListSorter::RecordOf(LPARAM data) const {
    if (m_byData.empty())
        return reinterpret_cast<const Record*>(data);
    auto it = m_byData.find(data);
    return it != m_byData.end() ? it->second : nullptr;
}

void CListSorter::Step() {
    if (m_estimate == 0)
        return;
    int percent = static_cast<int>(static_cast<long long>(m_made) * 100 / m_estimate);
    ++m_made;
    // The bar only changes with the whole percentage, and at most every
    // kProgressIntervalMs: each drawing of it costs more than a thousand
    // comparisons, and a sort of a second would otherwise spend half its time
    // drawing what nobody can read that fast.
    if (percent == m_lastPercent || percent >= 100)
        return;
    const DWORD now = ::GetTickCount();
    if (m_lastPercent >= 0 && now - m_lastDrawn < kProgressIntervalMs)
        return;
    m_lastPercent = percent;
    m_lastDrawn = now;
    if (m_progress)
        m_progress(percent);
}

BOOL CListSorter::Run() {
    if (!m_list || !m_list->m_hWnd || m_keys.empty())
        return FALSE;
    const int rows = m_list->GetItemCount();
    // Each row's record is found by the row's own item data; changing a row's
    // data costs the list view a notification pair per row, the greater part
    // of a large sort, so the rows carry their records only when two of them
    // share their data.
    std::vector<Record> records(static_cast<size_t>(rows));
    m_byData.clear();
    m_byData.reserve(static_cast<size_t>(rows));
    bool distinct = true;
    for (int row = 0; row < rows; ++row) {
        Record& rec = records[static_cast<size_t>(row)];
        rec.texts.reserve(m_keys.size());
        // Straight to the list view's own procedure: tens of thousands of
        // reads, each of which the window layer would otherwise route through
        // its message maps first.
        TCHAR text[256];
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        m_list->DefWindowProc(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        rec.data = static_cast<DWORD_PTR>(item.lParam);
        for (const Key& key : m_keys) {
            item.iSubItem = key.column;
            item.pszText = text;
            item.cchTextMax = static_cast<int>(std::size(text));
            const int n = static_cast<int>(m_list->DefWindowProc(
                LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
            // A text that filled the buffer may be longer: read it whole.
            rec.texts.push_back(n < static_cast<int>(std::size(text)) - 1
                                    ? CString(text, n)
                                    : m_list->GetItemText(row, key.column));
        }
        if (distinct && !m_byData.emplace(static_cast<LPARAM>(rec.data), &rec).second)
            distinct = false;
    }
    if (!distinct) {
        m_byData.clear();
        for (int row = 0; row < rows; ++row)
            m_list->SetItemData(row,
                                reinterpret_cast<DWORD_PTR>(&records[static_cast<size_t>(row)]));
    }
    const bool many = m_keys.size() > 1;
    m_made = 0;
    m_lastPercent = -1;
    m_estimate = many && rows > kProgressRows ? EstimateComparisons(rows) : 0;
    BOOL ok =
        m_list->SortItems(many ? &CompareMany : &CompareOne, reinterpret_cast<DWORD_PTR>(this));
    if (!distinct) {
        for (int row = 0; row < rows; ++row) {
            const auto* rec = reinterpret_cast<const Record*>(m_list->GetItemData(row));
            if (rec)
                m_list->SetItemData(row, rec->data);
        }
    }
    m_byData.clear();
    if (m_estimate && m_progress)
        m_progress(100);
    m_estimate = 0;
    return ok;
}
