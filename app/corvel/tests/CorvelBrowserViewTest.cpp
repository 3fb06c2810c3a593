// The Corvel RO browser inside the real main frame over this run's Firebird
// server: the order type chosen in the bar decides the retrieval and its
// column, a click previews the RO with its notes and fills the summary the
// file search reads, a double click hands the RO to the shop-management
// template with or without its cross-referenced file, and a refresh keeps
// the technician, the RO and the list's scroll position.
#include "CorvelPeer.h"
#include "FrameTestHarness.h"
#include "RegTestUtil.h"

#include "areas/shopmgmt_ids.h"
#include "corvel/CorvelROBrowserView.h"
#include "corvel/CorvelROSearchView.h"
#include "shopmgmt/ROBrowserFrame.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

// Drives the browser by the window messages and notifications a user's actions would cause, then
// reads the outcome from the list controls, the hand-over globals and the driver log. SetUp builds
// a maximized main frame and sends the command that runs the first retrieval, so a case starts
// with a filled browse list. The view is looked up through the frame on each use instead of being
// stored. Since the application object outlives a case, SetUp sets the flags, settings and answer
// queues it depends on itself.
class CorvelBrowserView : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        CTestKelvarinApp& app = TestApp();
        // Both flags are set outright, because the application object may still carry the choice
        // of an earlier case.
        app.m_shopMgtSystems[CKelvarinApp::Ashgrove].selected = false;
        app.m_shopMgtSystems[CKelvarinApp::Corvel].selected = true;
        // The cross-reference file is deleted along with preparing the directory: an entry left by
        // an earlier run would change whether an RO opens as new.
        m_saveDir = SlotDir() + "\\viewshop";
        ::CreateDirectoryA(m_saveDir.c_str(), nullptr);
        ::DeleteFileA((m_saveDir + "\\Corvel_Crossref.bin").c_str());
        GetAppSettings()->SetSaveDirectory(m_saveDir.c_str());
        GetAppSettings()->SetShopWindowPlacement("");
        frame = harness.Create(FALSE);
        // A fatal failure in SetUp makes gtest skip the case body but still run TearDown, so the
        // cases can use the frame and the view without null checks of their own.
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        PumpMessages();
        // Cleared once the frame is up, so that the first text recorded from here on belongs to
        // the list command below and can explain a missing view.
        app.shown.clear();
        app.answers.clear();
        // The first show retrieves the repair orders under its dialog,
        // which closes by itself.
        frame->SendMessage(WM_COMMAND, ID_CORVEL_ROLIST);
        PumpMessages();
        ASSERT_NE(View(), nullptr) << (app.shown.empty() ? "" : app.shown[0]);
    }
    void TearDown() override {
        // The frame goes first, while whatever the base fixture set up is still there.
        harness.Destroy();
        CorvelPeer::TearDown();
    }
    // Null both when there is no browser frame and when its view is of another class. Callers
    // dereference the result directly and rely on the assertion that ends SetUp.
    CCorvelROBrowserView* View() const {
        CROBrowserFrame* browser = frame->GetROBrowserFrame();
        return browser ? dynamic_cast<CCorvelROBrowserView*>(browser->GetView()) : nullptr;
    }
    // Compares the whole text of column 0, so "1" does not match "10". The result is -1 when no
    // row matches, and a row index holds only until the list is filled or sorted again.
    int RowOf(const char* number) {
        CListCtrl& list = View()->BrowseList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == number)
                return i;
        return -1;
    }
    // Sends the notification to the view as the control would send it to its parent. Only a bare
    // NMHDR is passed, with no item or mouse position behind it, so this suits only codes whose
    // handler reads no further; a column click needs its own NMLISTVIEW.
    void Notify(int control, UINT code) {
        NMHDR hdr{};
        hdr.hwndFrom = ::GetDlgItem(View()->m_hWnd, control);
        hdr.idFrom = static_cast<UINT_PTR>(control);
        hdr.code = code;
        View()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(control),
                            reinterpret_cast<LPARAM>(&hdr));
        PumpMessages();
    }
    void Pick(int row) {
        CListCtrl& list = View()->BrowseList();
        // The notification alone does not move the selection as a real click would, so the row is
        // selected and focused first.
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Notify(IDC_ROB_BROWSE_LIST, NM_CLICK);
    }
    // Returns the section's entries in their own order, so comparing vectors checks the order too.
    // A missing section and an empty one both give an empty vector.
    std::vector<std::pair<std::string, std::string>> Items(int type) {
        std::vector<std::pair<std::string, std::string>> items;
        if (CROWInfo* section = View()->Preview()->FindSection(type))
            for (const auto& item : section->Items)
                items.emplace_back(static_cast<LPCSTR>(item->Name),
                                   static_cast<LPCSTR>(item->Description));
        return items;
    }

    // As members, the snapshots are constructed before SetUp runs and destroyed after TearDown, so
    // they span every settings change a case makes.
    kvtest::KeySnapshot m_product{"HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin"};
    kvtest::KeySnapshot m_user{"HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin"};
    FrameHarness harness;
    // Obtained from the harness and not deleted here; it must not be used after harness.Destroy().
    CTestMainFrame* frame = nullptr;
    std::string m_saveDir;
};

