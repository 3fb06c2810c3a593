// The Corvel RO browser's retrieval of the 2,500 generated ROs (and the few
// fixed ones) into a report list under
// the Task In Progress dialog (worker, one sent message per RO, the
// browser's own row built from the item tree), against the same search
// walked through the item tree alone, one after the other in each round.
// Prints each round, then the medians and their ratio (goal: at most 1.5).
//   bench_corvel_browse_exe <serverpath> <rounds>
#include "corvel/Corvel.h"
#include "corvel/CorvelROBrowserView.h"
#include "corvel/CorvelROItemTree.h"
#include "corvel/CorvelRORetrieval.h"

#include "areas/kelvarin_ids.h"

#include <commctrl.h>
#include <wincred.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr long kROs = 2500;

double Now() {
    LARGE_INTEGER f{}, t{};
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

bool StoreSetup(const char* serverPath) {
    CREDENTIALA cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = const_cast<char*>(CCorvelConnection::kCredentialTarget);
    cred.UserName = const_cast<char*>("reporter");
    char secret[] = "pa;ss";
    cred.CredentialBlobSize = static_cast<DWORD>(std::strlen(secret));
    cred.CredentialBlob = reinterpret_cast<BYTE*>(secret);
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteA(&cred, 0))
        return false;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\corvel\\tallis", 0, nullptr, 0, KEY_WRITE,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc =
        ::RegSetValueExA(key, "serverpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(serverPath),
                         static_cast<DWORD>(std::strlen(serverPath) + 1));
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void RemoveSetup() {
    ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\corvel\\tallis");
}

// The browser's part: each RO found becomes its row in the list.
struct Target {
    CCorvelROBrowserView* view = nullptr;
    CCorvelRORetrieval* retrieval = nullptr;
    CCorvelROItemTree* tree = nullptr;
    CListCtrl* list = nullptr;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Target*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && msg == WM_KV_CORVEL_RO_FOUND) {
            self->view->AddROItem(self->tree, self->list, self->retrieval->GetRetrievedCount(),
                                  static_cast<long>(wParam), TRUE);
            self->retrieval->RowAdded();
            return 0;
        }
        if (self && msg == WM_KV_CORVEL_RO_LIST_DONE)
            return 0;
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
};

// The view stands for the open browser: made once, outside the timing (it
// opens its own connections, which no retrieval repeats).
double RetrieveIntoList(CCorvelROBrowserView& view, long& rows) {
    const double start = Now();
    CCorvelROItemTree tree;
    HWND hwnd = ::CreateWindowA("KvCorvelBrowseBench", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    HWND listWindow =
        ::CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 800, 600, hwnd,
                        nullptr, ::GetModuleHandleA(nullptr), nullptr);
    CListCtrl list;
    list.Attach(listWindow);
    for (int c = 0; c < 9; ++c)
        list.InsertColumn(c, "column", LVCFMT_LEFT, 80);
    CCorvelRORetrieval retrieval(&tree, hwnd);
    Target target{&view, &retrieval, &tree, &list};
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&target));
    // Shown, as the browser's list is, and held from drawing while the rows
    // come in, as the browser holds it.
    ::ShowWindow(hwnd, SW_SHOW);
    rows = -1;
    list.SendMessage(WM_SETREDRAW, FALSE);
    if (tree.ResetRepairOrder() && retrieval.Retrieve(-1, 0) == IDOK)
        rows = list.GetItemCount();
    list.SendMessage(WM_SETREDRAW, TRUE);
    ::UpdateWindow(listWindow);
    const bool complete = rows >= kROs && retrieval.GetTotal() == rows;
    list.DeleteAllItems();
    list.Detach();
    ::DestroyWindow(hwnd);
    const double seconds = Now() - start;
    return complete ? seconds : -1;
}

double WalkItemTree(long& found) {
    const double start = Now();
    CCorvelROItemTree tree;
    found = 0;
    if (tree.ResetRepairOrder()) {
        tree.SetSearchStatus(0);
        tree.SetSearchSort(5, 0, 0, 1);
        for (long ro = tree.FindOpenROs(); ro != 0; ro = tree.GetNextROId())
            ++found;
    }
    const double seconds = Now() - start;
    return found >= kROs ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_corvel_browse_exe <serverpath> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    WNDCLASSA cls{};
    cls.lpfnWndProc = &Target::Proc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = "KvCorvelBrowseBench";
    ::RegisterClassA(&cls);
    if (!StoreSetup(argv[1])) {
        std::fprintf(stderr, "the benchmark's account or path could not be stored\n");
        return 1;
    }
    std::vector<double> dialogs, walks;
    int result = 0;
    CCorvelROBrowserView view;
    for (int round = 0; round < rounds; ++round) {
        long rows = 0, found = 0;
        const double dialog = RetrieveIntoList(view, rows);
        const double walk = WalkItemTree(found);
        if (dialog < 0 || walk < 0 || rows != found) {
            std::fprintf(stderr, "round %d: the retrieval did not bring all %ld ROs\n", round + 1,
                         kROs);
            result = 1;
            break;
        }
        std::printf("round %d: %ld ROs, list under the dialog %.3f s, item tree walk %.3f s\n",
                    round + 1, rows, dialog, walk);
        std::fflush(stdout);
        dialogs.push_back(dialog);
        walks.push_back(walk);
    }
    RemoveSetup();
    if (result != 0)
        return result;
    const double dialog = Median(dialogs), walk = Median(walks);
    std::printf("median: list under the dialog %.3f s, item tree walk %.3f s, ratio %.2f (goal: at "
                "most 1.5)\n",
                dialog, walk, dialog / walk);
    return 0;
}
