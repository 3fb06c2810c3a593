// Times the report list against the system list view on the same data:
// filling 10,000 rows of four columns, sorting them by the first column, and
// refreshes that change 200 visible cells and repaint. Prints each median
// and the ratio report/list view (the goal is at most 1.5 for each).
#include "ReportCtrl.h"

#include "kvatlwin/WindowImpl.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// Runs the same three jobs on two list controls and compares the times. main makes the texts once
// and passes them to RunReport and RunListView in turn; each creates its control as a child of the
// host, times the jobs in the order fill, sort, refresh, and destroys the control before
// returning. Later jobs rely on earlier ones, as the refresh writes into the filled and sorted
// list. Painting is forced before each clock reading, so it is part of every time.
constexpr int kRows = 10000;
constexpr int kColumns = 4;
constexpr int kRefreshes = 20;
constexpr int kCellsPerRefresh = 200;
constexpr int kRuns = 5;

// A plain parent window: returning FALSE marks each message as not handled here, which leaves it
// to the default processing.
class Host : public kvatl::CWindowImpl<Host> {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override {
        return FALSE;
    }
};

// Milliseconds, unlike the raw counter. The frequency is fixed while the system runs, so it is
// read on the first call and kept.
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

// Empties the message queue without waiting for more, so that work left over from creating or
// destroying windows is not charged to the next measurement.
void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

// The same texts for both: pseudo-random trouble-code-like keys.
std::vector<std::wstring> MakeTexts() {
    // One flat array, row after row: row 2, column 3 is at 2 * 4 + 3 = 11.
    std::vector<std::wstring> texts(static_cast<size_t>(kRows * kColumns));
    unsigned seed = 12345;
    wchar_t buf[64];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same texts on
            // every run. The first step yields 3554416254, which becomes "PDC16 value 15".
            seed = seed * 1103515245u + 12345u;
            swprintf(buf, 64, L"P%04X value %u", (seed >> 8) & 0xFFFF, (seed >> 4) % 1000);
            texts[static_cast<size_t>(r * kColumns + c)] = buf;
        }
    return texts;
}

// Milliseconds; refresh is the average of one refresh, while fill and sort are whole jobs.
struct Times {
    double fill = 0, sort = 0, refresh = 0;
};

Times RunReport(HWND parent, const std::vector<std::wstring>& texts) {
    Times t;
    CReportCtrl list;
    RECT rc{};
    ::GetClientRect(parent, &rc);
    list.Create(parent, rc, nullptr, WS_CHILD | WS_VISIBLE, 0, 1);
    ::SendMessageW(list.m_hWnd, WM_SETFONT,
                   reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    for (int c = 0; c < kColumns; ++c) {
        ReportColumn col;
        col.caption = L"Column " + std::to_wstring(c);
        col.width = 150;
        list.InsertColumn(c, col);
        list.ActivateColumn(c, c);
    }
    Pump();
    double start = Now();
    // Holds back painting during the fill, so the rows are painted once at the end and not after
    // each change.
    list.SetRedraw(false);
    for (int r = 0; r < kRows; ++r) {
        // AddItem supplies column 0 and the loop below the others. Using r as the item index
        // relies on rows being added in order and not yet sorted.
        list.AddItem(texts[static_cast<size_t>(r * kColumns)].c_str());
        for (int c = 1; c < kColumns; ++c)
            list.SetItemText(r, c, texts[static_cast<size_t>(r * kColumns + c)].c_str());
    }
    list.SetRedraw(true);
    ::UpdateWindow(list.m_hWnd);
    t.fill = Now() - start;

    start = Now();
    list.SortItems(0, true);
    ::UpdateWindow(list.m_hWnd);
    t.sort = Now() - start;

    // At least 1, because it is the divisor that picks the row below.
    const int visible = std::max(1, list.GetVisibleCount(false));
    wchar_t buf[32];
    start = Now();
    for (int i = 0; i < kRefreshes; ++i) {
        list.SetRedraw(false);
        // Rows and columns cycle independently: with 20 visible rows, k = 21 writes to row 1,
        // column 1. Column 0 is left out, so the sort keys stay unchanged. A cell that comes up
        // again is simply overwritten.
        for (int k = 0; k < kCellsPerRefresh; ++k) {
            const int row = k % visible;
            swprintf(buf, 32, L"%d.%d", i, k);
            // After the sort a row's position no longer equals its item index, so the row is
            // translated first.
            list.SetItemText(list.GetItemOfRow(row), 1 + k % (kColumns - 1), buf);
        }
        list.SetRedraw(true); // repaints at once
    }
    t.refresh = (Now() - start) / kRefreshes;
    ::DestroyWindow(list.m_hWnd);
    return t;
}

// Callback for LVM_SORTITEMSEX, which passes current item indexes instead of item data, so both
// texts are fetched from the control for every comparison. The control's handle arrives in param.
// Texts are compared by character code, up to 255 characters, far more than MakeTexts produces.
int CALLBACK CompareListItems(LPARAM a, LPARAM b, LPARAM param) {
    HWND list = reinterpret_cast<HWND>(param);
    wchar_t ta[256] = {}, tb[256] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.cchTextMax = 256;
    item.pszText = ta;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(&item));
    item.pszText = tb;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(b), reinterpret_cast<LPARAM>(&item));
    return wcscmp(ta, tb);
}

