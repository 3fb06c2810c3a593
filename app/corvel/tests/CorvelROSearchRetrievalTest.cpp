// The RO search under the real Task In Progress dialog against the test
// database: by RO number and by combined criteria, a pause that keeps the
// rows and a resume that goes on without a new query, an abort, and a new
// query that finds nothing after a paused one, which is complete.
#include "CorvelPeer.h"

#include "areas/kelvarin_ids.h"
#include "corvel/CorvelROItemTree.h"
#include "corvel/CorvelROSearchRetrieval.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

// The form's part: rows arrive here, and the "user" presses a button of the
// dialog once so many rows are in.
struct FormWindow {
    CCorvelROSearchRetrieval* search = nullptr;
    std::vector<long> handles;
    size_t pressAt = 0;
    UINT button = 0;
    // Counts the end messages. One is expected for each run, whether it is paused or finds
    // nothing, so a test that starts another run sets it back to 0 before checking.
    int done = 0;
    std::string statusAtPress;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // Null until SetUp stores the pointer, so the messages sent while the window is being
        // created fall through to the default handling.
        auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && msg == WM_KV_CORVEL_RO_FOUND) {
            self->handles.push_back(static_cast<long>(wParam));
            self->search->RowAdded();
            // Equality makes the press happen once, as the list grows past pressAt. The press is
            // posted, not sent, so this handler returns first and further rows may still arrive;
            // that is why the tests expect at least pressAt rows and not exactly that many.
            if (self->button && self->handles.size() == self->pressAt) {
                HWND dialog = ::FindWindowA(nullptr, "Task In Progress...");
                char text[256] = {};
                ::GetDlgItemTextA(dialog, IDC_TASK_STATUS, text, sizeof(text));
                // Taken before the press is posted, while the dialog is sure to be still open.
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

// The database's tree, with every query call it gets written down.
class RecordingTree : public CCorvelROItemTree {
public:
    // Each override adds its line and then passes the call on to the real tree, so the search
    // still runs against the database and its result can be checked along with the order of calls.
    std::vector<std::string> calls;

    BOOL ResetRepairOrder() override {
        calls.push_back("ResetRepairOrder");
        return CCorvelROItemTree::ResetRepairOrder();
    }
    void SetSearchKind(long kind) override {
        calls.push_back("SetSearchKind " + std::to_string(kind));
        CCorvelROItemTree::SetSearchKind(kind);
    }
    void SetSearchSort(long key1, long ascending1, long key2, long ascending2) override {
        calls.push_back("SetSearchSort " + std::to_string(key1) + " " + std::to_string(ascending1) +
                        " " + std::to_string(key2) + " " + std::to_string(ascending2));
        CCorvelROItemTree::SetSearchSort(key1, ascending1, key2, ascending2);
    }
    void SetSearchStatus(long orderType) override {
        calls.push_back("SetSearchStatus " + std::to_string(orderType));
        CCorvelROItemTree::SetSearchStatus(orderType);
    }
    void SetSearchRONumber(long number) override {
        calls.push_back("SetSearchRONumber " + std::to_string(number));
        CCorvelROItemTree::SetSearchRONumber(number);
    }
    void SetSearchVehicle(CString year, CString make, CString model, CString engine) override {
        // Four parts with bars between them, so an empty engine leaves a bar at the end:
        // "2010|Honda|Civic|".
        calls.push_back("SetSearchVehicle " + std::string(year) + "|" + std::string(make) + "|" +
                        std::string(model) + "|" + std::string(engine));
        CCorvelROItemTree::SetSearchVehicle(year, make, model, engine);
    }
    void SetSearchLicense(CString text) override {
        calls.push_back("SetSearchLicense " + std::string(text));
        CCorvelROItemTree::SetSearchLicense(text);
    }
    void SetSearchNote(CString text) override {
        calls.push_back("SetSearchNote " + std::string(text));
        CCorvelROItemTree::SetSearchNote(text);
    }
    void SetSearchDateRange(DATE from, DATE to) override {
        calls.push_back("SetSearchDateRange " + Day(from) + " " + Day(to));
        CCorvelROItemTree::SetSearchDateRange(from, to);
    }
    long RunSearch(long option) override {
        calls.push_back("RunSearch " + std::to_string(option));
        return CCorvelROItemTree::RunSearch(option);
    }

private:
    // A DATE counts days from 30 December 1899, so 44197 is written as "2021-01-01". A value that
    // can't be converted becomes "?", which then fails the comparison of calls.
    static std::string Day(DATE date) {
        SYSTEMTIME t{};
        if (!::VariantTimeToSystemTime(date, &t))
            return "?";
        char text[16];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
        return text;
    }
};

class CorvelSearch : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        // A dialog with a progress bar can't be created until this control class is registered.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        // The class stays registered between tests. Registering it again fails, which does no harm
        // as the result isn't used and CreateWindowA finds the class by its name.
        WNDCLASSA cls{};
        cls.lpfnWndProc = &FormWindow::Proc;
        cls.hInstance = ::GetModuleHandleA(nullptr);
        cls.lpszClassName = "KvCorvelSearchTarget";
        ::RegisterClassA(&cls);
        hwnd = ::CreateWindowA(cls.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               cls.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
        search = std::make_unique<CCorvelROSearchRetrieval>(&tree, hwnd);
        // The window procedure calls RowAdded() through this pointer, so it must be set before the
        // first search runs.
        form.search = search.get();
    }
    void TearDown() override {
        // The window goes before the fixture's members do, so no message can reach form after its
        // end. The check covers a SetUp that failed before creating it.
        if (hwnd)
            ::DestroyWindow(hwnd);
        CorvelPeer::TearDown();
    }
    // rows is compared with the length of form.handles, which grows across a pause and resume
    // until a test clears it. A button of 0 means no press, so the search runs to its end.
    void PressAt(size_t rows, UINT button) {
        form.pressAt = rows;
        form.button = button;
    }
    // Dates are month/day/year texts. Two empty ones leave the date range out of the query, as the
    // case with a model alone shows.
    static CROSearchCriteria Combined(const char* from, const char* to) {
        CROSearchCriteria criteria;
        criteria.m_nSearchType = CCorvelROSearchRetrieval::kSearchCombined;
        criteria.m_strStartDate = from;
        criteria.m_strEndDate = to;
        return criteria;
    }
    static CROSearchCriteria ByNumber(int number) {
        CROSearchCriteria criteria;
        criteria.m_nSearchType = CCorvelROSearchRetrieval::kSearchByNumber;
        criteria.m_nInvoiceNumber = number;
        return criteria;
    }
    // An RO that can't be selected gives an empty text.
    CString NumberOf(long handle) {
        CString number;
        if (tree.SelectRO(handle))
            tree.GetROListField("RO Number", &number);
        return number;
    }

    HWND hwnd = nullptr;
    CCorvelROItemTree tree;
    FormWindow form;
    // Declared last and so destroyed first, while the tree it points to still exists.
    std::unique_ptr<CCorvelROSearchRetrieval> search;
};

TEST_F(CorvelSearch, EachQueryIsPutToTheTreeInItsOrderWithTheOrderTypeAlwaysAFilter) {
    CROSearchCriteria vehicle = Combined("1/1/2021", "12/31/2021");
    vehicle.m_strVehicleYear = "2010";
    vehicle.m_strVehicleMake = "Honda";
    vehicle.m_strVehicleModel = "Civic";
    // The percent sign must reach the tree unchanged; the expected call has the same text.
    vehicle.m_strLicense = "HON%1";
    vehicle.m_strSymptom = "sure";
    // Year and make stay empty, so no SetSearchVehicle call is expected, and without dates no
    // SetSearchDateRange either.
    CROSearchCriteria modelOnly = Combined("", "");
    modelOnly.m_strVehicleModel = "Civic";
    const struct {
        const char* name;
        CROSearchCriteria criteria;
        long orderType;
        std::vector<std::string> calls;
    } cases[] = {
        {"by number, every type",
         ByNumber(4),
         0,
         {"ResetRepairOrder", "SetSearchKind 3", "SetSearchSort 5 0 0 0", "SetSearchStatus 0",
          "SetSearchRONumber 4", "RunSearch 0"}},
        {"vehicle, license, symptom and dates, estimates",
         vehicle,
         1,
         {"ResetRepairOrder", "SetSearchKind 6", "SetSearchSort 5 0 0 0", "SetSearchStatus 1",
          "SetSearchVehicle 2010|Honda|Civic|", "SetSearchLicense HON%1", "SetSearchNote sure",
          "SetSearchDateRange 2021-01-01 2021-12-31", "RunSearch 0"}},
        // A model alone is no vehicle filter.
        {"a model alone, canceled orders",
         modelOnly,
         16,
         {"ResetRepairOrder", "SetSearchKind 6", "SetSearchSort 5 0 0 0", "SetSearchStatus 16",
          "RunSearch 0"}},
    };
    for (const auto& c : cases) {
        RecordingTree recording;
        CCorvelROSearchRetrieval retrieval(&recording, hwnd);
        // Rows must be reported to the retrieval that is running, not to the fixture's own, which
        // takes no part in this test.
        form.search = &retrieval;
        form.handles.clear();
        PressAt(0, 0);
        EXPECT_EQ(retrieval.Search(c.criteria, c.orderType), IDOK) << c.name;
        // Compares the whole list, so an extra, missing or reordered call fails. The reset comes
        // first, the order type before the other filters, and RunSearch last.
        EXPECT_EQ(recording.calls, c.calls) << c.name;
        EXPECT_FALSE(retrieval.IsIncomplete()) << c.name;
    }
    // The last local retrieval is gone by now, so the pointer must not be left on it.
    form.search = search.get();
}

TEST_F(CorvelSearch, APausedSearchResumesAfterItsLastRowWithoutANewQuery) {
    PressAt(50, IDOK);
    // A pause also returns IDOK, so only IsIncomplete() tells it from a finished search.
    ASSERT_EQ(search->Search(Combined("1/1/1990", "12/31/2099"), 0), IDOK);
    const int total = search->GetTotal();
    EXPECT_GT(total, 2000);
    EXPECT_EQ(form.statusAtPress, std::to_string(total) + " records will be retreived");
    EXPECT_TRUE(search->IsIncomplete());
    const size_t paused = form.handles.size();
    EXPECT_GE(paused, 50u);
    EXPECT_LT(paused, static_cast<size_t>(total));
    EXPECT_EQ(form.done, 1);

    const int countsBefore = DriverCalls("exec SELECT COUNT(*)");
    // The rows from before the pause are still in the list, so with 60 of them the press comes at
    // row 210, which is 150 rows into the resumed run.
    PressAt(paused + 150, IDOK);
    ASSERT_EQ(search->Resume(), IDOK);
    EXPECT_EQ(DriverCalls("exec SELECT COUNT(*)"), countsBefore) << "the resume counted again";
    EXPECT_EQ(search->GetTotal(), total);
    EXPECT_GE(form.handles.size(), paused + 150);
    EXPECT_EQ(search->GetReceivedCount(), static_cast<int>(form.handles.size()));
    // Handles from both runs are together here, so a row delivered again after the pause would
    // make the set smaller than the list.
    const std::set<long> unique(form.handles.begin(), form.handles.end());
    EXPECT_EQ(unique.size(), form.handles.size());

    // Aborted: no longer incomplete; the form empties its list.
    PressAt(form.handles.size() + 5, IDCANCEL);
    EXPECT_EQ(search->Resume(), IDCANCEL);
    EXPECT_FALSE(search->IsIncomplete());
}

TEST_F(CorvelSearch, ANumberFindsItsROAndAQueryThatFindsNothingIsCompleteAfterAPause) {
    // An RO number of the database, from a first search that is paused.
    PressAt(20, IDOK);
    ASSERT_EQ(search->Search(Combined("1/1/1990", "12/31/2099"), 0), IDOK);
    ASSERT_TRUE(search->IsIncomplete());
    ASSERT_GE(form.handles.size(), 20u);
    // Taking the number from a found row keeps the test free of a fixed RO number. Index 10 exists
    // because at least 20 rows were just required.
    const CString number = NumberOf(form.handles[10]);
    ASSERT_FALSE(number.IsEmpty());

    // Emptied so that the loop below sees only rows of the search by number.
    form.handles.clear();
    PressAt(0, 0);
    ASSERT_EQ(search->Search(ByNumber(atoi(number)), 0), IDOK);
    ASSERT_FALSE(form.handles.empty());
    for (long handle : form.handles)
        EXPECT_EQ(NumberOf(handle), number);
    EXPECT_FALSE(search->IsIncomplete());

    // Paused again, then a number nobody has: nothing found, nothing owed.
    form.handles.clear();
    PressAt(20, IDOK);
    ASSERT_EQ(search->Search(Combined("1/1/1990", "12/31/2099"), 16), IDOK);
    ASSERT_TRUE(search->IsIncomplete());
    form.handles.clear();
    // The earlier searches of this test have already been counted.
    form.done = 0;
    PressAt(0, 0);
    // Finding nothing is a success: the search returns IDOK, sends its end message once and has a
    // total of 0. The pause before it must leave no trace, or the form would offer to resume a
    // search that is over.
    ASSERT_EQ(search->Search(ByNumber(987654321), 2), IDOK);
    EXPECT_TRUE(form.handles.empty());
    EXPECT_EQ(form.done, 1);
    EXPECT_EQ(search->GetTotal(), 0);
    EXPECT_FALSE(search->IsIncomplete()) << "Resume would run the finished query again";
}

} // namespace
} // namespace kvcorveltest
