// The sort engine of a sortable report list: sorts the rows on one or several
// columns, each with its own text comparison and direction, and reports the
// progress of a long sort on several keys.
#pragma once

#include "kvui/CString.h"

#include <windows.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class CListCtrl;

class CListSorter {
public:
    // Negative, 0 or positive, as strcmp.
    using Comparator = int (*)(LPCTSTR, LPCTSTR);
    // Receives the percentage of a long sort, and 100 when it ends.
    using ProgressStep = std::function<void(int percent)>;

    void SetList(CListCtrl* list) { m_list = list; }
    CListCtrl* GetList() const { return m_list; }
    void SetComparator(int column, Comparator compare);
    void ClearKeys() { m_keys.clear(); }
    // direction: +1 ascending, -1 descending.
    void AddKey(int column, int direction);
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }
    void SetProgressStep(ProgressStep step) { m_progress = std::move(step); }
    BOOL Run();

    // (n + n log2 n) / 2 in integers.
    static long EstimateComparisons(long rows);
    // Rows above this count report progress.
    static constexpr int kProgressRows = 255;
    // The shortest time between two drawings of the progress.
    static constexpr DWORD kProgressIntervalMs = 40;

private:
    struct Key {
        int column;
        int direction;
        Comparator compare;
    };
    struct Record {
        std::vector<CString> texts;
        DWORD_PTR data;
    };
    static int CALLBACK CompareOne(LPARAM a, LPARAM b, LPARAM self);
    static int CALLBACK CompareMany(LPARAM a, LPARAM b, LPARAM self);
    void Step();
    const Record* RecordOf(LPARAM data) const;

    CListCtrl* m_list = nullptr;
    std::map<int, Comparator> m_comparators;
    std::vector<Key> m_keys;
    long m_estimate = 0;
    long m_made = 0;
    int m_lastPercent = -1;
    DWORD m_lastDrawn = 0;
    ProgressStep m_progress;
    // The rows' records by their own item data while a sort runs; empty when
    // two rows share their data and the rows carry their records instead.
    std::unordered_map<LPARAM, const Record*> m_byData;
};