// Mirrors RunReport step by step with plain messages; a change to the work in one has to be made
// in the other, or the ratio stops comparing like with like.
Times RunListView(HWND parent, const std::vector<std::wstring>& texts) {
    Times t;
    RECT rc{};
    ::GetClientRect(parent, &rc);
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                  rc.right, rc.bottom, parent, nullptr, nullptr, nullptr);
    ::SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                   TRUE);
    for (int c = 0; c < kColumns; ++c) {
        std::wstring caption = L"Column " + std::to_wstring(c);
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 150;
        // The structure wants a non-const pointer because it also serves for reading; inserting a
        // column does not write through it.
        col.pszText = const_cast<wchar_t*>(caption.c_str());
        ::SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    Pump();
    double start = Now();
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int r = 0; r < kRows; ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        // Inserting at index r appends, so r is also the right row for the other cells.
        item.iItem = r;
        item.pszText = const_cast<wchar_t*>(texts[static_cast<size_t>(r * kColumns)].c_str());
        ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < kColumns; ++c) {
            // LVM_SETITEMTEXTW takes the row from wParam and needs just the column and the text
            // here, so no mask is set. The row must already exist, hence the insert before it.
            LVITEMW sub{};
            sub.iSubItem = c;
            sub.pszText =
                const_cast<wchar_t*>(texts[static_cast<size_t>(r * kColumns + c)].c_str());
            ::SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&sub));
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    ::UpdateWindow(list);
    t.fill = Now() - start;

    // The first parameter is handed to the callback as its third argument; that is how it learns
    // which control to ask.
    start = Now();
    ::SendMessageW(list, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(list),
                   reinterpret_cast<LPARAM>(&CompareListItems));
    ::UpdateWindow(list);
    t.sort = Now() - start;

    const int visible =
        std::max(1, static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)));
    wchar_t buf[32];
    start = Now();
    for (int i = 0; i < kRefreshes; ++i) {
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        // Here k % visible can serve as the item index directly, since a list view's sort
        // renumbers its items and the view is still at the top.
        for (int k = 0; k < kCellsPerRefresh; ++k) {
            swprintf(buf, 32, L"%d.%d", i, k);
            LVITEMW sub{};
            sub.iSubItem = 1 + k % (kColumns - 1);
            sub.pszText = buf;
            ::SendMessageW(list, LVM_SETITEMTEXTW, k % visible, reinterpret_cast<LPARAM>(&sub));
        }
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
        ::UpdateWindow(list);
    }
    t.refresh = (Now() - start) / kRefreshes;
    ::DestroyWindow(list);
    return t;
}

// Takes a copy, so sorting does not disturb the caller's order. The vector must not be empty; five
// runs give index 2.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    // Registers the list view's window class, which must exist before RunListView creates one.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    Host host;
    // The host must be visible, or its children would have nothing to paint and the times would
    // leave painting out.
    if (!host.Create(nullptr, RECT{0, 0, 700, 500}, "report bench",
                     WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN)) {
        std::fprintf(stderr, "cannot create the host window\n");
        return 1;
    }
    const std::vector<std::wstring> texts = MakeTexts();
    std::vector<double> rf, rs, rr, lf, ls, lr;
    // Both controls are measured in every run, so a slow spell on the machine tends to affect both
    // sides.
    for (int run = 0; run < kRuns; ++run) {
        Times r = RunReport(host.m_hWnd, texts);
        Times l = RunListView(host.m_hWnd, texts);
        rf.push_back(r.fill);
        rs.push_back(r.sort);
        rr.push_back(r.refresh);
        lf.push_back(l.fill);
        ls.push_back(l.sort);
        lr.push_back(l.refresh);
        Pump();
    }
    auto line = [](const char* what, double report, double listView) {
        std::printf("%-28s report %9.2f ms  list view %9.2f ms  ratio %.2f (goal <= 1.5)\n", what,
                    report, listView, listView > 0 ? report / listView : 0.0);
    };
    std::printf("%d rows x %d columns, median of %d runs\n", kRows, kColumns, kRuns);
    line("fill", Median(rf), Median(lf));
    line("sort by column 0", Median(rs), Median(ls));
    line("refresh (200 cells, paint)", Median(rr), Median(lr));
    ::DestroyWindow(host.m_hWnd);
    return 0;
}