TEST_F(CorvelBrowserView, TheChosenOrderTypeIsRetrievedAndNamedInItsColumn) {
    CCorvelROBrowserView* view = View();
    EXPECT_EQ(view->GetSelectedOrderType(), 2);
    CListCtrl& list = view->BrowseList();
    // The minimum keeps the count comparisons below from passing on an empty list.
    ASSERT_GT(list.GetItemCount(), 400);
    EXPECT_EQ(view->GetItemCount(), list.GetItemCount());
    // Rows shown, the view's count and the retrieval's total agree only if the first retrieval ran
    // to its end.
    EXPECT_EQ(view->GetItemCount(), view->Retrieval().GetTotal());
    EXPECT_NE(RowOf("1"), -1);
    EXPECT_EQ(RowOf("4"), -1) << "an estimate among the repair orders";

    // "Canceled" chosen; a double click on the root retrieves again.
    view->OrderTypeCombo().SetCurSel(4);
    // The combo's index is not the type: entry 4 gives 16 and entry 0, used further down, gives 0.
    EXPECT_EQ(view->GetSelectedOrderType(), 16);
    // SetCurSel sends no selection-change notification to the parent, so the new type reaches the
    // list through this retrieval.
    Notify(IDC_ROB_TREE, NM_DBLCLK);
    ASSERT_GT(list.GetItemCount(), 100);
    for (int i = 0; i < list.GetItemCount(); ++i)
        ASSERT_EQ(list.GetItemText(i, 8), "Canceled") << i;
    EXPECT_NE(RowOf("5"), -1);
    const std::vector<std::string> executed = DriverLines("exec ");
    ASSERT_FALSE(executed.empty());
    // The last statement executed is this retrieval's. Finding the condition in its text shows
    // that the server picks the orders, rather than the view dropping rows afterwards.
    EXPECT_NE(executed.back().find("ROH.ROSTATUS CONTAINING 'Canceled'"), std::string::npos)
        << executed.back();

    // Every order: each row names its type, an unknown status none.
    view->OrderTypeCombo().SetCurSel(0);
    EXPECT_EQ(view->GetSelectedOrderType(), 0);
    Notify(IDC_ROB_TREE, NM_DBLCLK);
    ASSERT_GT(list.GetItemCount(), 2000);
    const std::vector<std::pair<const char*, const char*>> types = {
        {"1", "Repair Order"}, {"4", "Estimate"}, {"5", "Canceled"}, {"8", ""}};
    for (const auto& [number, type] : types) {
        const int row = RowOf(number);
        // An order of unknown status must still have a row; RO 8 passes only if it is listed and
        // its type column is empty.
        ASSERT_GE(row, 0) << number;
        EXPECT_EQ(std::string(list.GetItemText(row, 8)), type) << number;
    }
}

