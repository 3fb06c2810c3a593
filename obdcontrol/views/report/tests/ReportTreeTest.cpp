// Tree rows and virtual mode of the report list.
#include "ReportHost.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace reporttest;

namespace {

// Reads the first column in row order, going through the item of each row because item indexes
// follow insertion and not the display. Children of a collapsed node have no row and so do not
// appear.
std::vector<CWString> Shown(CReportCtrl& list) {
    std::vector<CWString> texts;
    for (int r = 0; r < list.GetRowCount(); ++r)
        texts.push_back(list.GetItemText(list.GetItemOfRow(r), 0));
    return texts;
}

TEST(ReportTree, InsertPositionsUnderTheRoot) {
    Fixture f(kRsTreeEdit);
    f.AddColumns(1);
    ASSERT_NE(f.list.InsertTreeItem(L"M", -1, -1, -1, kTreeRoot, kTreeLast), nullptr);
    ASSERT_NE(f.list.InsertTreeItem(L"Z", -1, -1, -1, kTreeRoot, kTreeLast), nullptr);
    ASSERT_NE(f.list.InsertTreeItem(L"A", -1, -1, -1, kTreeRoot, kTreeFirst), nullptr);
    // Sorted: before the first sibling that compares equal or greater.
    ReportTreeNode* n = f.list.InsertTreeItem(L"N", -1, -1, -1, kTreeRoot, kTreeSort);
    ASSERT_NE(n, nullptr);
    // The first three inserts gave A, M, Z. N is compared along these siblings, and Z is the first
    // that is not smaller, so N goes in before it.
    EXPECT_EQ(Shown(f.list), (std::vector<CWString>{L"A", L"M", L"N", L"Z"}));
    // Nodes directly under the root have level 1.
    EXPECT_EQ(n->level, 1);
    EXPECT_EQ(f.list.CountTreeNodes(kTreeRoot, false), 4);
    EXPECT_EQ(f.list.GetNextTreeNode(n, 3), nullptr); // no parent at the top level
    // Without the editable tree style, nothing is inserted.
    Fixture plain(kRsTree);
    plain.AddColumns(1);
    EXPECT_EQ(plain.list.InsertTreeItem(L"x", -1, -1, -1, kTreeRoot, kTreeLast), nullptr);
    // A null parent does not stand for the root, even with the editable style; the top level has
    // to be named with kTreeRoot.
    EXPECT_EQ(f.list.InsertTreeItem(L"x", -1, -1, -1, nullptr, kTreeLast), nullptr);
}

TEST(ReportTree, CollapsingMovesTheFocusToTheNode) {
    Fixture f(kRsTreeEdit);
    f.AddColumns(1);
    ReportTreeNode* top = f.list.InsertTreeItem(L"ECU 7E8", -1, -1, -1, kTreeRoot, kTreeLast);
    ReportTreeNode* mid = f.list.InsertTreeItem(L"Monitors", -1, -1, -1, top, kTreeLast);
    ReportTreeNode* leaf = f.list.InsertTreeItem(L"Catalyst", -1, -1, -1, mid, kTreeLast);
    f.list.InsertTreeItem(L"ECU 7E9", -1, -1, -1, kTreeRoot, kTreeLast);
    f.list.Expand(top, 1);
    f.list.Expand(mid, 1);
    // Both nodes with children are open, so the rows are the two ECU nodes, Monitors and Catalyst.
    EXPECT_EQ(f.list.GetRowCount(), 4);
    f.list.SelectItem(leaf->item, false);
    // The focus is kept as a row, and rows shift when nodes open or close. It is therefore turned
    // into an item before it is compared with a node.
    ASSERT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), leaf->item);
    ASSERT_TRUE(f.list.Expand(mid, 0));
    EXPECT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), mid->item);
    EXPECT_EQ(f.list.GetSelectedCount(), 0); // the hidden row's selection is dropped
    // Collapsing a higher ancestor moves it on up.
    f.list.Expand(mid, 1);
    f.list.SelectItem(leaf->item, false);
    // The first collapse moves the focus from the leaf to Monitors. The next one hides Monitors
    // too, so the focus has to climb one more level.
    f.list.Expand(mid, 0);
    f.list.Expand(top, 0);
    EXPECT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), top->item);
    EXPECT_EQ(Shown(f.list), (std::vector<CWString>{L"ECU 7E8", L"ECU 7E9"}));
    // Here 0 collapses and 1 expands; 3 is refused.
    EXPECT_FALSE(f.list.Expand(top, 3));
}

TEST(ReportTree, SortingSortsChildrenRecursivelyAndKeepsTheFocusNode) {
    Fixture f(kRsTreeEdit);
    f.AddColumns(1);
    ReportTreeNode* b = f.list.InsertTreeItem(L"B", -1, -1, -1, kTreeRoot, kTreeLast);
    ReportTreeNode* a = f.list.InsertTreeItem(L"A", -1, -1, -1, kTreeRoot, kTreeLast);
    f.list.InsertTreeItem(L"b2", -1, -1, -1, b, kTreeLast);
    ReportTreeNode* b1 = f.list.InsertTreeItem(L"b1", -1, -1, -1, b, kTreeLast);
    // Opens every level, so that the order of the children shows in the rows as well.
    f.list.ExpandAll(kTreeRoot, 1, -1);
    f.list.SelectItem(b1->item, false);
    ASSERT_TRUE(f.list.SortItems(0, true));
    EXPECT_EQ(Shown(f.list), (std::vector<CWString>{L"A", L"B", L"b1", L"b2"}));
    EXPECT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), b1->item);
    // Descending order turns round the siblings at each level, while children stay under their
    // parent. Reversing the flat row list would give b2, b1, B, A instead.
    ASSERT_TRUE(f.list.SortItems(0, false));
    EXPECT_EQ(Shown(f.list), (std::vector<CWString>{L"B", L"b2", L"b1", L"A"}));
    EXPECT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), b1->item);
    (void)a;
}

