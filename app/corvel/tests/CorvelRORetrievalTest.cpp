// The browse list's retrieval under the real Task In Progress dialog against
// the test database: the order type bound, rows in order on the
// user-interface thread, a pause that keeps the rows and a resume that
// continues after them without counting again, an abort that starts over,
// and a new query that finds nothing after a paused one.
#include "CorvelPeer.h"

#include "areas/kelvarin_ids.h"
#include "corvel/CorvelRORetrieval.h"
#include "corvel/CorvelROItemTree.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

// The view's part: rows arrive here, and the "user" presses a button of the
// dialog once so many rows are in.
struct ListWindow {
    CCorvelRORetrieval* retrieval = nullptr;
    std::vector<long> handles;
    std::vector<DWORD> threads;
    size_t pressAt = 0;
    UINT button = 0;
    int done = 0;
    std::string statusAtPress;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ListWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && msg == WM_KV_CORVEL_RO_FOUND) {
            self->handles.push_back(static_cast<long>(wParam));
            self->threads.push_back(::GetCurrentThreadId());
            self->retrieval->RowAdded();
            if (self->button && self->handles.size() == self->pressAt) {
                HWND dialog = ::FindWindowA(nullptr, "Task In Progress...");
                char text[256] = {};
                ::GetDlgItemTextA(dialog, IDC_TASK_STATUS, text, sizeof(text));
                self->statusAtPress = text;
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(self->button, BN_CLICKED), 0);
            }
            return 0;
        }
        if (self && msg == WM_KV_CORVEL_RO_LIST_DONE) {
            ++self->done;
            return 0;
        }
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
};

class CorvelRetrieval : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        WNDCLASSA cls{};
        cls.lpfnWndProc = &ListWindow::Proc;
        cls.hInstance = ::GetModuleHandleA(nullptr);
        cls.lpszClassName = "KvCorvelRetrievalTarget";
        ::RegisterClassA(&cls);
        hwnd = ::CreateWindowA(cls.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               cls.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&list));
        ASSERT_TRUE(tree.ResetRepairOrder());
        retrieval = std::make_unique<CCorvelRORetrieval>(&tree, hwnd);
        list.retrieval = retrieval.get();
    }
    void TearDown() override {
        if (hwnd)
            ::DestroyWindow(hwnd);
        CorvelPeer::TearDown();
    }
    void PressAt(size_t rows, UINT button) {
        list.pressAt = rows;
        list.button = button;
    }
    long TypeOf(long handle) { return tree.SelectRO(handle) ? tree.GetOrderType() : -99; }

    HWND hwnd = nullptr;
    CCorvelROItemTree tree;
    ListWindow list;
    std::unique_ptr<CCorvelRORetrieval> retrieval;
};

TEST_F(CorvelRetrieval, APauseKeepsTheRowsAndResumeContinuesAfterThemWithoutCountingAgain) {
    PressAt(60, IDOK);
    ASSERT_EQ(retrieval->Retrieve(-1, 2), IDOK);
    const int total = retrieval->GetTotal();
    EXPECT_GT(total, 400);
    EXPECT_EQ(list.statusAtPress, std::to_string(total) + " records will be retreived...");
    EXPECT_TRUE(retrieval->IsIncomplete());
    const size_t paused = list.handles.size();
    EXPECT_GE(paused, 60u);
    EXPECT_LT(paused, static_cast<size_t>(total));
    EXPECT_EQ(retrieval->GetRetrievedCount(), static_cast<int>(paused));
    EXPECT_EQ(list.done, 1);
    for (DWORD thread : list.threads)
        EXPECT_EQ(thread, ::GetCurrentThreadId());
    // The combo's type bound, newest RO first.
    const std::vector<std::string> executed = DriverLines("exec ");
    ASSERT_FALSE(executed.empty());
    EXPECT_NE(executed.back().find(" ROH.ROID "), std::string::npos) << executed.back();
    EXPECT_NE(executed.back().find(" DESC "), std::string::npos) << executed.back();
    EXPECT_NE(executed.back().find("ROH.ROSTATUS CONTAINING 'Repair Order'"), std::string::npos)
        << executed.back();

    // Resumed: no new count, the next RO after the last, the received count on.
    const int countsBefore = static_cast<int>(DriverLines("exec SELECT COUNT(*)").size());
    PressAt(paused + 40, IDOK);
    ASSERT_EQ(retrieval->Retrieve(-1, 2), IDOK);
    EXPECT_EQ(static_cast<int>(DriverLines("exec SELECT COUNT(*)").size()), countsBefore);
    EXPECT_EQ(retrieval->GetTotal(), total);
    EXPECT_GE(list.handles.size(), paused + 40);
    EXPECT_EQ(retrieval->GetRetrievedCount(), static_cast<int>(list.handles.size()));
    EXPECT_TRUE(retrieval->IsIncomplete());
    const std::set<long> unique(list.handles.begin(), list.handles.end());
    EXPECT_EQ(unique.size(), list.handles.size());
    for (long handle : list.handles)
        EXPECT_EQ(TypeOf(handle), 2) << handle;

    // Aborted: nothing counts, and the next run is a new query.
    PressAt(list.handles.size() + 5, IDCANCEL);
    EXPECT_EQ(retrieval->Retrieve(-1, 2), IDCANCEL);
    EXPECT_EQ(retrieval->GetRetrievedCount(), 0);
    EXPECT_EQ(retrieval->GetTotal(), 0);
    EXPECT_FALSE(retrieval->IsIncomplete());
}

TEST_F(CorvelRetrieval, AFinishedRunIsCompleteAndANewQueryThatFindsNothingIsNotIncomplete) {
    ASSERT_EQ(retrieval->Retrieve(-1, 16), IDOK);
    EXPECT_GT(retrieval->GetTotal(), 0);
    EXPECT_EQ(retrieval->GetRetrievedCount(), retrieval->GetTotal());
    EXPECT_FALSE(retrieval->IsIncomplete());
    const std::vector<std::string> executed = DriverLines("exec ");
    ASSERT_FALSE(executed.empty());
    EXPECT_NE(executed.back().find("ROH.ROSTATUS CONTAINING 'Canceled'"), std::string::npos)
        << executed.back();
    for (long handle : list.handles)
        ASSERT_EQ(TypeOf(handle), 16) << handle;

    // Paused, then the list emptied and a technician without ROs asked for.
    // A new query comes after the list was emptied.
    list.handles.clear();
    retrieval->Reset();
    PressAt(20, IDOK);
    ASSERT_EQ(retrieval->Retrieve(-1, 0), IDOK);
    ASSERT_TRUE(retrieval->IsIncomplete());
    retrieval->Reset();
    list.done = 0;
    EXPECT_EQ(retrieval->Retrieve(987654, 2), IDOK);
    EXPECT_EQ(retrieval->GetTotal(), 0);
    EXPECT_EQ(retrieval->GetRetrievedCount(), 0);
    EXPECT_FALSE(retrieval->IsIncomplete());
    EXPECT_EQ(list.done, 1);
}

} // namespace
} // namespace kvcorveltest