TEST_F(CorvelBrowserView, AClickPreviewsTheROWithEveryNoteAndFillsTheSummary) {
    const int row = RowOf("1");
    ASSERT_GE(row, 0);
    Pick(row);
    // In the order of the RO's lines; the labor line has no note.
    const std::vector<std::pair<std::string, std::string>> notes = {
        {"Note 1", "Customer waits\r\nCall when ready"}, {"Note 2", "Brake pads\r\nFront axle"}};
    EXPECT_EQ(Items(kROWRONotes), notes);
    CROBrowserSummary summary;
    ASSERT_TRUE(View()->GetCurrentROSummary(summary));
    // The vehicle travels as one string with ";" between its parts. The search dialog below has to
    // split it: "2004", "Ford" and "Focus" arrive in three separate fields.
    EXPECT_EQ(std::string(summary.Vehicle), "2004;Ford;Focus;2.0L");
    EXPECT_EQ(std::string(summary.Customer), "Jane Q. Smith");
    EXPECT_EQ(std::string(summary.ROInfo), "1");

    // File > Search, with the browser active, starts from its vehicle.
    frame->SendMessage(WM_COMMAND, ID_FILE_SEARCH);
    PumpMessages();
    // With no parent to start from, the dialog is found among the top-level windows by its exact
    // caption.
    HWND search = ::FindWindowA(nullptr, "Search Files");
    ASSERT_NE(search, nullptr);
    auto text = [&](int id) {
        // The zeroed buffer makes a missing control read as an empty string, which fails the
        // comparison instead of comparing stray bytes.
        char buffer[128] = {};
        ::GetDlgItemTextA(search, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(IDC_SEARCH_YEAR), "2004");
    EXPECT_EQ(text(IDC_SEARCH_MAKE), "Ford");
    EXPECT_EQ(text(IDC_SEARCH_MODEL), "Focus");
    EXPECT_EQ(text(IDC_SEARCH_CUSTOMER), "Jane Q. Smith");
    ::ShowWindow(search, SW_HIDE);
}

TEST_F(CorvelBrowserView, ARowTheSearchFormFoundPreviewsAndOpensAsASearchListRO) {
    CCorvelROBrowserView* view = View();
    view->SendMessage(WM_COMMAND, ID_ROBROWSER_SHOW_SEARCH);
    PumpMessages();
    CCorvelROSearchView* form = view->SearchForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsWindowVisible());
    ::SendMessageA(::GetDlgItem(form->m_hWnd, IDC_AGS_NUMBER_OPTION), BM_CLICK, 0, 0);
    ::SetDlgItemTextA(form->m_hWnd, IDC_AGS_INVOICE, "1");
    // The search runs under its dialog, which closes by itself.
    form->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AGS_SEARCH_NOW, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(form->m_hWnd, IDC_AGS_SEARCH_NOW)));
    PumpMessages();
    CListCtrl& list = view->SearchList();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
    // The view's count now follows the search list; with the browse list in use it equalled that
    // list's row count.
    EXPECT_EQ(view->GetItemCount(), 1);
    EXPECT_EQ(form->GetResultCount(), 1);
    EXPECT_FALSE(form->IsIncomplete());
    // A static call, so the answer is shared by all search forms and not tied to this one.
    EXPECT_FALSE(CCorvelROSearchView::IsFirstDisplay());

    // Pick() serves only the browse list, so its two steps are repeated here for the search list.
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Notify(IDC_ROB_SEARCH_LIST, NM_CLICK);
    const std::vector<std::pair<std::string, std::string>> notes = {
        {"Note 1", "Customer waits\r\nCall when ready"}, {"Note 2", "Brake pads\r\nFront axle"}};
    EXPECT_EQ(Items(kROWRONotes), notes);
    Notify(IDC_ROB_SEARCH_LIST, NM_DBLCLK);
    EXPECT_EQ(std::string(g_strCorvelOpenRONumber), "1");
    // The first argument of RowHandle chooses the list: FALSE for the search list, TRUE for the
    // browse list. Row 0 would mean another RO in the other list.
    EXPECT_EQ(std::string(g_strCorvelOpenROId), std::to_string(view->RowHandle(FALSE, 0)));
    EXPECT_EQ(g_nCorvelOpenROList, 0) << "picked in the search list";
    EXPECT_TRUE(TestApp().IsShopROInOpenList("1"));
    // The application outlives this case: the next finds RO 1 free.
    TestApp().RemoveOpenShopRO("1");
}