TEST(ReportTree, DeletingASubtreeNotifiesChildrenFirst) {
    Fixture f(kRsTreeEdit);
    f.AddColumns(1);
    ReportTreeNode* top = f.list.InsertTreeItem(L"top", -1, -1, -1, kTreeRoot, kTreeLast);
    ReportTreeNode* child = f.list.InsertTreeItem(L"child", -1, -1, -1, top, kTreeLast);
    ReportTreeNode* next = f.list.InsertTreeItem(L"next", -1, -1, -1, kTreeRoot, kTreeLast);
    f.list.ExpandAll(kTreeRoot, 1, -1);
    f.list.SelectItem(child->item, false);
    // Inserting, expanding and selecting may have sent notifications too, so the record is emptied
    // to count only those of the deletion.
    f.host.received.clear();
    ASSERT_TRUE(f.list.DeleteTreeItem(top));
    // Deleting one node reports each item that goes with it, here the child and its parent.
    ASSERT_EQ(f.host.Count(kRnDeleteItem), 2);
    EXPECT_EQ(f.list.GetItemCount(), 1);
    EXPECT_EQ(Shown(f.list), std::vector<CWString>{L"next"});
    // The focused child is gone, and the focus lands on the node that is left instead of on no
    // row.
    EXPECT_EQ(f.list.GetItemOfRow(f.list.GetFocusedItem()), next->item);
    // The item indexes close up after the deletion, so an index read from a node before it can no
    // longer be relied on; it has to be read again from the node.
    EXPECT_EQ(next->item, 0);
}

// Plays the parent of a virtual list: it answers each request for display data with a text made
// from the item index and records which items were asked for. The handler captures this, so a
// fixture must stay where it was constructed.
struct VirtualFixture : Fixture {
    std::vector<int> asked;
    int textMax = 0;
    VirtualFixture() : Fixture(kRsVirtual) {
        host.handler = [this](NMHDR* hdr) -> LRESULT {
            // The code in NMHDR is unsigned, so it is cast before it is compared with the signed
            // notification value.
            if (static_cast<int>(hdr->code) != kRnDispInfo)
                return 0;
            auto* nm = reinterpret_cast<ReportDispInfoNotify*>(hdr);
            asked.push_back(nm->item.item);
            textMax = nm->item.textMax;
            // The size given to swprintf counts the terminator, so the text stays within the
            // buffer the list offers.
            if (nm->item.text && nm->item.textMax > 0)
                swprintf(nm->item.text, static_cast<size_t>(nm->item.textMax), L"Item %d",
                         nm->item.item);
            // The mask tells the list which fields were filled in, here the text alone.
            nm->item.mask = kRiText;
            return 0;
        };
        AddColumns(1);
    }
};

TEST(ReportVirtual, ItemsSharingACacheSlotAskTheParentAgain) {
    VirtualFixture f;
    f.list.SetItemCount(200);
    // Setting the count may already have made the list ask for visible rows; only the requests of
    // the reads below should count.
    f.asked.clear();
    EXPECT_EQ(f.list.GetItemText(2, 0), CWString(L"Item 2"));
    EXPECT_EQ(f.textMax, 256);
    EXPECT_EQ(f.list.GetItemText(2, 0), CWString(L"Item 2"));
    EXPECT_EQ(f.asked, std::vector<int>{2}); // cached
    // The indexes 2 and 130 lie 128 apart, so they meet in one slot of a cache whose size divides
    // 128. Reading 130 pushes out item 2, and the next read of 2 has to ask the parent again.
    EXPECT_EQ(f.list.GetItemText(130, 0), CWString(L"Item 130"));
    EXPECT_EQ(f.list.GetItemText(2, 0), CWString(L"Item 2"));
    EXPECT_EQ(f.asked, (std::vector<int>{2, 130, 2}));
    // Valid indexes run from 0 to 199. The first one past the end and a negative one both give an
    // empty text.
    EXPECT_EQ(f.list.GetItemText(200, 0), CWString()); // past the count
    EXPECT_EQ(f.list.GetItemText(-5, 0), CWString());
}

TEST(ReportVirtual, ShrinkingTheCountDropsSelectionAboveIt) {
    VirtualFixture f;
    f.list.SetItemCount(10);
    f.list.SelectItem(7, false);
    f.list.SelectItem(3, true);
    // Items 0 to 4 remain, so of the selected 7 and 3 only 3 survives.
    f.list.SetItemCount(5);
    // Has room for two, so that an entry wrongly kept for item 7 would show in the returned count.
    std::vector<int> items(2);
    EXPECT_EQ(f.list.GetSelectedItems(items.data(), 2), 1);
    EXPECT_EQ(items[0], 3);
    f.list.SetItemCount(8);
    f.list.SelectItem(7, false);
    f.list.SetItemCount(5);
    EXPECT_EQ(f.list.GetSelectedCount(), 0);
    // The operations that need own rows are refused.
    EXPECT_FALSE(f.list.SetItemText(1, 0, L"x"));
    // A virtual list holds no rows of its own to change, sort or delete; its data belongs to the
    // parent.
    EXPECT_FALSE(f.list.SortItems(0, true));
    EXPECT_FALSE(f.list.DeleteAllItems());
    // Painting asks only for what it shows and does not fail.
    ::RedrawWindow(f.list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

} // namespace
