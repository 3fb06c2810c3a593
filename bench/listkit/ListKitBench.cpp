// Times sorting 20,000 rows on two keys through the sortable list against the
// list view's own sort with a plain two-key comparison of the same texts, and
// prints each median and the ratio sortable/plain (the goal is at most 1.5).
#include "SortableListCtrl.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kRuns = 5;

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

void Pump() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

// Two keys with many ties on the first, so the second decides often.
struct Texts {
    std::vector<std::string> first, second;
};

Texts MakeTexts() {
    Texts t;
    unsigned seed = 4242;
    char buf[64];
    for (int r = 0; r < kRows; ++r) {
        seed = seed * 1103515245u + 12345u;
        std::snprintf(buf, sizeof buf, "Group %02u", (seed >> 8) % 40);
        t.first.push_back(buf);
        seed = seed * 1103515245u + 12345u;
        std::snprintf(buf, sizeof buf, "P%04X value %u", (seed >> 8) & 0xFFFF, (seed >> 4) % 1000);
        t.second.push_back(buf);
    }
    return t;
}

HWND MakeList(HWND parent, const Texts& texts) {
    RECT rc{};
    ::GetClientRect(parent, &rc);
    HWND list =
        ::CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, rc.right,
                         rc.bottom, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 200;
    col.pszText = const_cast<char*>("Group");
    ListView_InsertColumn(list, 0, &col);
    col.pszText = const_cast<char*>("Part");
    ListView_InsertColumn(list, 1, &col);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int r = 0; r < kRows; ++r) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = r;
        item.pszText = const_cast<char*>(texts.first[static_cast<size_t>(r)].c_str());
        item.lParam = r;
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, r, 1,
                             const_cast<char*>(texts.second[static_cast<size_t>(r)].c_str()));
    }
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    return list;
}

const Texts* g_texts = nullptr;

int CALLBACK PlainTwoKeys(LPARAM a, LPARAM b, LPARAM) {
    const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    if (int c = std::strcmp(g_texts->first[ia].c_str(), g_texts->first[ib].c_str()))
        return c;
    return std::strcmp(g_texts->second[ia].c_str(), g_texts->second[ib].c_str());
}

double RunPlain(HWND parent, const Texts& texts) {
    HWND list = MakeList(parent, texts);
    Pump();
    g_texts = &texts;
    const double start = Now();
    ListView_SortItems(list, &PlainTwoKeys, 0);
    ::UpdateWindow(list);
    const double t = Now() - start;
    ::DestroyWindow(list);
    return t;
}

double RunSortable(HWND parent, const Texts& texts, bool* sorted) {
    HWND hwnd = MakeList(parent, texts);
    CSortableListCtrl list;
    list.SubclassWindow(hwnd);
    list.EnableSortHeader(TRUE);
    list.SetAutoSort(FALSE);
    list.GetSortHeader().SetSortColumn(0, 1);
    list.GetSortHeader().SetSortColumn(1, 1);
    Pump();
    const double start = Now();
    list.Sort();
    ::UpdateWindow(hwnd);
    const double t = Now() - start;
    *sorted = true;
    for (int r = 1; r < kRows && *sorted; ++r) {
        const CString a0 = list.GetItemText(r - 1, 0), b0 = list.GetItemText(r, 0);
        const int c = a0.Compare(b0);
        *sorted =
            c < 0 || (c == 0 && list.GetItemText(r - 1, 1).Compare(list.GetItemText(r, 1)) <= 0);
    }
    list.DestroyWindow();
    return t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    HWND parent = ::CreateWindowEx(0, "STATIC", "List kit bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    const Texts texts = MakeTexts();
    std::vector<double> plain, sortable;
    bool allSorted = true;
    for (int run = 0; run < kRuns; ++run) {
        plain.push_back(RunPlain(parent, texts));
        bool sorted = false;
        sortable.push_back(RunSortable(parent, texts, &sorted));
        allSorted = allSorted && sorted;
    }
    const double p = Median(plain), s = Median(sortable);
    std::printf("rows %d, two keys, median of %d runs\n", kRows, kRuns);
    std::printf("list view sort, plain comparison: %.1f ms\n", p);
    std::printf("sortable list sort:               %.1f ms\n", s);
    std::printf("ratio sortable/plain: %.2f (goal <= 1.5)%s\n", s / p,
                allSorted ? "" : "  ROWS NOT SORTED");
    ::DestroyWindow(parent);
    return allSorted && s / p <= 1.5 ? 0 : 1;
}