TEST_F(CorvelBrowserView, ADoubleClickHandsTheROOverWithItsCrossReferencedFileOrNone) {
    const int row = RowOf("7");
    ASSERT_GE(row, 0);
    // Read before the double click, so the expected value does not depend on anything opening the
    // RO does to the list.
    const long handle = View()->RowHandle(TRUE, row);
    Pick(row);
    Notify(IDC_ROB_BROWSE_LIST, NM_DBLCLK);
    EXPECT_EQ(std::string(g_strCorvelOpenRONumber), "7");
    EXPECT_EQ(std::string(g_strCorvelOpenROId), std::to_string(handle));
    EXPECT_EQ(g_nCorvelOpenROList, 1);
    // With no cross-reference entry the RO is handed over as new; the second half of the case
    // expects 0 here for an RO that has one.
    EXPECT_EQ(g_bCorvelOpenRONew, 1);
    EXPECT_TRUE(TestApp().IsShopROInOpenList("7"));

    // RO 1 has an event file in the cross-reference.
    CROCrossRefMap map;
    auto entry = std::make_unique<CROCrossReferenceEntry>();
    entry->RONumber = 1;
    entry->FilePath = (m_saveDir + "\\1.evn").c_str();
    map.emplace(1, std::move(entry));
    CROCrossReferenceStore store;
    // Saved only now, so RO 7 was opened with no cross-reference file on disk. That RO 1 then
    // finds its entry shows the file is read after the browser has started.
    ASSERT_TRUE(store.Save((m_saveDir + "\\Corvel_Crossref.bin").c_str(), map));
    const int first = RowOf("1");
    ASSERT_GE(first, 0);
    Pick(first);
    // Queued before the double click, because message boxes raised by the opening would come up
    // while Notify is still running.
    TestApp().answers = {IDOK, IDOK, IDOK};
    Notify(IDC_ROB_BROWSE_LIST, NM_DBLCLK);
    EXPECT_EQ(std::string(g_strCorvelOpenRONumber), "1");
    EXPECT_EQ(g_bCorvelOpenRONew, 0);
    // Its event file is not there, so no document opened: the RO stays free
    // to be opened again.
    EXPECT_FALSE(TestApp().IsShopROInOpenList("1"));
}

TEST_F(CorvelBrowserView, ARefreshKeepsTheTechnicianTheROAndTheScrollPosition) {
    CCorvelROBrowserView* view = View();
    CTreeCtrl& tree = view->Tree();
    HTREEITEM technician = nullptr;
    // Technicians are the direct children of the root. The loop does not stop at a match, so the
    // last node with this text would win.
    for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item;
         item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == "Walsh, Di")
            technician = item;
    ASSERT_NE(technician, nullptr);
    tree.SelectItem(technician);
    PumpMessages();
    CListCtrl& list = view->BrowseList();
    // Makes sure row 150 exists and has rows below it.
    ASSERT_GT(list.GetItemCount(), 200);
    list.EnsureVisible(150, FALSE);
    Pick(150);
    // The RO is remembered by its number, since a refresh may give it another row index.
    const CString number = list.GetItemText(150, 0);
    const int top = list.GetTopIndex();
    // With the list still at the top, the final comparison would hold even if the refresh had
    // thrown the scroll position away.
    ASSERT_GT(top, 0);

    view->SendMessage(WM_COMMAND, ID_ROBROWSER_REFRESH);
    PumpMessages();
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(std::string(tree.GetItemText(tree.GetSelectedItem())), "Walsh, Di");
    const int selected = list.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(std::string(list.GetItemText(selected, 0)), std::string(number));
    EXPECT_EQ(list.GetTopIndex(), top);
}

TEST_F(CorvelBrowserView, SortingTheSearchListLeavesTheBrowseListsOrder) {
    CCorvelROBrowserView* view = View();
    // Thirty repair orders in the search list, newest first, as a search
    // would bring them.
    CCorvelROItemTree tree;
    ASSERT_TRUE(tree.ResetRepairOrder());
    tree.SetSearchStatus(2);
    tree.SetSearchSort(5, 0, 0, 1);
    CListCtrl& search = view->SearchList();
    // FALSE addresses the search list throughout this sequence: clear it, add the rows, then
    // finish it.
    view->ClearROList(FALSE);
    int n = 0;
    // Stops at 30 rows or when the tree returns 0 for no further RO. n is also the row index
    // passed on, so the rows run from 0 to 29.
    for (long ro = tree.FindOpenROs(); ro != 0 && n < 30; ro = tree.GetNextROId())
        view->AddROItem(&tree, &search, n++, ro, FALSE);
    view->FinishROList(FALSE);
    ASSERT_EQ(search.GetItemCount(), 30);
    // The numbers are compared as integers: sorted as text, "1000" would come before "999" and
    // fail the ascending check.
    auto column = [](CListCtrl& list) {
        std::vector<long> numbers;
        for (int i = 0; i < list.GetItemCount(); ++i)
            numbers.push_back(std::atol(list.GetItemText(i, 0)));
        return numbers;
    };
    const std::vector<long> browse = column(view->BrowseList());
    const std::vector<long> before = column(search);

    // The sort needs the column, which the bare NMHDR sent by Notify does not carry.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = search.m_hWnd;
    click.hdr.idFrom = IDC_ROB_SEARCH_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = 0;
    view->SendMessage(WM_NOTIFY, IDC_ROB_SEARCH_LIST, reinterpret_cast<LPARAM>(&click));
    PumpMessages();
    // Newest first before, by number ascending after the click.
    const std::vector<long> sorted = column(search);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Without this, a list that was already ascending would pass although the click did nothing.
    EXPECT_NE(sorted, before);
    EXPECT_EQ(column(view->BrowseList()), browse);
}

TEST_F(CorvelBrowserView, TheBarsXHidesTheLeftPaneWithTheBarAndBrowseBringsThemBack) {
    CCorvelROBrowserView* view = View();
    CDialogBar& bar = view->OrderTypeBar();
    ASSERT_TRUE(bar.IsWindowVisible());
    CRect barRect, treeRect;
    bar.GetWindowRect(&barRect);
    view->Tree().GetWindowRect(&treeRect);
    // A rectangle's bottom edge is exclusive, so equal values mean that the bar and the tree touch
    // without overlapping.
    EXPECT_LE(barRect.bottom, treeRect.top) << "the bar stands above the tree";
    EXPECT_EQ(barRect.left, treeRect.left);

    // The bar's "X" is a command of the view.
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_ROBROWSER_HIDE_PANE, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(bar.m_hWnd, ID_ROBROWSER_HIDE_PANE)));
    PumpMessages();
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(view->Tree().IsWindowVisible());
    // Only the left pane goes; the list beside it has to stay.
    EXPECT_TRUE(view->BrowseList().IsWindowVisible());

    view->SendMessage(WM_COMMAND, ID_ROBROWSER_SHOW_BROWSE);
    PumpMessages();
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(view->Tree().IsWindowVisible());
}

TEST_F(CorvelBrowserView, DraggingTheSplitterWidensTheLeftPaneWithItsBar) {
    CCorvelROBrowserView* view = View();
    auto widthOf = [&](CWnd& wnd) {
        CRect r;
        wnd.GetWindowRect(&r);
        return r.Width();
    };
    CRect tree;
    view->Tree().GetWindowRect(&tree);
    // GetWindowRect gives screen coordinates, while mouse messages carry client coordinates of the
    // window that receives them.
    view->ScreenToClient(&tree);
    const int before = widthOf(view->Tree());
    const int y = tree.top + 40;
    // The press lands 2 pixels right of the tree, on the splitter, and the drag ends 100 pixels
    // further on at the same height. A tree 200 wide should thus end near 300, with 4 pixels
    // allowed either way.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tree.right + 2, y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(tree.right + 102, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(tree.right + 102, y));
    PumpMessages();
    EXPECT_NEAR(widthOf(view->Tree()), before + 100, 4);
    // Compared exactly, unlike the drag distance: bar and tree must share one width wherever the
    // splitter ends.
    EXPECT_EQ(widthOf(view->OrderTypeBar()), widthOf(view->Tree()));
}

TEST_F(CorvelBrowserView, TheFrameClosesOnlyTheCorvelShopDocuments) {
    auto openDocument = [](KvTemplate which) {
        // A null path makes the template create a new, untitled document instead of loading a
        // file.
        CDocument* doc = TestApp().Template(which)->OpenDocumentFile(nullptr, TRUE);
        PumpMessages();
        return doc;
    };
    CDocument* ashgrove = openDocument(KvTemplate::AGShopMgt);
    CDocument* corvel = openDocument(KvTemplate::CorvelShopMgt);
    ASSERT_NE(ashgrove, nullptr);
    ASSERT_NE(corvel, nullptr);
    // Looks for the pointer among the open documents of every template and never dereferences it,
    // because a closed document may already have been deleted.
    auto isOpen = [](CDocument* doc) {
        for (POSITION t = TestApp().GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* tmpl = TestApp().GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;)
                if (tmpl->GetNextDoc(d) == doc)
                    return true;
        }
        return false;
    };
    // Answers for any prompts the closing raises, so that it does not wait for a user.
    TestApp().answers = {IDNO, IDNO, IDNO};
    EXPECT_TRUE(frame->GetROBrowserFrame()->CloseShopMgtDocuments());
    PumpMessages();
    EXPECT_FALSE(isOpen(corvel));
    EXPECT_TRUE(isOpen(ashgrove));
}

TEST_F(CorvelBrowserView, EmptyingTheSearchListLeavesAPausedBrowseListToResume) {
    CCorvelROBrowserView* view = View();
    {
        // Paused as soon as the dialog is up: the rows so far stay.
        DialogAnswer pause("Task In Progress...", IDOK);
        // The answering object must exist first, because the retrieval's dialog comes up while
        // this call is still running.
        Notify(IDC_ROB_TREE, NM_DBLCLK);
        EXPECT_TRUE(pause.Seen());
    }
    ASSERT_TRUE(view->Retrieval().IsIncomplete());
    const int received = view->Retrieval().GetRetrievedCount();
    const int total = view->Retrieval().GetTotal();
    // If all rows had arrived before the pause, the resume below would have nothing left to prove.
    ASSERT_LT(received, total);
    // Empties the search list only. The paused retrieval belongs to the browse list, so its
    // received count and incomplete state must survive.
    view->ClearROList(FALSE);
    EXPECT_EQ(view->Retrieval().GetRetrievedCount(), received);
    EXPECT_TRUE(view->Retrieval().IsIncomplete());

    // Resume appends the rest after the received rows, each RO once.
    view->SendMessage(WM_COMMAND, ID_CORVEL_RESUME);
    PumpMessages();
    CListCtrl& list = view->BrowseList();
    EXPECT_EQ(list.GetItemCount(), total);
    EXPECT_FALSE(view->Retrieval().IsIncomplete());
    std::set<std::string> numbers;
    for (int i = 0; i < list.GetItemCount(); ++i)
        numbers.insert(static_cast<LPCSTR>(list.GetItemText(i, 0)));
    // The row count alone could hide a duplicate that makes up for a lost row: ROs 1, 2, 2 are
    // three rows but only two distinct numbers.
    EXPECT_EQ(numbers.size(), static_cast<size_t>(total));
}

} // namespace
} // namespace kvcorveltest
